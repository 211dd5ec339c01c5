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
// Writes to the documents folder and opens the file; any failure shows the export's box, and
// when nothing opens the file the box names where it was kept.
void ExportToExcel(const ado::RecordsetPtr& rs, ExportKind kind);
QString ExportFailureText();
// The line after the failure text that tells the user where the workbook is.
QString SavedWorkbookText(const QString& path);

} // namespace fennic
