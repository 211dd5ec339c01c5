#pragma once
// The process's local instance made one of the test's own, in a folder of its own: the test may
// stop it and have it started again while the shared test cluster is left alone. The variables
// that name it are put back, and the instance removed, when it goes.

#include "platform/server/localserver.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace testsupport {

class OwnLocalInstance {
public:
    // `pattern`: the folder's name, as QTemporaryDir takes it.
    explicit OwnLocalInstance(const QString& pattern)
        : m_place(pattern) {
        for (const char* name : kVariables)
            m_saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                              : std::nullopt);
        // Socket paths are short, and the folder must be open to the server's account.
        QFile::setPermissions(m_place.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        qputenv("CORVANE_CLUSTER_DIR", QFile::encodeName(m_place.path() + "/d"));
        qputenv("CORVANE_CLUSTER_CREDENTIALS", QFile::encodeName(m_place.path() + "/s.ini"));
    }
    ~OwnLocalInstance() {
        server::LocalServer().destroy();
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(kVariables[i], *m_saved[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }
    OwnLocalInstance(const OwnLocalInstance&) = delete;
    OwnLocalInstance& operator=(const OwnLocalInstance&) = delete;

private:
    static constexpr const char* kVariables[] = {"CORVANE_CLUSTER_DIR", "CORVANE_CLUSTER_CREDENTIALS"};
    QTemporaryDir m_place;
    std::vector<std::optional<QByteArray>> m_saved;
};

} // namespace testsupport
