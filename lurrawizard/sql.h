#pragma once
// The wizard's statements on a data connection: names quoted in lower case, values bound,
// a failure kept in words.

#include "platform/ado/errors.h"
#include "platform/ado/types.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace lurra {

// A table or column name as SQL text: lower case, quoted.
QString q(const QString& name);

// What a progress line says of a statement that failed on the server: a lost link or a refusal
// in the words every program tells it in, else what kind of thing the server refused; never an
// error number or the server's own text.
QString failureWords(const ado::Errors& errors, const QString& server);

class Sql {
public:
    explicit Sql(ado::ConnectionPtr c)
        : m_c(std::move(c)) {}
    const ado::ConnectionPtr& connection() const { return m_c; }
    bool exec(const QString& sql, const QVariantList& params = {}, long* affected = nullptr);
    // Every row, every column (a Null as an invalid QVariant); nothing on failure.
    std::optional<QList<QVariantList>> rows(const QString& sql, const QVariantList& params = {},
                                            QStringList* names = nullptr);
    std::optional<QVariant> scalar(const QString& sql, const QVariantList& params = {});
    // A transaction begun or committed; a failure kept as for a statement (a lost link says so).
    bool begin();
    bool commit();
    // The table's columns in their order; empty when it has none or does not exist.
    QStringList columns(const QString& table);
    struct Type {
        QString dataType; // as the server names it: integer, text, character varying, ...
        int length = 0;   // defined size in characters, 0 when none
    };
    std::optional<Type> columnType(const QString& table, const QString& column);
    // The last failure in words (failureWords).
    const QString& error() const { return m_error; }

private:
    bool failed();
    ado::ConnectionPtr m_c;
    QString m_error;
};

} // namespace lurra
