/*
 * Reads, counts, changes and deletes rows on gConnection for the rest of the program. The reading
 * functions build their SQL in sourceStatement, which joins the source's own condition, the
 * caller's and the incident filter, and puts the bound values in matching order. Table and column
 * names that are put into a statement in brackets are checked first, while values travel as
 * parameters. A statement that fails to open raises an error; some functions pass it on, others
 * catch it and answer false, 0 or another fallback, so the caller has to know which kind it is
 * using. Work on a recordset the caller already holds goes through FindRecord and keeps that
 * recordset's position in mind.
 */
#include "dalvo/shell/database.h"

#include "corvane/dberror.h"
#include "corvane/invoices.h"
#include "corvane/nextnumber.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/schemanames.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <QRegularExpression>

namespace dalvo {

namespace {

QString bracketed(const QString& name) {
    // Brackets let a name contain blanks or be a reserved word. Nothing inside the name is
    // escaped, so callers pass only names that came out of CheckedTable or CheckedColumn.
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Opens the statement on the program's connection; a failure raises.
void openOrRaise(ado::Recordset& rs, const QString& sql, const QVariantList& params, ado::CursorType cursor,
                 ado::LockType lock) {
    // The connection is tested first so that a closed one is reported as such and not as a failed
    // statement.
    corvane::requireOpen(gConnection);
    if (!rs.Open(sql, gConnection, params, cursor, lock)) corvane::raiseDbError(gConnection);
}

int fieldIndexOrRaise(ado::Recordset& rs, const QString& field) {
    // Callers look the field up before they test for rows, so a misspelled field raises even when
    // the result is empty.
    const int index = rs.Fields().indexOf(field);
    if (index < 0)
        throw vb::Error(
            static_cast<int>(ado::err::ItemNotFound),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                           "name or ordinal. (%1)")
                .arg(field));
    return index;
}

// A row of the table whose key field equals the value exists (or the table cannot be read).
bool holdsKey(const QString& table, const QString& keyField, const QVariant& keyValue) {
    try {
        const QString t = CheckedTable(gConnection, table);
        const QString f = CheckedColumn(gConnection, t, keyField);
        ado::Recordset rs;
        // One row is enough to prove that the key is in use.
        rs.SetMaxRecords(1);
        openOrRaise(rs,
                    QStringLiteral("SELECT * FROM ") + bracketed(t) + QStringLiteral(" WHERE ") +
                        bracketed(f) + QStringLiteral(" = ?"),
                    {keyValue}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
        return !rs.Eof();
    } catch (const vb::Error&) {
        // A table that cannot be checked counts as holding the key. The callers delete only when
        // this is false, so a failed check prevents the deletion.
        return true;
    }
}

// A value as the platform's search criteria write it: numbers bare, dates between "#", any
// other text in single quotes with its quotes doubled.
QString criteriaLiteral(const QVariant& value) {
    // The search criteria are plain text without parameters, so the value has to be written out in
    // full here.
    if (vb::IsNull(value)) return QStringLiteral("Null");
    const int type = value.typeId();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate)
        return QLatin1Char('#') + vb::Text(value) + QLatin1Char('#');
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString text = vb::Text(value);
    // Text is written bare only when it is plain digits with an optional sign and decimals: "-3.5"
    // stays -3.5, while "1e5" is quoted. Other types are bare when vb::IsNumeric accepts them.
    // Quotes are doubled below, so O'Brien becomes 'O''Brien'.
    if (type != QMetaType::QString ? vb::IsNumeric(value) : plainNumber.match(text).hasMatch()) return text;
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// A statement cut around its condition: "SELECT ... FROM t", "a OR b", " ORDER BY ...".
struct SplitStatement {
    // Everything before the condition, without the word WHERE.
    QString head;
    // The condition without its keyword, empty when the statement has none.
    QString where;
    // Keeps its leading blank and the words ORDER BY, so head + order is a complete statement
    // again.
    QString order;
};

SplitStatement splitWhere(const QString& statement) {
    // The order is cut off first so that it cannot end up in the condition. "SELECT * FROM t WHERE
    // a=1 OR b=2 ORDER BY c" gives "SELECT * FROM t", "a=1 OR b=2" and " ORDER BY c".
    const qsizetype orderAt = statement.indexOf(QLatin1String(" order by "), 0, Qt::CaseInsensitive);
    const QString body = orderAt < 0 ? statement : statement.left(orderAt);
    const QString order = orderAt < 0 ? QString() : statement.mid(orderAt);
    const QLatin1String where(" where ");
    const qsizetype whereAt = body.indexOf(where, 0, Qt::CaseInsensitive);
    if (whereAt < 0) return {body, {}, order};
    return {body.left(whereAt), body.mid(whereAt + where.size()), order};
}

} // namespace

qint32 GetNextNumber(const QString& tableName, const QString& fieldName) {
    return corvane::GetNextNumber(gConnection, tableName, fieldName, corvane::kWideFieldName);
}

QString sourceStatement(const QString& source, const QString& condition, bool incidentFilter,
                        QVariantList& params) {
    QString statement = EnsureSelectFrom(source);
    // When EnsureSelectFrom changed the text, the source was a bare table name; it is then checked
    // and bracketed and the SELECT built anew. A full statement is used as the caller wrote it.
    if (statement != source) statement = EnsureSelectFrom(bracketed(CheckedTable(gConnection, source)));
    // Each condition in parentheses, the incident filter first: an OR in the statement's own
    // condition or the caller's must not reach another incident's rows.
    const SplitStatement split = splitWhere(statement);
    statement = split.head + split.order;
    QVariantList bound;
    if (incidentFilter) {
        // This must be the first condition added, because its value is placed first in the
        // parameter list.
        statement = AddWhereClause(statement, QStringLiteral("IncidentID = ?"));
        bound << gIncidentID;
    }
    // The source's own condition comes before the caller's. With the source "SELECT * FROM t WHERE
    // a = ? OR b = ?" and the condition "c = ?", the parts added are (a = ? OR b = ?) and then (c
    // = ?), so params must hold the values for a, b and c in that order.
    for (const QString& part : {split.where, condition})
        if (!part.trimmed().isEmpty())
            statement = AddWhereClause(statement, QLatin1Char('(') + part + QLatin1Char(')'));
    // Parameters are matched by position: gIncidentID, when used, goes ahead of the caller's
    // values. The list is changed in place, which is why callers pass a copy.
    params = bound + params;
    return statement;
}

QVariant GetFieldValue(const QString& field, const QString& source, const QString& condition,
                       bool incidentFilter, const std::optional<QVariant>& newValue,
                       const QVariantList& params) {
    QVariantList bound = params;
    const QString sql = sourceStatement(source, condition, incidentFilter, bound);
    ado::Recordset rs;
    // A keyset cursor with optimistic locking is used even for plain reads, because the same
    // recordset may have to take newValue.
    openOrRaise(rs, sql, bound, ado::CursorType::Keyset, ado::LockType::Optimistic);
    const int index = fieldIndexOrRaise(rs, field);
    // Without a matching row the answer is an invalid QVariant, and newValue is not written
    // anywhere.
    if (rs.Eof()) return {};
    // An absent newValue means read only; one that is present is written even if it holds Null.
    // Only the row the recordset opens on is changed.
    if (newValue) {
        if (!rs.Fields(index).SetValue(*newValue) || !rs.Update()) {
            rs.CancelUpdate();
            corvane::raiseDbError(gConnection);
        }
    }
    // After an update this reads the field back from the recordset, so the caller gets the new
    // content and not the old.
    return rs.Value(index);
}

QVariant GetValueList(const QString& field, const QString& source, const QString& condition,
                      bool incidentFilter, const QString& separator, const QVariantList& params) {
    QVariantList bound = params;
    const QString sql = sourceStatement(source, condition, incidentFilter, bound);
    ado::Recordset rs;
    openOrRaise(rs, sql, bound, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
    const int index = fieldIndexOrRaise(rs, field);
    // No rows give an invalid QVariant and not an empty text, so a caller can tell the two apart.
    if (rs.Eof()) return {};
    QString list;
    // The separator goes before each item, the first included: the codes A and B with "," give
    // ",A,B".
    for (; !rs.Eof(); rs.MoveNext())
        list += separator + vb::Text(rs.Value(index));
    return list;
}

qint32 CountRecords(const QString& source, const QString& condition, const QVariantList& params) {
    QVariantList bound = params;
    const QString sql = sourceStatement(source, condition, false, bound);
    ado::Recordset rs;
    // The whole statement is wrapped as a subquery, so its own conditions are counted as they
    // stand, and its parameters keep their order.
    openOrRaise(rs, QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(") AS counted"), bound,
                ado::CursorType::Static, ado::LockType::ReadOnly);
    if (rs.Eof()) return 0;
    try {
        return vb::CLng(rs.Value(0));
    } catch (const vb::Error&) {
        // A count that does not convert to a 32-bit number is answered as 0; errors in opening the
        // statement lie outside this try and still reach the caller.
        return 0;
    }
}

qint32 GetKeyList(const QString& statement, const QString& field, const QString& condition,
                  const QVariantList& params) {
    try {
        QVariantList bound = params;
        const QString sql = sourceStatement(statement, condition, false, bound);
        ado::Recordset rs;
        openOrRaise(rs, sql, bound, ado::CursorType::Static, ado::LockType::ReadOnly);
        const int index = fieldIndexOrRaise(rs, field);
        // The answer comes from the last row, so the statement's order decides which key is
        // returned. No rows, an unknown field, a value that is not a number or a failed statement
        // all give 0.
        if (rs.Eof() || !rs.MoveLast()) return 0;
        return vb::CLng(rs.Value(index));
    } catch (const vb::Error&) {
        return 0;
    }
}

qint32 DeleteRecordById(const QString& table, qint32 id, const QString& keyField) {
    // A blank name or an id of 0 or less does nothing and raises nothing.
    if (table.trimmed().isEmpty() || keyField.trimmed().isEmpty() || id <= 0) return 0;
    const QString t = CheckedTable(gConnection, table);
    const QString f = CheckedColumn(gConnection, t, keyField);
    if (!gConnection->Execute(QStringLiteral("DELETE FROM ") + bracketed(t) + QStringLiteral(" WHERE ") +
                                  bracketed(f) + QStringLiteral(" = ?"),
                              QVariantList{id}))
        corvane::raiseDbError(gConnection);
    // Returns 0 on success as well as for the refused arguments above; a failed deletion is raised
    // instead.
    return 0;
}

bool DeleteRecordsByKey(const QString& table, const QVariant& keyValue, const QString& keyField,
                        const QStringList& dependentTables) {
    try {
        // The dependent tables are searched under the same key field name as the main table, and
        // all of them before anything is deleted; the first that holds the key, or cannot be read,
        // ends the call with false.
        for (const QString& dependent : dependentTables)
            if (holdsKey(dependent, keyField, keyValue)) return false;
        const QString t = CheckedTable(gConnection, table);
        const QString f = CheckedColumn(gConnection, t, keyField);
        ado::Recordset rs;
        openOrRaise(rs,
                    QStringLiteral("SELECT * FROM ") + bracketed(t) + QStringLiteral(" WHERE ") +
                        bracketed(f) + QStringLiteral(" = ?"),
                    {keyValue}, ado::CursorType::Keyset, ado::LockType::Optimistic);
        // Delete is called once, on the row the recordset opens on. False also means that no row
        // had the key.
        return !rs.Eof() && rs.Delete();
    } catch (const vb::Error&) {
        return false;
    }
}

bool DeleteRecordsInList(const ado::RecordsetPtr& recordset, const QVariant& keyValue,
                         const QString& keyField, const QStringList& dependentTables) {
    if (!recordset || recordset->State() != ado::ObjectState::Open) return false;
    for (const QString& dependent : dependentTables)
        if (holdsKey(dependent, keyField, keyValue)) return false;
    // FindRecord moves the caller's own recordset to the row, so the Delete below acts on the
    // right one; when nothing is found the position is unchanged.
    if (!FindRecord(recordset, keyField, keyValue)) return false;
    // The position has to be read before the deletion. Afterwards a deleted first row leads to the
    // new first row, while a deleted row 5 leads back to row 4, so the list does not stay on a row
    // that is gone.
    const bool first = recordset->AbsolutePosition() == 1;
    if (!recordset->Delete()) return false;
    if (first)
        recordset->MoveFirst();
    else
        recordset->MovePrevious();
    return true;
}

bool DeleteRecordWhere(const QString& table, const QVariant& value, const QString& field) {
    return DeleteRecordsByKey(table, value, field);
}

void CloseRecordset(ado::RecordsetPtr& recordset) {
    if (!recordset) {
        // A null pointer is given a new, unopened recordset, so after this call the caller can
        // open it without a test.
        recordset = ado::Recordset::create();
        return;
    }
    if (recordset->State() != ado::ObjectState::Open) return;
    // A pending edit is saved before closing, as ADO refuses to close a recordset in the middle of
    // one.
    if (recordset->EditMode() != ado::EditMode::None && !recordset->Update()) {
        const ado::Errors& errors = recordset->Errors();
        // errors is a reference and not a copy, so the text is put together before CancelUpdate
        // runs on the same recordset. The edit is then dropped, which lets the Close below go
        // ahead after the message.
        const QString text = QStringLiteral("Error Number: ") + QString::number(errors.Number()) +
                             QStringLiteral("\r\nDescription: ") + errors.Description();
        recordset->CancelUpdate();
        forms::msgBox(text, forms::Buttons::OK, forms::Icon::Information,
                      ProgramTitle() + QStringLiteral(": RSClose Error"));
    }
    recordset->Close();
}

bool FindRecord(const ado::RecordsetPtr& recordset, const QString& field, const QVariant& value) {
    if (!recordset || recordset->State() != ado::ObjectState::Open) return false;
    // The search runs on a clone so that the caller's recordset keeps its row when nothing
    // matches. Bookmarks are valid between a recordset and its clone, which makes the jump at the
    // end possible.
    const ado::RecordsetPtr copy = recordset->Clone();
    if (!copy || (copy->Bof() && copy->Eof()) || copy->Fields().indexOf(field) < 0) return false;
    // Find starts at the current row, so the clone is set to its first row to cover them all.
    if (!copy->MoveFirst()) return false;
    if (!copy->Find(field + QStringLiteral(" = ") + criteriaLiteral(value)) || copy->Eof()) return false;
    return recordset->SetBookmark(copy->Bookmark());
}

QString GetLastEquipInvoiceDate(qint32 equipmentID) {
    if (equipmentID <= 0) return {};
    const std::optional<QDate> next =
        corvane::NextPeriodStart(gConnection, corvane::InvoiceOf::Equipment, equipmentID);
    if (!next) return {};
    // The last invoiced day is the day before the next period starts: a next start of March 1,
    // 2024 gives "2/29/2024". Without a next start the text is empty.
    return vb::Format(QDateTime(next->addDays(-1), QTime(0, 0)), QStringLiteral("m/d/yyyy"));
}

void GetLastEquipInvoiceDate(int kind, qint32 equipmentID) {
    // Other kinds leave gLastInvoiceDate with whatever it held before.
    if (kind == 1) gLastInvoiceDate = GetLastEquipInvoiceDate(equipmentID);
}

qint32 AddEquipmentRecord(qint32 resourceID, qint32 accountingID, const QString& name, bool check) {
    // With check set, a resource that already has equipment gets its lowest EquipmentID back and
    // nothing is inserted; accountingID and name are then ignored.
    if (check) {
        ado::Recordset rs;
        openOrRaise(
            rs, QStringLiteral("SELECT EquipmentID FROM Equipment WHERE ResourceID = ? ORDER BY EquipmentID"),
            {resourceID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
        if (!rs.Eof()) return vb::CLng(rs.Value(0));
    }
    const qint32 equipmentID = GetNextNumber(QStringLiteral("Equipment"));
    // The values follow the column list, with the name before accountingID, which is not the order
    // of this function's own arguments.
    if (!gConnection->Execute(
            QStringLiteral("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, "
                           "AccountingID) VALUES (?, ?, ?, ?)"),
            QVariantList{equipmentID, resourceID, name, accountingID}))
        corvane::raiseDbError(gConnection);
    return equipmentID;
}

int CheckDuplicateRequestNumber(const QString& column, const QString& value) {
    // 0 means there was nothing to look for: an empty value, or a request number mask not filled
    // in, with its open places shown as underscores or as blanks.
    if (value.isEmpty() || value == QLatin1String("_-____") || value == QLatin1String(" -    ")) return 0;
    try {
        const QString c = CheckedColumn(gConnection, QStringLiteral("Resources"), column);
        ado::Recordset rs;
        openOrRaise(rs,
                    QStringLiteral("SELECT Name, RequestNumber, KindCode FROM Resources WHERE ") +
                        bracketed(c) + QStringLiteral(" = ? AND IncidentID = ?"),
                    {value, gIncidentID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
        // 1 tells the caller to go on, because the number is free or because the user accepted the
        // duplicate; 2 below means the user cancelled.
        if (rs.Eof()) return 1;
        QString text;
        // The search covers only the current incident. Each resource that has the number adds its
        // own block, so a single message lists them all.
        for (; !rs.Eof(); rs.MoveNext()) {
            text += value + QStringLiteral(" already in use: ") + QStringLiteral("\r\n\tRequest#: ") +
                    vb::Text(rs.Value(1)) + QStringLiteral("\r\n\tName:       ") + vb::Text(rs.Value(0)) +
                    QStringLiteral("\r\n\tKindCode: ") + vb::Text(rs.Value(2)) + QStringLiteral("\r\n");
        }
        const forms::Answer answer = forms::msgBox(text, forms::Buttons::OKCancel, forms::Icon::Exclamation,
                                                   ProgramTitle() + QStringLiteral(": WARNING"));
        return answer == forms::Answer::Cancel ? 2 : 1;
    } catch (const vb::Error& e) {
        // Unwarned is not unused: the clerk hears that the number could not be looked for.
        TellError(e);
        return 1;
    }
}

void LoadRequestCategories() {
    // The stored text starts with a comma, as in ",A,B", because GetValueList puts the separator
    // before each code.
    gRequestCategories = vb::Text(
        GetValueList(QStringLiteral("Code"), QStringLiteral("L_RequestCat"), {}, false, QStringLiteral(",")));
}

} // namespace dalvo
