#pragma once
// The viewer's start: its one command-line argument from the time-recording program, or
// none for the report menu; the connection through the library; the window of the report.

#include "scrivo/runstate.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace scrivo {

// The nine comma-separated fields: incident id, report number, selection, server/database,
// user id, an empty password field, SQL Server flag, manage-all flag and an optional timing
// flag. Anything after field 9 is ignored.
struct CommandLine {
    qint32 incidentID = 0;
    int reportNumber = 0;
    QString selection;
    QString server;
    QString database;
    QString userID;
    bool msde = true;
    bool manageAll = false;
    bool timing = false;
    bool timingGiven = false;
};

// Reads the argument; a missing or unreadable field raises vb::Error whose text names the
// field and the problem (never the field's content: a shifted field may hold a secret).
CommandLine ParseCommandLine(const QString& text);

// The start. The password is the starter's (passwordFromStarter), handed to the library and
// not kept. Answers whether a window is open: false means the program ends.
bool Main(const QString& commandLine, const QString& password);

// The settings file of the time-recording program, for the library's log-in history.
void ReadIniSettings();

// Opens the window of gReportNumber, modeless; false when the number has none.
bool OpenReportForm();

// The windows by report number (0 the menu); each opener shows its window and answers it.
using FormOpener = std::function<QWidget*()>;
void RegisterForm(int reportNumber, FormOpener opener);
// The window opened last for that number, while it is open.
QWidget* OpenForm(int reportNumber);
// An opener that keeps one window of that class: shown and raised, made when there is none.
template <typename Window> FormOpener SingleWindow() {
    return []() -> QWidget* {
        static QPointer<Window> window;
        if (!window) window = new Window;
        window->show();
        window->raise();
        return window.data();
    };
}

// Whether the table exists on the viewer's connection ("#tmp": the connection's temporary
// table). Asked of the catalogue, so the probe cannot fail an open transaction.
bool TableExists(const QString& name);

} // namespace scrivo
