#include "scrivo/paramforms.h"

#include "platform/forms/datacontrol.h"
#include "platform/forms/lists.h"
#include "platform/forms/screen.h"
#include "platform/forms/twips.h"
#include "scrivo/formkit.h"
#include "scrivo/guard.h"
#include "scrivo/parts.h"
#include "scrivo/runstate.h"
#include "scrivo/startup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>

namespace scrivo {

namespace {

void setUp(QWidget* w, const char* name, const QString& caption, int widthTwips, int heightTwips) {
    w->setObjectName(QString::fromLatin1(name));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(caption);
    // Wide enough for the title bar to show the report's name whole.
    w->resize(std::max(forms::twipsToPixelsX(widthTwips), forms::titleBarWidth(caption)),
              forms::twipsToPixelsY(heightTwips));
}

template <typename T> T* named(QWidget* parent, const QString& name) {
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

forms::DataControl* hiddenControl(QWidget* parent, const QString& name) {
    auto* c = named<forms::DataControl>(parent, name);
    c->hide();
    return c;
}

QPushButton* runButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("Run Report"), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDefault(true);
    return b;
}

const QString kPersons =
    QStringLiteral("SELECT LastName || ', ' || FirstName AS strName, PersonID FROM Persons "
                   "WHERE ResourceID IN (SELECT ResourceID FROM Resources%1) "
                   "ORDER BY LastName, FirstName, PersonID");

void fillPersons(forms::DataControl* control, forms::DataCombo* list) {
    FillList(control, list, kPersons.arg(IncidentWhere(QStringLiteral("IncidentID"))), IncidentParams(),
             QStringLiteral("strName"), QStringLiteral("PersonID"));
}

void fillContractors(forms::DataControl* control, forms::DataCombo* list) {
    FillList(control, list,
             QStringLiteral("SELECT ContractorName, ContractorID, IncidentID FROM Contractor") +
                 IncidentWhere(QStringLiteral("IncidentID")) +
                 QStringLiteral(" ORDER BY ContractorName, ContractorID"),
             IncidentParams(), QStringLiteral("ContractorName"), QStringLiteral("ContractorID"));
}

qint32 chosenID(forms::DataCombo* list) {
    return list->boundText().toInt();
}

bool hasChoice(forms::DataCombo* list) {
    return !list->text().isEmpty() && list->selectedRow() >= 0;
}

} // namespace

Form3::Form3() {
    setUp(this, "Form3", QStringLiteral("Summarization of Hours Report"), 5730, 4065);
    adoPerson = hiddenControl(this, QStringLiteral("adoPerson"));
    dbcPerson = named<forms::DataCombo>(this, QStringLiteral("dbcPerson"));
    AllOption = OptionButton(this, "AllOption", QStringLiteral("Select all Personnel"));
    PersonnelOption = OptionButton(this, "PersonnelOption", QStringLiteral("Select a Specific Person"));
    AllOption->setChecked(true);
    RunButton = runButton(this, "RunButton");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Heading(this, QStringLiteral("Summarization of Hours Worked"), 14.25), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Select Person:"), this), 1, 0);
    grid->addWidget(dbcPerson, 1, 1);
    grid->addWidget(AllOption, 2, 0, 1, 2);
    grid->addWidget(PersonnelOption, 3, 0, 1, 2);
    grid->addWidget(RunButton, 4, 1);
    fillPersons(adoPerson, dbcPerson);
    connect(dbcPerson, &forms::DataCombo::itemChange, this, [this] {
        RunAction(m_guard, [this] {
            if (!hasChoice(dbcPerson)) return;
            State().gPersonID = chosenID(dbcPerson);
            PersonnelOption->setChecked(true);
        });
    });
    connect(AllOption, &QRadioButton::clicked, this, [this] {
        RunAction(m_guard, [this] {
            dbcPerson->setText(QString());
            State().gPersonID = 0;
        });
    });
    connect(RunButton, &QPushButton::clicked, this, [this] { RunAction(m_guard, [] { RunReport(3); }); });
}

Form4::Form4() {
    setUp(this, "Form4", QStringLiteral("Payment Summary of Equipment Usage Report"), 5295, 3555);
    adoContractor = hiddenControl(this, QStringLiteral("adoContractor"));
    dbcContractor = named<forms::DataCombo>(this, QStringLiteral("dbcContractor"));
    AllOption = OptionButton(this, "AllOption", QStringLiteral("Select all Contractors"));
    ContractorOption = OptionButton(this, "ContractorOption", QStringLiteral("Select a Specific Contractor"));
    AllOption->hide();
    ContractorOption->hide();
    RunButton = runButton(this, "RunButton");
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        Heading(this, QStringLiteral("Payment Summary of Equipment \nUsage by Contractor"), 14.25), 0, 0, 1,
        2);
    grid->addWidget(dbcContractor, 1, 0, 1, 2);
    grid->addWidget(RunButton, 2, 1);
    fillContractors(adoContractor, dbcContractor);
    // The window opens on all contractors, whatever another window chose before.
    State().gContractorID = 0;
    connect(dbcContractor, &forms::DataCombo::itemChange, this, [this] {
        RunAction(m_guard, [this] {
            if (!hasChoice(dbcContractor)) return;
            State().gContractorID = chosenID(dbcContractor);
            ContractorOption->setChecked(true);
        });
    });
    // An emptied box is all contractors again.
    connect(dbcContractor, &QComboBox::currentTextChanged, this, [](const QString& text) {
        if (text.isEmpty()) State().gContractorID = 0;
    });
    connect(AllOption, &QRadioButton::clicked, this, [this] {
        RunAction(m_guard, [this] {
            dbcContractor->setText(QString());
            State().gContractorID = 0;
            ContractorOption->setChecked(false);
        });
    });
    connect(RunButton, &QPushButton::clicked, this, [this] { RunAction(m_guard, [] { RunReport(4); }); });
}

Form9::Form9() {
    setUp(this, "Form9", QStringLiteral("Commissary Authorization"), 6420, 5790);
    State().gPersonID = 0;
    State().gResourceID = 0;
    AdoRequestNum = hiddenControl(this, QStringLiteral("AdoRequestNum"));
    AdoCrewName = hiddenControl(this, QStringLiteral("AdoCrewName"));
    AdoPerson = hiddenControl(this, QStringLiteral("AdoPerson"));
    dbcRequestNum = named<forms::DataCombo>(this, QStringLiteral("dbcRequestNum"));
    dbcCrewName = named<forms::DataCombo>(this, QStringLiteral("dbcCrewName"));
    dbcPerson = named<forms::DataCombo>(this, QStringLiteral("dbcPerson"));
    ReqNumOption = OptionButton(this, "ReqNumOption", QStringLiteral("Select a Specific Request Number"));
    CrewOption = OptionButton(this, "CrewOption", QStringLiteral("Select a Specific Crew"));
    PersonnelOption = OptionButton(this, "PersonnelOption", QStringLiteral("Select a Specific Person"));
    // They only show which choice is in force.
    for (QRadioButton* b : {ReqNumOption, CrewOption, PersonnelOption})
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
    RunButton = runButton(this, "RunButton");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Heading(this, QStringLiteral("Emergency FireFighter Commissary Authorization"), 12), 0, 0,
                    1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Request Number:"), this), 1, 0);
    grid->addWidget(dbcRequestNum, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Crew Name:"), this), 2, 0);
    grid->addWidget(dbcCrewName, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Person:"), this), 3, 0);
    grid->addWidget(dbcPerson, 3, 1);
    grid->addWidget(ReqNumOption, 4, 0, 1, 2);
    grid->addWidget(CrewOption, 5, 0, 1, 2);
    grid->addWidget(PersonnelOption, 6, 0, 1, 2);
    grid->addWidget(RunButton, 7, 1);

    fillPersons(AdoPerson, dbcPerson);
    FillList(AdoCrewName, dbcCrewName,
             QStringLiteral("SELECT Name, ResourceID FROM Resources WHERE Collection = 1") +
                 IncidentWhere(QStringLiteral("IncidentID"), QStringLiteral(" AND ")) +
                 QStringLiteral(" ORDER BY Name, ResourceID"),
             IncidentParams(), QStringLiteral("Name"), QStringLiteral("ResourceID"));
    FillList(
        AdoRequestNum, dbcRequestNum,
        QStringLiteral("SELECT RequestNumber, ResourceID, dbo.f_SortRequestNumber(RequestNumber) AS reqnum, "
                       "Left(RequestNumber, 1) AS reqcat FROM Resources WHERE RequestNumber IS NOT NULL") +
            IncidentWhere(QStringLiteral("IncidentID"), QStringLiteral(" AND ")) +
            QStringLiteral(" ORDER BY reqcat, reqnum, ResourceID"),
        IncidentParams(), QStringLiteral("RequestNumber"), QStringLiteral("ResourceID"));
    for (const auto& [list, option] :
         {std::pair{dbcPerson, PersonnelOption}, std::pair{dbcRequestNum, ReqNumOption},
          std::pair{dbcCrewName, CrewOption}})
        connect(list, &forms::DataCombo::itemChange, this,
                [this, list, option] { RunAction(m_guard, [&] { chosen(list, option); }); });
    connect(RunButton, &QPushButton::clicked, this, [this] {
        RunAction(m_guard, [] {
            if (State().gManageAll) State().gIncidentID = -1;
            RunReport(9);
        });
    });
}

void Form9::chosen(forms::DataCombo* list, QRadioButton* option) {
    if (!hasChoice(list)) return;
    RunState& s = State();
    if (list == dbcPerson) {
        s.gPersonID = chosenID(list);
        s.gResourceID = 0;
    } else {
        s.gResourceID = chosenID(list);
        s.gPersonID = 0;
    }
    option->setChecked(true);
    for (forms::DataCombo* other : {dbcRequestNum, dbcCrewName, dbcPerson})
        if (other != list) other->setText(QString());
}

Form10::Form10() {
    setUp(this, "Form10", QStringLiteral("Contractor Debits"), 5295, 3555);
    adoContractors = hiddenControl(this, QStringLiteral("adoContractors"));
    dbcContractors = named<forms::DataCombo>(this, QStringLiteral("dbcContractors"));
    RunButton = runButton(this, "RunButton");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Heading(this, QStringLiteral("Contractor Debits"), 14.25), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Contractor:"), this), 1, 0);
    grid->addWidget(dbcContractors, 1, 1);
    grid->addWidget(RunButton, 2, 1);
    fillContractors(adoContractors, dbcContractors);
    connect(dbcContractors, &forms::DataCombo::itemChange, this, [this] {
        RunAction(m_guard, [this] {
            if (hasChoice(dbcContractors)) State().gContractorID = chosenID(dbcContractors);
        });
    });
    connect(RunButton, &QPushButton::clicked, this, [this] {
        RunAction(m_guard, [] {
            if (State().gManageAll) State().gIncidentID = -1;
            RunReport(10);
        });
    });
}

Form12::Form12() {
    setUp(this, "Form12", QStringLiteral("Crew Roster"), 5685, 3255);
    const char* const orders[2] = {"ReqCat, ReqNum, Name", "Name, ReqCat, ReqNum"};
    for (int i = 0; i < 2; ++i) {
        adoCrews[i] = hiddenControl(this, QStringLiteral("adoCrews"));
        dbcReqNum[i] = named<forms::DataCombo>(this, QStringLiteral("dbcReqNum(%1)").arg(i));
        // The request-number list in request-number order, the crew list by name.
        FillList(adoCrews[i], dbcReqNum[i],
                 QStringLiteral("SELECT RequestNumber, Name, ResourceID, Left(RequestNumber, 1) AS ReqCat, "
                                "dbo.f_SortRequestNumber(RequestNumber) AS ReqNum FROM Resources "
                                "WHERE Collection = 1") +
                     IncidentWhere(QStringLiteral("IncidentID"), QStringLiteral(" AND ")) +
                     QStringLiteral(" ORDER BY ") + QLatin1String(orders[i]) + QStringLiteral(", ResourceID"),
                 IncidentParams(), i == 0 ? QStringLiteral("RequestNumber") : QStringLiteral("Name"),
                 QStringLiteral("ResourceID"));
        connect(dbcReqNum[i], &forms::DataCombo::itemChange, this,
                [this, i] { RunAction(m_guard, [this, i] { chosen(i); }); });
    }
    cmdPrint = runButton(this, "cmdPrint");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Heading(this, QStringLiteral("Select Crew to View/Print"), 14.25), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Request Number:"), this), 1, 0);
    grid->addWidget(dbcReqNum[0], 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Crew Name:"), this), 2, 0);
    grid->addWidget(dbcReqNum[1], 2, 1);
    grid->addWidget(cmdPrint, 3, 1);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { RunAction(m_guard, [] { RunReport(12); }); });
}

void Form12::chosen(int index) {
    forms::DataCombo* list = dbcReqNum[index];
    if (!hasChoice(list)) return;
    const qint32 resource = chosenID(list);
    State().gResourceID = resource;
    // The other box shows the same crew.
    forms::DataCombo* other = dbcReqNum[1 - index];
    const QSignalBlocker quiet(other);
    other->setBoundText(resource);
}

void RegisterParameterForms() {
    RegisterForm(3, SingleWindow<Form3>());
    RegisterForm(4, SingleWindow<Form4>());
    RegisterForm(9, SingleWindow<Form9>());
    RegisterForm(10, SingleWindow<Form10>());
    RegisterForm(12, SingleWindow<Form12>());
}

} // namespace scrivo
