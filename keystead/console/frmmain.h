#pragma once
// The console's main window: the session server's databases and processes, and the menus
// that lead to every operation.

#include <QDialog>
#include <QMainWindow>

#include <functional>

class QAction;
class QComboBox;
class QDialog;
class QGroupBox;
class QListWidget;
class QMenu;
class QTimer;
class QTreeWidget;

namespace keystead {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The start-up: log-in pass, settings, log-in, lists, schema update. False when the
    // program ends (Cancel at the log-in).
    bool Form_Load();
    // Shows the loaded window; a user gone on to another program meanwhile keeps the keyboard there.
    void ShowAtStart();

    void LoadProcessInfo();
    void LoadDBs(const QString& name);
    // The selected entry of lstDatabases: the database every dialog works on.
    QString currentDatabase() const;

    // The import wizard, shown modally by "I&mport Data" (set by the program that links it).
    static void setImportWizard(std::function<void(frmMain*)> open);

    QListWidget* lstDatabases = nullptr;
    QTreeWidget* lvwProcesses = nullptr;
    QTimer* tmrAutoBackup = nullptr;
    QMenu* mnuAction = nullptr;

    void mnuDetachDatabase_Click();
    void mnuClearSSNEIN_Click();
    void mnuUpdateStatsAutomatically_Click();
    void mnuRefresh_Click();
    void lstDatabases_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* action(QMenu* menu, const QString& name, const QString& caption,
                    const std::function<void()>& run, bool onLists = true);
    // Runs one menu command: a failure shows its text and number, the window stays usable. One
    // onLists reads the lists first when they wait for the server, and does not run when they
    // still cannot be read.
    void command(const std::function<void()>& run, bool onLists = true);
    // The start-up once logged in: the connection tested, the log-in pass (loginPass), the
    // caption, the lists and the schema update. False when the log-in pass failed (it said why);
    // a failure of the server raises vb::Error.
    bool ReadSession(bool loginPass);

    QGroupBox* m_processFrame = nullptr;
    int m_checkedRow = -1; // the database whose state the statistics check shows
    QAction* m_detach = nullptr;
    QAction* m_statsAutomatically = nullptr;
    bool m_written = false;
};

// Adds the server's user databases to a dialog's combo and chooses the current database.
// A failure raises vb::Error.
void FillDatabaseCombo(QComboBox* combo);
// The same for a dialog being made: a failure is shown (its description and number) and marks
// the dialog, which ExecListed then does not open. True when listed.
bool FillDialogDatabases(QComboBox* combo, QDialog* dialog);
// Marks a dialog whose opening read failed (its box has said why): ExecListed does not open it.
void MarkUnread(QDialog* dialog);
// Runs a dialog whose databases were listed as it was made; one whose list could not be read
// (its box said why) does not open, empty as if the server had no databases.
void ExecListed(QDialog& dialog);
// Whether a dialog's databases were listed as it was made (FillDialogDatabases).
bool Listed(const QDialog& dialog);

// Puts a window in the middle of the screen, at its natural size at least.
void CentreOnScreen(QWidget* window);

// The open main window, or null.
frmMain* MainForm();

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
};

} // namespace keystead
