#pragma once
// The accrual captures in the database: the capture list, the extract run, the checks before a
// finalize or an export, the finalize numbering and the export lines. Plain routines on the
// program's connection; none shows a message. A capture is named by its exact capture date and
// time, a day statement by its date.

#include "platform/vb/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace fennic {

struct CaptureRow {
    QDateTime captureDate;
    QString finalized;  // the finalize number with zeros to 4 digits; empty while open
    QString exportDate; // MM/DD/YYYY; empty while not exported
    vb::Currency totalAmount;
    vb::Currency changeAmount;
};

// Captures newest first; nothing when the statement fails.
std::optional<std::vector<CaptureRow>> ReadCaptures();
// The capture date as the grid shows it (the general date of the language).
QString CaptureDateText(const QDateTime& captureDate);

// Runs usp_obligchange; false with the connection's errors set.
bool RunCapture();

// Codes of the capture without a P-code for its date; nothing when the statement fails.
std::optional<QStringList> CodesWithoutPcode(const QDateTime& captureDate);
// Codes of the capture's first-time rows whose accounting code has no region/unit; nothing when
// the statement fails.
std::optional<QStringList> CodesWithoutRegionUnit(const QDateTime& captureDate);

// Gives the day's open rows the next finalize number. Number and write run in one transaction
// holding the table, so two finalizes never share a number. Answers the rows numbered, -1 when
// the database failed.
long FinalizeDay(const QDate& day);

// What the database holds of one capture: whether it is finalized and exported.
struct CaptureState {
    bool exists = false;
    bool finalized = false;
    bool exported = false;
};
std::optional<CaptureState> ReadCaptureState(const QDateTime& captureDate);

// The P-code of the export file name: that of the accounting code with the smallest id that has
// one for the date; empty when none; nothing when the statement fails.
std::optional<QString> ExportPcode(const QDateTime& captureDate);
// "X-YYMMDD-Pcode.dat", or "X-YYMMDD.dat" without a P-code.
QString ExportFileName(const QDate& day, const QString& pcode);
// The export lines of the day from usp_obligexport, sorted by their first 36 characters; run
// and read in one transaction. Nothing when the database failed.
std::optional<QStringList> ExportLines(const QDate& day);
// Dates the day's capture exported; false when the database failed or no row was changed.
bool StampExportDate(const QDate& day, const QDate& exported);

} // namespace fennic
