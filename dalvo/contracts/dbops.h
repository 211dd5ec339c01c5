#pragma once
// Statements of the contracts windows on the program's connection, each value bound. A
// failure raises DbError with the data layer's number, its native number (which tells a
// unique-key refusal apart) and its text.

#include "dalvo/shell/globals.h"
#include "platform/ado/transaction.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

namespace dalvo::contracts {

class DbError : public std::runtime_error {
public:
    DbError(long number, long native, const QString& description);
    long number() const { return m_number; }
    long native() const { return m_native; }
    QString description() const { return m_description; }
    // A unique key or index refused the row (another user may have raced it in).
    bool duplicateKey() const;

private:
    long m_number;
    long m_native;
    QString m_description;
};

// The connection's first error (or the language error) as a DbError.
[[noreturn]] void raiseFromConnection();
// Runs any failure of the call as a DbError (vb::Error and DbError kept as their numbers).
DbError asDbError(const std::exception& e);

// Runs the statement; answers the rows it changed.
long Exec(const QString& sql, const QVariantList& params = {});
// The first column of the first row; Null when there is none.
QVariant Scalar(const QString& sql, const QVariantList& params = {});
// Whether the statement returns a row.
bool Exists(const QString& sql, const QVariantList& params = {});
// Every row of the statement, each as its values in column order.
QList<QVariantList> Rows(const QString& sql, const QVariantList& params = {});

// A stored flag is set: any value but 0, False, Null or empty.
bool FlagSet(const QVariant& value);

// The flag value of the dialect: 1 on the server; True (stored as 1) on the legacy file.
QVariant Truth(bool value);

// A carriage return and line feed, the line break of the message boxes.
inline QString CrLf() {
    return QStringLiteral("\r\n");
}

// Runs the writes in one transaction on the program's connection: all of them or, when any
// fails, none. The failure is raised as DbError.
template <typename F> void InTransaction(F&& writes) {
    ado::Transaction tx(gConnection);
    if (!tx.ok()) raiseFromConnection();
    try {
        writes();
    } catch (const std::exception& e) {
        throw asDbError(e);
    }
    if (!tx.commit()) raiseFromConnection();
}

} // namespace dalvo::contracts
