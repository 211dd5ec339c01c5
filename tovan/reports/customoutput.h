#pragma once
// The output of custom reports and of the table print: any statement's rows as a plain table,
// printed on the program's printer, shown in frm_previewcustom, or written to a fixed-width
// text file. The statement runs read-only; its values travel bound, never in the text.

#include "platform/ado/types.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace report {
class Report;
}

namespace tovan {

// The file name confirmed in the Print to File dialog the last time, "" after Cancel.
extern QString gPrintFileName;

// The field catalogue's spellings and paper widths, found ignoring case.
class FieldCatalogue {
public:
    void add(const QString& name, int size);
    bool contains(const QString& name) const { return m_fields.contains(name.toLower()); }
    // The catalogue's spelling, or the name as given.
    QString spelling(const QString& name) const;
    // The width in characters; 10 for a name not in the catalogue.
    int size(const QString& name) const;

private:
    QHash<QString, std::pair<QString, int>> m_fields;
};

// l_fields, read through the read-only run; false with the server's reason.
bool ReadFieldCatalogue(const ado::ConnectionPtr& connection, FieldCatalogue* out, QString* error);

// The width of "E" in the table's font, in twips.
double ColumnUnitTwips();

struct CustomLayout {
    QStringList headers;     // catalogue spellings
    std::vector<int> widths; // twips, cut at the page's edge for the last printed column
    bool landscape = false;
    QString leftOutFrom; // the first column left off the page, or empty
};
// Each column is its catalogue size in units wide, or the twips `least` gives it when more.
CustomLayout LayOutColumns(const QStringList& names, const FieldCatalogue& catalogue, double unit,
                           const std::vector<int>& least = {});

// The report for print and preview over the recordset's rows.
std::unique_ptr<report::Report> BuildCustomReport(ado::Recordset& rs, const FieldCatalogue& catalogue,
                                                  const QString& title, float spacing,
                                                  CustomLayout* layout = nullptr);

// Writes the text file through a temporary name; false with the reason, the old file kept.
bool WriteCustomTextFile(const QString& path, const QString& title, ado::Recordset& rs,
                         const FieldCatalogue& catalogue, QString* error);

// A name without a folder lies in the user's home folder.
QString PrintFilePath(const QString& typed);
// frm_printfile: the name typed, "" when cancelled; kept in gPrintFileName.
QString AskPrintFileName();

// destination 0 print, 1 preview, anything else text file. sql gets the request-number order.
void RunCustomReport(QString& sql, const QString& title, int destination, float spacing,
                     const QVariantList& values = {});

} // namespace tovan
