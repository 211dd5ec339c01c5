#include "scrivo/form0.h"

#include "corvane/version.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/startfocus.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "scrivo/invoicewidgets.h"
#include "scrivo/parts.h"
#include "scrivo/runstate.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrivo {

namespace {

const char* const kItems[12] = {"1.  Work/Rest Ratio",
                                "2.  Commissary Charges by Date",
                                "3.  Summary of Hours for Personnel",
                                "4.  Payment Summary of Equipment Usage",
                                "5.  Shifts in Excess of Standard Hours",
                                "6.  OF-288",
                                "7.  OF-286 and/or Itemized Deductions",
                                "8.  Contractor Debits",
                                "9.  Commissary Authorization",
                                "10.  Equipment Management",
                                "11.  Crew Roster",
                                "12. Personnel Time Report (Print / Fax)"};
const int kReports[12] = {1, 2, 3, 4, 5, 6, 7, 10, 9, 11, 12, 15};

QPointer<Form0> g_menu;

} // namespace

int Form0::ReportOfItem(int item) {
    return item >= 1 && item <= 12 ? kReports[item - 1] : 0;
}

Form0::Form0(QWidget* parent)
    : QWidget(parent)
    // Only the incident: the choices of a window a Select opened are that window's own.
    , m_guard(this, [](forms::WindowState& held) {
        RunState& s = State();
        held.hold(s.gIncidentID);
        held.hold(s.gIncidentNumber);
        held.hold(s.gIncidentYear);
        held.hold(s.gManageAll);
        held.hold(s.gTiming);
    }) {
    setObjectName(QStringLiteral("Form0"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dalvo Reports "));
    RunState& s = State();

    auto* heading = new QLabel(QStringLiteral("Dalvo Reports"), this);
    QFont big = heading->font();
    big.setPointSize(18);
    heading->setFont(big);
    chkTimingTest = new QCheckBox(QStringLiteral("Timing Test"), this);
    chkTimingTest->setObjectName(QStringLiteral("chkTimingTest"));
    chkMgAs1 = new QCheckBox(QStringLiteral("Manage Incidents as One"), this);
    chkMgAs1->setObjectName(QStringLiteral("chkMgAs1"));
    lblIncidents = new QLabel(QStringLiteral("Select Incident:"), this);
    lblIncidents->setObjectName(QStringLiteral("lblIncidents"));
    adoIncidents = new forms::DataControl(this);
    adoIncidents->setObjectName(QStringLiteral("adoIncidents"));
    adoIncidents->hide();
    dbcIncidents = new forms::DataCombo(this);
    dbcIncidents->setObjectName(QStringLiteral("dbcIncidents"));
    dbcIncidents->setMinimumWidth(forms::twipsToPixelsX(3500));
    // Hidden while incidents are managed as one, they keep their room: the options under them stay put.
    KeepRoomWhenHidden(lblIncidents);
    KeepRoomWhenHidden(dbcIncidents);

    auto* options = new QVBoxLayout;
    for (int i = 0; i < 12; ++i) {
        Option[i] = new QRadioButton(QString::fromLatin1(kItems[i]), this);
        Option[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        options->addWidget(Option[i]);
    }
    cmdSelect = new QPushButton(QStringLiteral("Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    // Enter on Select opens the checked report, as Space does.
    forms::pressDefaultOnEnter(this);
    const QStringList version = corvane::suiteRelease().split(QLatin1Char('.'));
    QStringList parts;
    for (const QString& p : version)
        parts << QString::number(p.toInt());
    lblVer = new QLabel(QStringLiteral("Version ") + parts.join(QLatin1Char('.')), this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    auto* dataPathCaption = new QLabel(QStringLiteral("Data Path:"), this);
    lblDataPath = new QLabel(this);
    lblDataPath->setObjectName(QStringLiteral("lblDataPath"));
    lblDataPath->setText(s.gMSDE ? QStringLiteral("Server=") + s.gServer + QStringLiteral(" Database=") +
                                       s.gCatalog
                                 : QString());

    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(chkTimingTest, 1, 0);
    grid->addWidget(chkMgAs1, 1, 1);
    grid->addWidget(lblIncidents, 2, 0);
    grid->addWidget(dbcIncidents, 2, 1);
    grid->addLayout(options, 3, 0, 1, 2);
    grid->addWidget(cmdSelect, 4, 0);
    grid->addWidget(lblVer, 5, 0, 1, 2);
    grid->addWidget(dataPathCaption, 6, 0);
    grid->addWidget(lblDataPath, 6, 1);
    move(forms::twipsToPixelsX(100), forms::twipsToPixelsY(100));

    // The incidents, in the order the database gives them, on the viewer's connection.
    adoIncidents->setConnection(s.connection());
    adoIncidents->setCursorLocation(ado::CursorLocation::Client);
    adoIncidents->setCursorType(ado::CursorType::Static);
    adoIncidents->setLockType(ado::LockType::Optimistic);
    adoIncidents->setRecordSource(
        QStringLiteral("SELECT IncidentID, IncidentName, IncidentNumber, StartDate FROM Incidents"));
    adoIncidents->refresh();
    dbcIncidents->setRowSource(adoIncidents->rows());
    dbcIncidents->setListField(QStringLiteral("IncidentName"));
    dbcIncidents->setBoundColumn(QStringLiteral("IncidentID"));
    dbcIncidents->setText(QString());

    chkTimingTest->setChecked(false);
    s.gTiming = false;

    connect(dbcIncidents, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [this] { incidentChosen(); }); });
    connect(chkMgAs1, &QCheckBox::clicked, this,
            [this] { RunAction(m_guard, [this] { manageAllClicked(); }); });
    connect(chkTimingTest, &QCheckBox::clicked, this,
            [this] { RunAction(m_guard, [this] { State().gTiming = chkTimingTest->isChecked(); }); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { RunAction(m_guard, [this] { select(); }); });
}

void Form0::ClearIncident() {
    dbcIncidents->setText(QString());
}

void Form0::incidentChosen() {
    RunState& s = State();
    if (dbcIncidents->selectedRow() < 0) return;
    s.gIncidentID = dbcIncidents->boundText().toInt();
    s.gIncidentNumber = dbcIncidents->columnValue(QStringLiteral("IncidentNumber")).toString();
    const QVariant start = dbcIncidents->columnValue(QStringLiteral("StartDate"));
    s.gIncidentYear = start.isNull() ? QString() : QString::number(start.toDateTime().date().year()).right(2);
}

void Form0::manageAllClicked() {
    RunState& s = State();
    const bool all = chkMgAs1->isChecked();
    s.gManageAll = all;
    lblIncidents->setVisible(!all);
    dbcIncidents->setVisible(!all);
    const bool chosen = dbcIncidents->selectedRow() >= 0 && !dbcIncidents->text().isEmpty();
    if (all)
        s.gIncidentID = chosen ? dbcIncidents->boundText().toInt() : -1;
    else if (chosen)
        s.gIncidentID = dbcIncidents->boundText().toInt();
}

void Form0::select() {
    forms::Hourglass hourglass;
    RunState& s = State();
    for (int i = 0; i < 12; ++i)
        if (Option[i]->isChecked()) {
            s.gReportNumber = kReports[i];
            break;
        }
    if (!s.gManageAll) {
        if (dbcIncidents->text().isEmpty() || dbcIncidents->selectedRow() < 0) {
            forms::msgBox(QStringLiteral("An Incident must be selected"), forms::Buttons::OK,
                          forms::Icon::None, QStringLiteral("Error"));
            return;
        }
        s.gIncidentID = dbcIncidents->boundText().toInt();
    }
    if (s.gReportNumber == 2 || s.gReportNumber == 11) {
        if (s.gManageAll) s.gIncidentID = -1;
        if (GetSQL(0)) ShowReport(true, 1);
        return;
    }
    if (s.gReportNumber != 0) OpenReportForm();
}

void Form0::closeEvent(QCloseEvent* event) {
    // Closing the menu ends the viewer: its connection and every other window go with it.
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    CloseViewerWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    State().gSecurity.CloseDBConn();
    QCoreApplication::quit();
}

void RegisterMenu() {
    RegisterForm(0, []() -> QWidget* {
        if (!g_menu) g_menu = new Form0;
        // The viewer's first window: a user typing on in another program keeps the keyboard there.
        forms::showOpenedByItself(g_menu, false);
        g_menu->ClearIncident();
        return g_menu.data();
    });
}

} // namespace scrivo
