#pragma once
// The database routines the time-recording windows share. All run on the program's one
// connection (gConnection). A condition is the program's own text; the values it compares
// with are "?" placeholders bound from params, in order. Table and column names are checked
// against the database before they go into a statement. Where a routine "reaches the
// caller", a database failure raises vb::Error.

#include "platform/ado/types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace dalvo {

// The next free key of a table (the field name may be empty). Raises on failure.
qint32 GetNextNumber(const QString& tableName, const QString& fieldName = {});

// The statement the value routines read: the source (a table or view name, or a statement),
// with "IncidentID = ?" (the current incident) and then the condition added. A name must
// exist in the database. The values to bind come back in params.
QString sourceStatement(const QString& source, const QString& condition, bool incidentFilter,
                        QVariantList& params);

// The field's value in the first row of the source under the condition; Null when there is
// no row. With a new value, that value is written into the first row first. Raises.
QVariant GetFieldValue(const QString& field, const QString& source, const QString& condition = {},
                       bool incidentFilter = false, const std::optional<QVariant>& newValue = std::nullopt,
                       const QVariantList& params = {});

// The separator followed by the field's value, for every row in order, as one text (so it
// begins with the separator); Null when there is no row. Raises.
QVariant GetValueList(const QString& field, const QString& source, const QString& condition,
                      bool incidentFilter, const QString& separator, const QVariantList& params = {});

// How many rows of the source meet the condition. A statement that cannot be opened
// raises; 0 when there are none or the count cannot be read.
qint32 CountRecords(const QString& source, const QString& condition = {}, const QVariantList& params = {});

// The field's value in the last row of the statement under the condition, as a whole number;
// 0 when there is no row or anything fails.
qint32 GetKeyList(const QString& statement, const QString& field, const QString& condition = {},
                  const QVariantList& params = {});

// Deletes the rows of the table whose key field is the id, when both names are given and
// the id is above 0. Answers 0. Raises for an unknown name or a failing delete.
qint32 DeleteRecordById(const QString& table, qint32 id, const QString& keyField);

// Deletes the first row of the table whose key field equals the value; True when a row went.
// With dependent tables given, nothing is deleted while any of them holds a row of that key.
// Failures give False.
bool DeleteRecordsByKey(const QString& table, const QVariant& keyValue, const QString& keyField,
                        const QStringList& dependentTables = {});

// Deletes the row of the open recordset whose key field equals the value, unless a
// dependent table holds a row with that key (or cannot be read): then False and nothing is
// deleted. After the delete the recordset stands on the row before (the first row when the
// deleted one was first). True when the row was deleted.
bool DeleteRecordsInList(const ado::RecordsetPtr& recordset, const QVariant& keyValue,
                         const QString& keyField, const QStringList& dependentTables);

// Deletes the row of the table whose field equals the value; True when it deleted one.
// Failures give False.
bool DeleteRecordWhere(const QString& table, const QVariant& value, const QString& field);

// Closes a recordset: none becomes a new closed one; a pending addition or edit is saved
// first (and cancelled when saving fails). A failure is shown with its number and text.
void CloseRecordset(ado::RecordsetPtr& recordset);

// Moves the recordset to the first row whose field equals the value; False, leaving it where
// it was, when there is none or anything fails.
bool FindRecord(const ado::RecordsetPtr& recordset, const QString& field, const QVariant& value);

// The latest end date of the equipment's invoices that are not deleted, as m/d/yyyy; empty
// when there is none or the id is not above 0. Raises on a database failure.
QString GetLastEquipInvoiceDate(qint32 equipmentID);
// Kind 1: sets gLastInvoiceDate to that date (empty when none); other kinds change nothing.
void GetLastEquipInvoiceDate(int kind, qint32 equipmentID);

// Inserts an Equipment row with a new key for the resource, its unique name and account and
// answers the key. With check set, a resource that already has an Equipment row gets no
// second one: the existing row's key is answered. Raises.
qint32 AddEquipmentRecord(qint32 resourceID, qint32 accountingID, const QString& name, bool check = false);

// 0 for an empty value (or an empty mask); else the resources of the current incident whose
// column holds the value: none gives 1, otherwise one warning lists them and the answer is
// 1 (OK) or 2 (Cancel). A failure is told, and answers 1.
int CheckDuplicateRequestNumber(const QString& column, const QString& value);

// gRequestCategories from the codes of L_RequestCat, each preceded by ",".
void LoadRequestCategories();

} // namespace dalvo
