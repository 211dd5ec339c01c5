#pragma once
// A suite login of the test cluster with the password its credentials file holds.

#include "platform/server/credentials.h"
#include "tests/support/testsupport.h"

#include <stdexcept>

namespace testsupport {

inline server::Login suiteLogin(const QString& name) {
    server::Credentials::Files files;
    files.local = cluster().options().credentialsFile;
    const auto found = server::Credentials(files).login(QStringLiteral("(local)"), name);
    if (!found) throw std::runtime_error("the test cluster holds no password for " + name.toStdString());
    return *found;
}

} // namespace testsupport
