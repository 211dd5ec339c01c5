#pragma once
// The program's start-up state: versions, the settings file and its defaults, the status
// line, the incident start dates, request numbers and the program-wide values other windows
// share.

#include "corvane/clsapi.h"
#include "platform/forms/lists.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace forms {
class StatusBar;
}

namespace fennic {

// The program-wide settings-file object, pointed at Fennic.INI.
corvane::clsApi& Settings();
// Where Fennic.INI lies.
QString SettingsFilePath();

// Major, dot, minor and revision of two digits each (5.01.00 for 5.1.0).
QString FormatProgramVersion(int major, int minor, int revision);
QString ProgramVersion();
// The build-version file's whole text and "." when it is not empty.
QString SuiteVersion();
void ReadSuiteVersion();

// The default settings, key by key in the order they are written.
struct DefaultKey {
    const char* section;
    const char* key;
    const char* value;
};
const std::vector<DefaultKey>& DefaultIniKeys();
// Writes the defaults when no settings file exists; a file that exists is left as it is.
void CreateDefaultIni();
// The accrual export's encryptor when the settings name none, or no options for it.
QString DefaultEncryptorPath();
QString DefaultEncryptorCommands();

// The status line the program writes to (the main window's).
void SetStatusBar(forms::StatusBar* bar);
forms::StatusBar* StatusBarOf();
// Panel 1 := message, panel 2 := ConnectionText, with a lost link said after it.
void SetStatus(const QString& message);
// The connection in words: "Connected", "NOT Connected", or that its link is lost.
QString ConnectionStatus();
// The panels follow the link as it is lost and opened again: panel 2, and panel 1 where it
// shows the connection's words.
void ShowConnectionStatus();
// Panel 1's text (the report runs read it back).
QString StatusText();
void SetStatusTime(const QString& text);
// One long step of the Resources window, timed from its making: done() shows its seconds in panel
// 3 unless the step met a failure of the server on the way (any cause), so the panel keeps the
// time of the last step that ran rather than one of work not done.
class TimedStep {
public:
    TimedStep();
    void done();

private:
    forms::FailedReads m_reads;
};

struct IncidentCacheEntry {
    qint32 incidentId = 0;
    QString startDate; // MM/DD/YYYY
    qint32 defaultAccountingId = 0;
};
std::vector<IncidentCacheEntry>& IncidentCache();
int IncidentCacheLast();
QString GetIncidentStartDate(qint32 incidentId);

// Program-wide values of the resources and daily windows.
extern bool DateCheckEnabled;
extern qint32 CurrentRateAreaId;
extern qint32 SelectedIncidentId;

// The normal form of a typed request number ("c-012.3" gives "C-12.3"), without the
// duplicate test.
QString NormalRequestNumber(const QString& typed);
// Normalises the number in place, warns when another resource already uses it, and answers it.
QString FormatRequestNumber(QString& requestNumber);
bool RequestNumberExists(const QString& requestNumber);

} // namespace fennic
