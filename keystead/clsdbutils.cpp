#include "keystead/clsdbutils.h"

#include "keystead/serverlogins.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/error.h"

namespace keystead {

namespace {

const qint32 kNoRecords = 99999;

} // namespace

void clsDbUtils::fail(qint32 number, const QString& text) {
    m_errorNumber = number;
    m_errorText = text;
}

QString clsDbUtils::GetDbVersion(const QString& server, const QString& database) {
    m_errorNumber = 0;
    m_errorText.clear();
    const LoginLookup admin = administratorLogin(server);
    if (!admin.login) {
        fail(static_cast<qint32>(ado::err::LoginFailed), admin.error);
        return {};
    }
    const ado::ConnectionPtr connection = ado::Connection::create();
    if (!connection->Open(connectionText(*admin.login, server, database))) {
        fail(static_cast<qint32>(connection->Errors().Number()), connection->Errors().Description());
        return {};
    }
    QString version;
    const ado::RecordsetPtr rs =
        connection->Execute(QStringLiteral("Select Version from version Where module = 'Database'"));
    if (!rs) {
        fail(static_cast<qint32>(connection->Errors().Number()), connection->Errors().Description());
    } else if (rs->Bof() && rs->Eof()) {
        fail(kNoRecords, QStringLiteral("There were no records returned"));
    } else {
        const QVariant value = rs->Fields(0).Value();
        if (value.isNull())
            fail(vb::Error::InvalidNull, vb::Error::standardText(vb::Error::InvalidNull));
        else
            version = value.toString();
    }
    if (rs) rs->Close();
    connection->Close();
    return version;
}

} // namespace keystead
