#pragma once
// How the time-recording program starts the report viewer: one argument of nine
// comma-separated fields (incident, report number, selection, server/database, user id,
// password, SQL Server flag, manage-all flag, timing flag).
//
// The password never stands in that argument, where anyone on the machine could read it,
// nor in any file: field 6 is left empty, the viewer's standard input is a pipe that
// carries the password as its first line, and the environment variable kPasswordOnInput
// tells the viewer to read it there.

#include <QString>

namespace corvane {

inline constexpr const char* kPasswordOnInput = "CORVANE_PASSWORD_ON_INPUT";

struct ViewerRequest {
    qint32 incidentID = -1;
    int reportNumber = 0;
    QString selection = QStringLiteral("0"); // "P" and a person id, "R" and a resource id, "0"
    QString server;
    QString database;
    QString userID;
    QString password; // sent through standard input only
    bool msde = true;
    bool manageAll = false;
    bool timing = false;
};

// The viewer's one argument, with field 6 empty.
QString viewerArgument(const ViewerRequest& request);

// Starts the viewer program in a window of its own, detached, handing it the password.
// False, with the reason in error, when it could not be started.
bool startViewer(const QString& program, const ViewerRequest& request, QString* error = nullptr);

// In the viewer: the password its starter handed over, read once from standard input when
// kPasswordOnInput is set and standard input is a pipe; empty otherwise. The variable is
// removed, so that a program the viewer starts does not read its input as a password.
QString passwordFromStarter();

} // namespace corvane
