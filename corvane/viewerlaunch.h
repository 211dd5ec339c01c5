#pragma once
// How the time-recording program starts the report viewer: one argument of nine
// comma-separated fields (incident, report number, selection, server/database, user id,
// password, SQL Server flag, manage-all flag, timing flag).
//
// The password never stands in that argument, where anyone on the machine could read it,
// nor in any file: field 6 is left empty, the viewer's standard input is a pipe that
// carries the password as its first line, and the environment variable kPasswordOnInput
// tells the viewer to read it there.
//
// The viewer's windows belong to the window the report was asked from: kOwnerWindow names that
// window and its frame, and the pipe stays open after the password, so that asking again for
// the same report brings the open viewer to the front instead of starting another; the pipe's
// end, as the starter ends, closes the viewer's boxes.

#include <QRect>
#include <QString>

namespace corvane {

inline constexpr const char* kPasswordOnInput = "CORVANE_PASSWORD_ON_INPUT";
// "id x y width height": the native window asked from and its frame on the screen.
inline constexpr const char* kOwnerWindow = "CORVANE_OWNER_WINDOW";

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
    quintptr ownerWindow = 0; // the native window asked from; 0 for none
    QRect ownerFrame;         // its frame on the screen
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

enum class ViewerShown { Started, Raised, Failed };

// Starts the viewer for the request, or, when one started for the same request is still
// open, brings its windows to the front. Failed, with the reason in error, when it could not
// be started.
ViewerShown showViewer(const QString& program, const ViewerRequest& request, QString* error = nullptr);

// In the viewer, after passwordFromStarter: each window it shows belongs to the starter's
// window (opens over it unless it places itself, and stays above it), and each later ask of
// the starter brings the viewer's windows to the front; once a starter that stayed has ended,
// the viewer closes its windows and ends. Nothing when not started so.
void followStarter();

} // namespace corvane
