#pragma once
// The statements a save runs, each checked: a refusal of the database, a row gone, a text
// longer than its column or a key the next-number routine will not give ends the save with
// the reason, which the save shows. Values are always bound; table and column names come
// from the storage's own fixed lists and the column resolver.

#include "platform/ado/types.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace rusko {

// Why a save stored nothing, as the second line of its message.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& reason)
        : std::runtime_error(reason.toStdString())
        , m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// The reason of a form deleted by another user meanwhile.
QString VanishedReason();

// A column and its value.
using ColumnValue = QPair<QString, QVariant>;
using ColumnValues = QList<ColumnValue>;

class Writer {
public:
    explicit Writer(ado::ConnectionPtr db);
    const ado::ConnectionPtr& connection() const { return m_db; }

    // Runs a statement; its rows are not wanted. The count of rows it touched.
    long exec(const QString& sql, const QVariantList& params = {});
    // The first column of every row, as integers.
    QList<qint32> ints(const QString& sql, const QVariantList& params = {});
    // The first row's values, or nothing when there is none.
    std::optional<QVariantList> firstRow(const QString& sql, const QVariantList& params = {});
    // A new key of the table; a refusal of the routine is the reason.
    qint32 nextKey(const QString& table);
    // A new FormID of a form table, within 1..limit.
    qint32 nextFormID(const QString& table, qint32 limit);
    // Locks the form's header row for the rest of the transaction; a row gone is the reason.
    void lockForm(const QString& table, qint32 formID);

    void insertRow(const QString& table, const ColumnValues& values);
    // Rewrites the row of the key; a row gone is the reason.
    void updateRow(const QString& table, const QString& keyColumn, qint32 key, const ColumnValues& values);
    // The names of the columns at the positions first..last, through the shell's resolver.
    QStringList columnsAt(const QString& table, int first, int last);

private:
    // A text longer than its column names the column.
    void checkSizes(const QString& table, const ColumnValues& values);
    [[noreturn]] void fail();

    ado::ConnectionPtr m_db;
};

// Text as a bound value: an empty box is the empty text, never Null.
QVariant TextValue(const QString& text);
// Bound values of a row: a date from a US date text, a time of day from hh:mm (on 1899-12-30).
QVariant DateValue(const QString& text);
QVariant TimeValue(const QString& hhmm);
// A link label's master frequency id; -1 when empty or no number.
qint32 LinkValue(const QString& label);

// One stored detail row per line in use: the line's Row and its values.
struct DetailLine {
    int row = 0;
    ColumnValues values;
};

// A child table set a save fits: rows of the form, optionally within a Row range.
struct DetailSet {
    QString table;     // "203_Assignments"
    QString keyColumn; // "Id"
    QString rowFilter; // "" or " AND [Row] < 18"
    // The Row a newly added row carries until it is filled (the 220 helicopter pages).
    std::optional<int> placeholder;
};

// Makes the set's stored rows as many as the lines, reusing stored rows in key order, adding
// key-only rows or deleting the first surplus ones, then rewrites each with its line and Row.
void FitRows(Writer& writer, const DetailSet& set, qint32 formID, const QList<DetailLine>& lines);

} // namespace rusko
