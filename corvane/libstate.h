#pragma once
// What the library keeps once per process, shared by every object the process creates.

#include "platform/ado/types.h"

#include <QString>

namespace corvane::detail {

struct LibraryState {
    ado::ConnectionPtr connection; // null before the first connect and after CloseDBConn
    QString server;
    QString database;
    QString user;
    QString password;
    QString version;
    QString settingsFile; // the library's own keys (corvanekeystead.ini)
};

LibraryState& libraryState();

} // namespace corvane::detail
