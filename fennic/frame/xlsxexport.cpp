/*
 * Writes an open recordset to a new .xlsx workbook in a folder, with bold field names on top and
 * one typed cell per value. WriteXlsx does the work without any dialog and answers a path or an
 * error. ExportWorkbook calls it for the documents folder, reports a failure and tries to open the
 * result; ExportToExcel adds a message when the saved file did not open. The workbook is built
 * under a temporary name and renamed at the end, so a half-written one does not appear under the
 * final name.
 */
#include "fennic/frame/xlsxexport.h"

#include "fennic/frame/bascommon.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/format.h"
#include "platform/forms/mdi.h"
#include "platform/vb/currency.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fennic {

namespace {

// A longer text is cut to this many characters, because libxlsxwriter refuses it and one such cell
// would stop the whole export.
constexpr int kMaxCellText = 32767;
constexpr int kMeasuredColumns = 6;
// Row 0 holds the headings, so the widths come from them and the first seven records.
constexpr int kMeasuredRows = 8;

// Day zero of OLE Automation dates: a value on this day is taken as a time without a date.
const QDate kTimeBase(1899, 12, 30);

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        // Currency is a custom type whose id is given at run time, so it cannot be a case label.
        // Types not listed here, and not handled as dates or booleans, are written as text.
        return v.typeId() == qMetaTypeId<vb::Currency>();
    }
}

double numberOf(const QVariant& v) {
    if (v.typeId() == qMetaTypeId<vb::Currency>()) return v.value<vb::Currency>().toDouble();
    return v.toDouble();
}

// The cell text's width in characters, for the first columns' sizes.
int textWidth(const QString& text) {
    // The longest line counts, not the sum: "ab\nlonger" gives 6, and an empty text gives 0.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, static_cast<int>(line.size()));
    return widest;
}

// Owns the workbook until it is closed.
struct Workbook {
    // Non-null means the workbook still has to be freed. Whoever closes it must set this to null,
    // since workbook_close frees it as well.
    lxw_workbook* book = nullptr;
    ~Workbook() {
        // A workbook not closed on purpose is dropped with its temporary files.
        if (book) lxw_workbook_free(book);
    }
};

} // namespace

QString ExportFailureText() {
    return QStringLiteral("A Unknown Error Occured Try To Export To Excel");
}

QString SavedWorkbookText(const QString& path) {
    return QStringLiteral("The workbook is saved as ") + QDir::toNativeSeparators(path);
}

// On failure the result carries an error text, ok is not set, and the partial file is removed. On
// success the recordset is left at its end, so a caller that needs the current record must move it
// again.
XlsxResult WriteXlsx(const ado::RecordsetPtr& rs, const QString& folder, ExportKind kind,
                     const QDateTime& when) {
    XlsxResult r;
    if (!rs || rs->State() != ado::ObjectState::Open) {
        r.error = QStringLiteral("no rows to export");
        return r;
    }
    const QString base = (kind == ExportKind::Query ? QStringLiteral("Fennic Query Export ")
                                                    : QStringLiteral("Fennic Report Export ")) +
                         when.toString(QStringLiteral("yyyy-MM-dd hhmmss"));
    QDir dir(folder);
    QString finalPath = dir.filePath(base + QStringLiteral(".xlsx"));
    // A taken name gets a counter that starts at 2: after "X.xlsx" come "X (2).xlsx" and "X
    // (3).xlsx".
    for (int n = 2; QFileInfo::exists(finalPath); ++n)
        finalPath = dir.filePath(base + QStringLiteral(" (%1).xlsx").arg(n));
    // The partial file lies in the target folder so that the final step is a rename within one
    // directory. The random id keeps two exports in the same second apart.
    const QString partPath =
        dir.filePath(QStringLiteral(".") + base + QLatin1Char('-') +
                     QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));

    const QByteArray partName = QFile::encodeName(partPath);
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // In this mode libxlsxwriter writes a row out once the next one begins, which keeps memory low
    // for long results. Cells must therefore be written row by row, top to bottom; an earlier row
    // cannot be revisited.
    options.constant_memory = LXW_TRUE;
    // The option is a bare pointer into tmp, so tmp must outlive the call that creates the
    // workbook.
    options.tmpdir = const_cast<char*>(tmp.constData());
    Workbook wb;
    wb.book = workbook_new_opt(partName.constData(), &options);
    if (!wb.book) {
        r.error = QStringLiteral("cannot create %1").arg(partPath);
        return r;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb.book, nullptr);
    lxw_format* bold = workbook_add_format(wb.book);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(wb.book);
    format_set_num_format(dateFormat, "mm/dd/yyyy");
    lxw_format* timeFormat = workbook_add_format(wb.book);
    format_set_num_format(timeFormat, "h:mm:ss AM/PM");

    const int fields = rs->Fields().Count();
    std::vector<int> widths(static_cast<size_t>(std::min(fields, kMeasuredColumns)), 0);
    auto measure = [&](int row, int col, const QString& text) {
        if (row < kMeasuredRows && col < kMeasuredColumns)
            widths[static_cast<size_t>(col)] = std::max(widths[static_cast<size_t>(col)], textWidth(text));
    };
    auto writeText = [&](int row, int col, QString text, lxw_format* format) {
        // The text is taken by value because it may be shortened here, and it is measured after
        // the cut.
        if (text.size() > kMaxCellText) text.truncate(kMaxCellText);
        measure(row, col, text);
        return worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                      text.toUtf8().constData(), format);
    };

    // The first error stops both loops and skips the steps after them, so the cleanup stands in
    // one place below.
    lxw_error err = LXW_NO_ERROR;
    for (int c = 0; c < fields && err == LXW_NO_ERROR; ++c)
        err = writeText(0, c, rs->Fields(c).Name(), bold);
    int row = 1;
    // The export starts at the first record wherever the current one stood. ADO refuses MoveFirst
    // on an empty recordset, hence the test for 0; a count of -1, meaning unknown, still moves.
    if (rs->RecordCount() != 0) rs->MoveFirst();
    for (; err == LXW_NO_ERROR && !rs->Eof(); rs->MoveNext(), ++row) {
        for (int c = 0; c < fields && err == LXW_NO_ERROR; ++c) {
            const QVariant v = rs->Fields(c).Value();
            const auto R = static_cast<lxw_row_t>(row);
            const auto C = static_cast<lxw_col_t>(c);
            // A null leaves its cell empty and adds nothing to the column's width.
            if (v.isNull() || !v.isValid()) continue;
            if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
                v.typeId() == QMetaType::QTime) {
                // The three kinds are brought to one: a bare time is put on the base day and so
                // reaches the time branch, and a bare date gets midnight.
                const QDateTime dt = v.typeId() == QMetaType::QTime   ? QDateTime(kTimeBase, v.toTime())
                                     : v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                      : v.toDateTime();
                const QTime t = dt.time();
                if (dt.date() == kTimeBase) {
                    // A time alone: the day's fraction as a time cell.
                    measure(row, c, t.toString(QStringLiteral("h:mm:ss AP")));
                    // A spreadsheet keeps a time as a part of the day: 18:00 is 64800000 ms, and
                    // divided by 86400000 that gives 0.75.
                    err = worksheet_write_number(ws, R, C, t.msecsSinceStartOfDay() / 86400000.0, timeFormat);
                } else if (dt.date().year() < 1900) {
                    // The workbook's date system begins in 1900, so an earlier date is written as
                    // text.
                    err = writeText(row, c, forms::formatValue(v, {}), nullptr);
                } else {
                    // Milliseconds go into the seconds as a fraction: 30 s and 250 ms become
                    // 30.25. The cell keeps the time of day although its format shows the date
                    // alone.
                    lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(),
                                   t.hour(),         t.minute(),        t.second() + t.msec() / 1000.0};
                    measure(row, c, dt.date().toString(QStringLiteral("MM/dd/yyyy")));
                    err = worksheet_write_datetime(ws, R, C, &x, dateFormat);
                }
            } else if (v.typeId() == QMetaType::Bool) {
                measure(row, c, v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                err = worksheet_write_boolean(ws, R, C, v.toBool(), nullptr);
            } else if (isNumber(v) && !std::isfinite(numberOf(v))) {
                // A cell number must be finite; the workbook would not open.
                const double d = numberOf(v);
                err = writeText(row, c,
                                std::isnan(d) ? QStringLiteral("NaN")
                                : d > 0       ? QStringLiteral("Infinity")
                                              : QStringLiteral("-Infinity"),
                                nullptr);
            } else if (isNumber(v)) {
                // The width is measured on the formatted text, while the cell gets the number
                // itself and can be calculated with.
                measure(row, c, forms::formatValue(v, {}));
                err = worksheet_write_number(ws, R, C, numberOf(v), nullptr);
            } else {
                err = writeText(row, c, v.toString(), nullptr);
            }
        }
    }
    // One character is added as a margin: a longest text of 10 gives a width of 11, and a column
    // with nothing measured gets 2. Columns after the sixth keep the default width.
    for (size_t c = 0; c < widths.size() && err == LXW_NO_ERROR; ++c)
        err = worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                   std::max(widths[c], 1) + 1.0, nullptr);
    if (err == LXW_NO_ERROR) {
        // The heading row stays in view while the records scroll.
        worksheet_freeze_panes(ws, 1, 0);
        worksheet_set_selection(ws, 0, 0, 0, 0);
    }
    if (err != LXW_NO_ERROR) {
        r.error = QString::fromUtf8(lxw_strerror(err));
        QFile::remove(partPath);
        return r;
    }
    err = workbook_close(wb.book);
    // workbook_close has freed the workbook even if it reports an error. The pointer is cleared
    // before the test, or the destructor would free it a second time on the way out.
    wb.book = nullptr;
    if (err != LXW_NO_ERROR) {
        r.error = QString::fromUtf8(lxw_strerror(err));
        QFile::remove(partPath);
        return r;
    }
    // rename never replaces an existing file.
    if (!QFile::rename(partPath, finalPath)) {
        // This also catches a file that took the final name after the search above; that file is
        // left as it is.
        r.error = QStringLiteral("cannot rename %1 to %2").arg(partPath, finalPath);
        QFile::remove(partPath);
        return r;
    }
    r.ok = true;
    r.path = finalPath;
    return r;
}

WorkbookExport ExportWorkbook(const ado::RecordsetPtr& rs, ExportKind kind, const QDateTime& when) {
    XlsxResult r;
    {
        // The inner block ends the hourglass before a message or the opened document appears.
        forms::Hourglass wait;
        r = WriteXlsx(rs, forms::documentsFolder(), kind, when);
    }
    if (!r.ok) {
        forms::msgBox(ExportFailureText(), forms::Buttons::OK, forms::Icon::Information,
                      QStringLiteral("Fennic Report Export"));
        // An empty path tells the caller that the export failed and that the user has been told.
        return {};
    }
    return {r.path, forms::openDocument(r.path)};
}

void ExportToExcel(const ado::RecordsetPtr& rs, ExportKind kind) {
    const WorkbookExport done = ExportWorkbook(rs, kind);
    // A failure was already reported and an opened workbook speaks for itself, so only a file that
    // was saved but not opened needs its path shown.
    if (!done.path.isEmpty() && !done.opened)
        forms::msgBox(SavedWorkbookText(done.path), forms::Buttons::OK, forms::Icon::Information,
                      QStringLiteral("Fennic Report Export"));
}

} // namespace fennic
