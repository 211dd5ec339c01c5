#pragma once
// The user's server for the whole suite: the server and database last chosen in the picker of
// any program, kept once per user in the library's corvane.ini, so that every program starts on it.

#include <QString>

namespace corvane {

struct ServerChoice {
    QString server; // empty when the user has chosen none yet
    QString database;
};

ServerChoice chosenServer(const QString& file = {});
bool chooseServer(const ServerChoice& choice, const QString& file = {});

// Where a program starts: on the server and database it remembers, unless the user has since
// chosen another server in a program of the suite; then on that one, with the database chosen there.
void followChosenServer(QString& server, QString& database, const QString& file = {});

// True when the user's programs start on this computer's private server: none chosen yet, or the
// one chosen is the private server.
bool startsOnPrivateServer(const QString& file = {});

} // namespace corvane
