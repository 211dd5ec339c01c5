#pragma once
// Points the desktop's documents folder at a folder of the test, through the user-dirs file of
// the test's own config home, for the object's lifetime. Header-only.

#include <QDir>
#include <QFile>
#include <QString>

#include <stdexcept>

namespace testsupport {

class DocumentsFolderAt {
public:
    explicit DocumentsFolderAt(const QString& folder) {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty()) throw std::runtime_error("XDG_CONFIG_HOME is not set for this test");
        QDir().mkpath(config);
        QDir().mkpath(folder);
        m_file = QDir(config).filePath(QStringLiteral("user-dirs.dirs"));
        QFile f(m_file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + m_file.toStdString());
        f.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(folder) + "\"\n");
    }
    ~DocumentsFolderAt() { QFile::remove(m_file); }
    DocumentsFolderAt(const DocumentsFolderAt&) = delete;
    DocumentsFolderAt& operator=(const DocumentsFolderAt&) = delete;

private:
    QString m_file;
};

} // namespace testsupport
