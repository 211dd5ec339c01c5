#pragma once
// A small form built on every piece of the kit, as a screen of the programs would be: a data
// control and a bound post grid with a kind drop-down, invoice lock and edit checks, a masked
// date box, a person combo over an unbound array, a multi-select list, index tabs, a main
// window with toolbar and status bar, a timer, and the verbs the main window calls.

#include "platform/forms/datacontrol.h"
#include "platform/forms/forms.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QTimer>

class SampleForm : public QWidget {
    Q_OBJECT
public:
    explicit SampleForm(const QString& connectionString, QWidget* parent = nullptr);

    forms::DataControl* adoPost;
    forms::DataControl* adoKinds;
    forms::Grid* dbgPersonnelPost;
    forms::GridDropDown* ddcKindCode;
    forms::MaskedEdit* mskPost0;
    forms::MaskedEdit* mskSSN;
    QLineEdit* txtPassword;
    forms::DataCombo* dbcPersonnel;
    forms::DataList* dblCrewMembers;
    QTabWidget* tabPosting;
    QProgressBar* prgLoad;
    QTimer* tmrClock;
    QString dumpFolder;
    int ticks = 0;
    bool holdMessages = false;

    forms::XArray persons;
    forms::ArrayRowSource personRows{&persons};

public Q_SLOTS:
    void tbFormOpen();
    void tbSave();
    void tbLogDump();

private:
    void beforeColUpdate(forms::ColumnUpdate& u);
};

// The main window: toolbar keys Save and Delete, a status bar, the sample as a child.
class SampleMain : public forms::MdiWindow {
    Q_OBJECT
public:
    explicit SampleMain(const QString& connectionString);
    forms::Toolbar* toolbar;
    forms::StatusBar* statusBar;
    SampleForm* sample;
};
