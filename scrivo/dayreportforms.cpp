#include "scrivo/dayreportforms.h"

#include "corvane/dberror.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "scrivo/formkit.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "scrivo/parts.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace scrivo {

namespace {

void noData() {
    forms::msgBox(QStringLiteral("No Data in this Selection. "), forms::Buttons::OK, forms::Icon::Exclamation,
                  QStringLiteral("Information"));
}

// The run's rows go when the report has read them, also when it could not be made.
class RunRows {
public:
    explicit RunRows(qint32 run)
        : m_run(run) {}
    ~RunRows() {
        try {
            DeleteDayRecords(State().connection(), m_run);
        } catch (const std::exception&) {
            // Left under their own run number, which no other run reads.
        }
    }

private:
    qint32 m_run;
};

} // namespace

DayReportForm::DayReportForm(const QString& name, const QString& caption, const QString& heading,
                             const QString& requestCaption)
    : m_guard(this, [this](forms::WindowState& s) { s.hold(m_requestFilter); }) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);

    QLabel* title = Heading(this, heading, 14.25);

    adoRequestNum = new forms::DataControl(this);
    adoRequestNum->setObjectName(QStringLiteral("adoRequestNum"));
    adoRequestNum->hide();
    adoPerson = new forms::DataControl(this);
    adoPerson->setObjectName(QStringLiteral("adoPerson"));
    adoPerson->hide();
    dbcRequestNum = new forms::DataCombo(this);
    dbcRequestNum->setObjectName(QStringLiteral("dbcRequestNum"));
    dbcPerson = new forms::DataCombo(this);
    dbcPerson->setObjectName(QStringLiteral("dbcPerson"));

    ReqNumOption = OptionButton(this, "ReqNumOption", requestCaption);
    PersonnelOption = OptionButton(this, "PersonnelOption", QStringLiteral("Select a Specific Person"));
    AllOption = OptionButton(this, "AllOption", QStringLiteral("Select all Personnel"));
    auto* choice = new QButtonGroup(this);
    for (QRadioButton* b : {ReqNumOption, PersonnelOption, AllOption})
        choice->addButton(b);

    StartDay = new forms::DatePicker(this);
    StartDay->setObjectName(QStringLiteral("StartDay"));
    EndDate = new forms::DatePicker(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    StartDay->setValue(QDate::currentDate());
    EndDate->setValue(QDate::currentDate());

    auto* sortFrame = new QGroupBox(QStringLiteral("Sort by:"), this);
    ReqNumSort = OptionButton(sortFrame, "ReqNumSort", QStringLiteral("Request #"));
    PersonSort = OptionButton(sortFrame, "PersonSort", QStringLiteral("Person"));
    TotalSort = OptionButton(sortFrame, "TotalSort", QStringLiteral("Total"));
    TotalSort->setChecked(true);
    auto* sortLayout = new QVBoxLayout(sortFrame);
    for (QRadioButton* b : {ReqNumSort, PersonSort, TotalSort})
        sortLayout->addWidget(b);

    RunButton = new QPushButton(QStringLiteral("Run Report"), this);
    RunButton->setObjectName(QStringLiteral("RunButton"));
    RunButton->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Request Number"), this), 1, 0);
    grid->addWidget(dbcRequestNum, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Person"), this), 2, 0);
    grid->addWidget(dbcPerson, 2, 1);
    auto* options = new QVBoxLayout;
    for (QRadioButton* b : {ReqNumOption, PersonnelOption, AllOption})
        options->addWidget(b);
    grid->addLayout(options, 3, 0, 1, 2);
    grid->addWidget(sortFrame, 1, 2, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Start Date"), this), 4, 0);
    grid->addWidget(StartDay, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("End Date"), this), 5, 0);
    grid->addWidget(EndDate, 5, 1);
    m_extra = new QGridLayout;
    grid->addLayout(m_extra, 6, 0, 1, 2);
    grid->addWidget(RunButton, 7, 2);

    State().gPersonID = 0;
    loadLists();

    connect(dbcRequestNum, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [this] { requestChosen(); }); });
    connect(dbcPerson, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [this] { personChosen(); }); });
    connect(AllOption, &QRadioButton::clicked, this, [this] { RunAction(m_guard, [this] { allChosen(); }); });
    connect(RunButton, &QPushButton::clicked, this, [this] { RunAction(m_guard, [this] { run(); }); });
}

void DayReportForm::showEvent(QShowEvent* event) {
    // Tab runs down the left-hand boxes, a window's own ones below the dates too, before the
    // sort options and Run at the right (the own boxes are made after them).
    std::vector<QWidget*> chain{EndDate};
    for (int i = 0; i < m_extra->count(); ++i)
        if (QWidget* w = m_extra->itemAt(i)->widget(); w && w->focusPolicy() & Qt::TabFocus)
            chain.push_back(w);
    for (QWidget* w : {static_cast<QWidget*>(ReqNumSort), static_cast<QWidget*>(PersonSort),
                       static_cast<QWidget*>(TotalSort), static_cast<QWidget*>(RunButton)})
        chain.push_back(w);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    QWidget::showEvent(event);
}

void DayReportForm::loadLists() {
    const QString persons =
        QStringLiteral("SELECT LastName || ', ' || FirstName AS strName, PersonID FROM Persons "
                       "WHERE ResourceID IN (SELECT ResourceID FROM Resources%1) "
                       "ORDER BY LastName, FirstName, PersonID");
    const QString requests =
        QStringLiteral("SELECT DISTINCT RequestNumber, dbo.f_SortRequestNumber(RequestNumber) AS reqnum, "
                       "Left(RequestNumber, 1) AS reqcat FROM Resources WHERE RequestNumber IS NOT NULL%1 "
                       "ORDER BY reqcat, reqnum, RequestNumber");
    FillList(adoPerson, dbcPerson, persons.arg(IncidentWhere(QStringLiteral("IncidentID"))), IncidentParams(),
             QStringLiteral("strName"), QStringLiteral("PersonID"));
    FillList(adoRequestNum, dbcRequestNum,
             requests.arg(IncidentWhere(QStringLiteral("IncidentID"), QStringLiteral(" AND "))),
             IncidentParams(), QStringLiteral("RequestNumber"), QStringLiteral("RequestNumber"));
}

void DayReportForm::requestChosen() {
    if (dbcRequestNum->text().isEmpty()) return;
    m_requestFilter = dbcRequestNum->text().toUpper();
    ReqNumOption->setChecked(true);
    dbcPerson->setText(QString());
}

void DayReportForm::personChosen() {
    if (dbcPerson->text().isEmpty() || dbcPerson->selectedRow() < 0) return;
    State().gPersonID = dbcPerson->boundText().toInt();
    PersonnelOption->setChecked(true);
    dbcRequestNum->setText(QString());
}

void DayReportForm::allChosen() {
    if (!AllOption->isChecked()) return;
    dbcRequestNum->setText(QString());
    dbcPerson->setText(QString());
}

PersonSelection DayReportForm::Selection() const {
    PersonSelection sel;
    sel.requestOption = ReqNumOption->isChecked();
    sel.requestPrefix = m_requestFilter;
    sel.personOption = PersonnelOption->isChecked();
    sel.personID = State().gPersonID;
    return sel;
}

QString DayReportForm::SortCode() const {
    if (ReqNumSort->isChecked()) return QStringLiteral("R");
    if (PersonSort->isChecked()) return QStringLiteral("P");
    return QStringLiteral("T");
}

void DayReportForm::run() {
    forms::Hourglass hourglass;
    RunState& s = State();
    s.gEndDate = EndDate->value().toDate();
    s.gStartDate = StartDay->value().toDate();
    std::vector<DayRecord> rows;
    if (!computeRows(rows)) return;
    const qint32 run = WriteDayRecords(s.connection(), rows);
    RunRows drop(run);
    if (rows.empty()) {
        nobody();
        return;
    }
    if (s.gManageAll) s.gIncidentID = -1;
    s.gReportRun = run;
    s.gSortCode = SortCode();
    if (GetSQL(0)) ShowReport(true, 1);
}

Form1::Form1()
    : DayReportForm(QStringLiteral("Form1"), QStringLiteral("Work/Rest Ratio Report"),
                    QStringLiteral("Work/Rest Ratio\n"),
                    QStringLiteral("Select a Specific or Partial  Request Number")) {
    State().gReportNumber = 1;
}

bool Form1::computeRows(std::vector<DayRecord>& rows) {
    const RunState& s = State();
    const std::vector<PersonDay> days = ReadPersonDays(s, Selection(), s.gStartDate, s.gEndDate);
    if (days.empty()) {
        noData();
        return false;
    }
    rows = WorkRestDays(days);
    State().gReportNumber = 1;
    return true;
}

void Form1::nobody() {
    forms::msgBox(QStringLiteral("Nobody for your selection has 16 in 24 or 32 in 48."), forms::Buttons::OK,
                  forms::Icon::Information, ProgramTitle() + QStringLiteral(":Work/Rest Info"));
}

Form5::Form5()
    : DayReportForm(QStringLiteral("Form5"), QStringLiteral("Shifts in Excess of Standard Hours Report"),
                    QStringLiteral("Shifts in Excess of Standard Hours Report"),
                    QStringLiteral("Select a Specific or Partial Request Number")) {
    ExcessHrs = new QLineEdit(this);
    ExcessHrs->setObjectName(QStringLiteral("ExcessHrs"));
    extraRows()->addWidget(new QLabel(QStringLiteral("Excess Hours"), this), 0, 0);
    extraRows()->addWidget(ExcessHrs, 0, 1);
    connect(ExcessHrs, &QLineEdit::textEdited, this, [this](const QString& text) { standardEdited(text); });
}

void Form5::standardEdited(const QString& text) {
    if (text.isEmpty()) return;
    // The leading number of the text: "8.5 h" gives 8.5.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = leading.match(text);
    const double value = m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
    if (value != 0) {
        State().gMinExcessHours = value;
        return;
    }
    forms::msgBox(QStringLiteral("Excess Hrs must be Numeric. "), forms::Buttons::OK,
                  forms::Icon::Exclamation, QStringLiteral("Information"));
}

bool Form5::computeRows(std::vector<DayRecord>& rows) {
    const RunState& s = State();
    const std::vector<PostedTime> postings = ReadPostings(s, Selection(), s.gStartDate, s.gEndDate);
    if (postings.empty()) {
        noData();
        return false;
    }
    rows = ExcessShifts(postings, s.gMinExcessHours);
    State().gReportNumber = 5;
    return true;
}

void Form5::nobody() {
    forms::msgBox(QStringLiteral("Nobody for your selection has Excess Hours."), forms::Buttons::OK,
                  forms::Icon::Information, ProgramTitle() + QStringLiteral(":Excess Hours Info"));
}

void RegisterDayReportForms() {
    RegisterForm(1, SingleWindow<Form1>());
    RegisterForm(5, SingleWindow<Form5>());
}

} // namespace scrivo
