#pragma once
// Database utilities of the administration tool. Each operation clears the error
// state when it starts and keeps the number and text of its failure.

#include <QString>
#include <QVariant>

namespace keystead {

class clsDbUtils {
public:
    // The number of the last operation's failure (a 32-bit integer), 0 after a success.
    QVariant GetErrorCode() const { return QVariant(m_errorNumber); }
    // The text of the last operation's failure, empty after a success.
    QVariant GetErrorDescription() const { return QVariant(m_errorText); }

    // The version text of a database's 'Database' module, read under the server's
    // administrator login. Empty when it cannot be read: no row gives 99999 "There were
    // no records returned"; a connection or query failure, or a Null version, keeps that
    // failure. An empty version text gives the empty text with no error.
    QString GetDbVersion(const QString& server, const QString& database);

private:
    void fail(qint32 number, const QString& text);
    qint32 m_errorNumber = 0;
    QString m_errorText;
};

} // namespace keystead
