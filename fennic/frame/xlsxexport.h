#pragma once
// The spreadsheet export of a recordset: a new .xlsx in the user's documents folder, written
// row by row in constant memory, field names in a bold first row that stays in view, then
// opened with the desktop's handler.

#include "platform/ado/types.h"

#include <QDateTime>
#include <QString>

namespace fennic {

enum class ExportKind { Query, Report };

struct XlsxResult {
    bool ok = false;
    QString path;
    QString error;
};

// "Fennic Query Export 2024-07-04 153000.xlsx" (or "Report") in the folder. Written under a
// temporary name and renamed into place; never over an existing file.
XlsxResult WriteXlsx(const ado::RecordsetPtr& rs, const QString& folder, ExportKind kind,
                     const QDateTime& when = QDateTime::currentDateTime());
struct WorkbookExport {
    QString path; // empty when no workbook could be written
    bool opened = false;
};
// Writes to the documents folder and hands the file to the desktop; a workbook that could not be
// written shows the export's failure box.
WorkbookExport ExportWorkbook(const ado::RecordsetPtr& rs, ExportKind kind,
                              const QDateTime& when = QDateTime::currentDateTime());
// The same; when nothing opens the workbook a box says where it was kept.
void ExportToExcel(const ado::RecordsetPtr& rs, ExportKind kind);
QString ExportFailureText();
// The line after the failure text that tells the user where the workbook is.
QString SavedWorkbookText(const QString& path);

} // namespace fennic
