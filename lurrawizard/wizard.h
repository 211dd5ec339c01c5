#pragma once
// The wizard window: twelve pages, the navigation bar, the page checks and the buttons
// that start a check, a merge or a split.

#include "database/suitedb.h"
#include "lurrawizard/context.h"
#include "lurrawizard/merge.h"
#include "lurrawizard/serverops.h"
#include "lurrawizard/split.h"
#include "lurrawizard/view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <memory>

namespace lurra {

// The per-user folder of the work copies, the report and the settings copies (owner only).
QString defaultWorkFolder();

class Wizard : public QDialog, public Progress {
    Q_OBJECT
public:
    struct Options {
        QString programFolder; // empty: the program's own folder
        QString workFolder;    // empty: defaultWorkFolder()
        // The server folds names the programs write unquoted: the work databases' names.
        QString workA = suitedb::workDatabaseName(QStringLiteral("a"));
        QString workB = suitedb::workDatabaseName(QStringLiteral("b"));
        // The login's password from the typed one (tests hand the held one through).
        std::function<QString(const QString&)> derivePassword;
    };
    Wizard();
    explicit Wizard(Options options, QWidget* parent = nullptr);
    ~Wizard() override;
    // Shows the window as the program starts: a user typing on in another program meanwhile keeps
    // the keyboard there.
    void showAtStart();

    void setStep(int step, int direction);
    int stepIndex() const { return m_step; }

    // Progress
    void log(ListKind list, const QString& text, bool detail) override;
    void setStatus(ListKind list, int percent, int second = 0) override;

    // Controls, by their names.
    QStackedWidget* pages = nullptr;
    QRadioButton* optMerge = nullptr; // optSplitMerge(1)
    QRadioButton* optSplit = nullptr; // optSplitMerge(0)
    QLabel* lblInstructions = nullptr;
    QComboBox* cboServers = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLabel* lblMessage = nullptr;
    QLineEdit* txtDataBasePath[5] = {};
    QPushButton* cmdBrowse[5] = {};
    QLabel* lblIDMessage = nullptr;
    QLabel* lblDefaultPath = nullptr;
    QCheckBox* chkCheckDetail = nullptr;
    QPushButton* cmdCheckDB = nullptr;
    QLabel* lblStatus = nullptr;
    QTreeWidget* lstProgress[3] = {};
    forms::RichTextBox* rtbProblems = nullptr;
    QCheckBox* chkDetail = nullptr;
    QPushButton* cmdMerge = nullptr;
    QLabel* lblStatusMerge = nullptr;
    QLabel* lblComplete = nullptr;
    QLabel* lblSplitIDmsg = nullptr;
    QLabel* lblSplitWorking = nullptr;
    QLabel* lblIncSelected = nullptr;
    QTreeWidget* lstIncidents = nullptr;
    QCheckBox* chkSplitDetails = nullptr;
    QPushButton* cmdSplit = nullptr;
    QLabel* lblSplitComplete = nullptr;
    QLabel* lblSelectedInc = nullptr;
    QTreeWidget* lstMergeInc = nullptr;
    QPushButton* cmdNav[5] = {};
    ReportView* view = nullptr;

    // Shared state.
    Context context;
    QString database1Path, database2Path, newDatabasePath, newDatabaseName;
    TargetHolder agreedTarget; // what the result's path held when the user agreed to replace it
    QString sourceVersion, sourceMergeVersion, destinationVersion, destinationMergeVersion;
    bool checkCompleted = false, mergeCompleted = false, mergeIncidents = false;
    qint64 mergeIntoIncidentID = 0;
    std::unique_ptr<Merge> currentMerge;
    std::unique_ptr<Split> currentSplit;
    bool splitDone = false, splitVersionChecked = false;
    int tickedIncidentCount = 0;
    bool busy() const { return m_busy; }
    // Tests break a named step of the engines off.
    std::function<bool(const QString& step)> injectFailure;

    // The buttons' work, for the buttons and for tests.
    void checkDatabases();
    void runMerge();
    void runSplit();
    void next();
    void back();
    void showHelp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool validateServerLogin(int direction);
    bool validateMergeDatabases();
    bool validateSplitDatabases(int direction);
    bool unanswered(const server::Failure& failure);
    // The file the database records, put in the box, when the box names it by its listed name.
    QString namedFile(int box, const QString& typed, const QString& database);
    // False when another program is connected to a database of the paths (the page's message
    // names them) or the server could not be asked (after its box).
    bool noOtherConnections(const QStringList& paths, QLabel* message);
    // A valid name no database using another file holds, in a folder that can be written.
    bool newDatabaseUsable(const QString& path, const QString& name);
    void completedCheck(bool ok);
    void completedMerge(bool ok);
    void pathChanged(int index);
    void browse(int index);
    void showReportView(bool saveEnabled);
    void showMaximizedView();
    void setBusy(bool on);
    // Where the keyboard goes on a page shown: the control the user works in first there, else
    // Finish when it is on; null when the page holds nothing to work in.
    QWidget* firstControl(int step) const;
    // Next on or off, kept for setBusy to give back.
    void allowNext(bool on);
    void cleanUp();
    QString newPathWithFolder(const QString& typed) const;
    QString sourceInDatabaseFolder(const QString& typed) const;
    QWidget* makePage(int index, const QString& name, const QString& title, double titlePoints = 0,
                      bool titleBold = true);
    // Labelled path boxes txtDataBasePath(first) on, each with its Browse button.
    void addPathBoxes(QWidget* page, const QStringList& labels, int first);

    // Whether the server went away during a run: a link lost, or a line naming a server that does
    // not answer; only then does the same button run it again.
    struct ServerWatch {
        quint64 lostLinks = 0;
    };
    ServerWatch watchServer();
    bool serverWent(const ServerWatch& watch) const;

    Options m_options;
    WizardServer m_server{context};
    int m_step = 0;
    bool m_finishAllowed = false, m_backAllowed = false, m_nextAllowed = true;
    bool m_busy = false, m_closePending = false, m_cleanedUp = false;
    // The focus before a run disabled it, given back after.
    QPointer<QWidget> m_focusBeforeBusy;
    bool m_serverGoneTold = false;
};

} // namespace lurra
