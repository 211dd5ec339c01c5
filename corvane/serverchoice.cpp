// The user's one server choice for the suite, read and written in the library's settings file.

#include "corvane/serverchoice.h"

#include "corvane/librarysettings.h"
#include "platform/profile/profile.h"
#include "platform/server/credentials.h"

namespace corvane {

namespace {

const QString kSection = QStringLiteral("Server");
const QString kServer = QStringLiteral("SERVER");
const QString kCatalog = QStringLiteral("CATALOG");

// An empty path stands for the library's default settings file, so a read and a write without a
// path meet in the same file.
QString fileOrDefault(const QString& file) {
    return file.isEmpty() ? LibrarySettings::defaultFile() : file;
}

// "(local)" and this computer's instance name are one server.
bool sameServer(const QString& a, const QString& b) {
    // Two blank names match here, while one blank name against a filled one fails both tests.
    if (a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0) return true;
    const server::Credentials credentials;
    return !a.trimmed().isEmpty() && !b.trimmed().isEmpty() && credentials.isLocal(a) &&
           credentials.isLocal(b);
}

} // namespace

ServerChoice chosenServer(const QString& file) {
    const LibrarySettings settings(fileOrDefault(file));
    return {settings.value(kSection, kServer).trimmed(), settings.value(kSection, kCatalog).trimmed()};
}

bool chooseServer(const ServerChoice& choice, const QString& file) {
    const QString path = fileOrDefault(file);
    // The server is written first, and when that fails the database is left unwritten; true needs
    // both writes.
    return profile::WritePrivateProfileString(kSection, kServer, choice.server, path) &&
           profile::WritePrivateProfileString(kSection, kCatalog, choice.database, path);
}

void followChosenServer(QString& server, QString& database, const QString& file) {
    const ServerChoice choice = chosenServer(file);
    // With no choice stored, or the same server under another name, the caller's pair stays whole:
    // "(local)" remembered and this computer's instance name chosen keeps the remembered database,
    // even when another one was chosen there.
    if (choice.server.isEmpty() || sameServer(choice.server, server)) return;
    server = choice.server;
    database = choice.database;
}

bool startsOnPrivateServer(const QString& file) {
    const QString server = chosenServer(file).server;
    return server.isEmpty() || server::Credentials().isLocal(server);
}

} // namespace corvane
