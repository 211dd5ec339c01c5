#include "corvane/version.h"

#include "platform/ado/recordset.h"
#include "platform/vb/value.h"

namespace corvane {

std::optional<QString> ReadDatabaseVersion(const ado::ConnectionPtr& connection) {
    if (!connection) return std::nullopt;
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT Version FROM Version WHERE Module = ?"), connection,
                  QVariantList{QStringLiteral("Database")}, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly))
        return std::nullopt;
    const QString version = rs->Eof() ? QString() : vb::CStr(vb::Nz(rs->Value(0), QString()));
    rs->Close();
    return version;
}

} // namespace corvane
