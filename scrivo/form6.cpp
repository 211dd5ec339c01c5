#include "scrivo/form6.h"

#include "corvane/dberror.h"
#include "corvane/invoices.h"
#include "corvane/stopwatch.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "scrivo/invoiceparts.h"
#include "scrivo/invoicesql.h"
#include "scrivo/invoicewidgets.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace scrivo {

using namespace invoicesql;

namespace {

// The report windows of an earlier run read "tmp", which this run is about to rebuild.
void closeOf288Windows() {
    for (int viewer : {1, 2}) {
        const auto context = ViewerContext(viewer);
        if (context && (context->gReportNumber == 6 || context->gReportNumber == 14))
            CloseViewerWindows(viewer);
    }
}

void exclaim(const QString& text, const QString& title) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Exclamation, title);
}

} // namespace

Form6::Form6(QWidget* parent)
    : QWidget(parent)
    // A pick or run that could not be read leaves the choice the window's next run goes by.
    , m_guard(this, [this](forms::WindowState& s) {
        s.hold(m_requestText);
        s.hold(m_resourceMode);
    }) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("OF-288"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);

    auto* title = new QLabel(QStringLiteral("Emergency Firefighter Time Report"), this);
    title->setObjectName(QStringLiteral("Title"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 0, 0, 1, 3);

    auto* who = new QButtonGroup(this);
    ReqNumOption = InvoiceOption(this, QStringLiteral("ReqNumOption"),
                                 QStringLiteral("Select a Specific Request Number"));
    CrewOption = InvoiceOption(this, QStringLiteral("CrewOption"), QStringLiteral("Select a Specific Crew"));
    PersonnelOption =
        InvoiceOption(this, QStringLiteral("PersonnelOption"), QStringLiteral("Select a Specific Person"));
    AllOption = InvoiceOption(this, QStringLiteral("AllOption"), QStringLiteral("Select all Personnel"));
    dbcRequestNums = forms::named(new forms::DataCombo(this), QStringLiteral("dbcRequestNums"));
    dbcCrewNames = forms::named(new forms::DataCombo(this), QStringLiteral("dbcCrewNames"));
    dbcPersons = forms::named(new forms::DataCombo(this), QStringLiteral("dbcPersons"));
    const struct {
        QRadioButton* option;
        forms::DataCombo* combo;
        const char* label;
    } rows[] = {{ReqNumOption, dbcRequestNums, "Request Number:"},
                {CrewOption, dbcCrewNames, "Crew Name:"},
                {PersonnelOption, dbcPersons, "Person:"}};
    int row = 1;
    for (const auto& r : rows) {
        who->addButton(r.option);
        layout->addWidget(r.option, row, 0);
        layout->addWidget(new QLabel(QString::fromLatin1(r.label), this), row, 1);
        layout->addWidget(r.combo, row, 2);
        ++row;
    }
    who->addButton(AllOption);
    layout->addWidget(AllOption, row++, 0);

    dtpEndDate = forms::named(new forms::DatePicker(this), QStringLiteral("dtpEndDate"));
    dtpEndDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    layout->addWidget(new QLabel(QStringLiteral("Last Date Included on Invoice:"), this), row, 1);
    layout->addWidget(dtpEndDate, row++, 2);

    auto* fraPrintOptions =
        forms::named(new QGroupBox(QStringLiteral("Print Options"), this), "fraPrintOptions");
    auto* printLayout = new QVBoxLayout(fraPrintOptions);
    const char* captions[] = {nullptr, "Preview/Print DRAFT Invoice", "Preview/Print ORIGINAL Invoice",
                              "Preview/Print DUPLICATE ORIGINAL Invoice(s)"};
    for (int i = 1; i <= 3; ++i) {
        optPrint[i] = InvoiceOption(fraPrintOptions, forms::arrayName(QStringLiteral("optPrint"), i),
                                    QString::fromLatin1(captions[i]));
        printLayout->addWidget(optPrint[i]);
        connect(optPrint[i], &QRadioButton::clicked, this,
                [this, i] { RunAction(m_guard, [&] { optPrint_Click(i); }); });
    }
    cbFinalFlag =
        forms::named(new QCheckBox(QStringLiteral("Final Invoice"), fraPrintOptions), "cbFinalFlag");
    printLayout->addWidget(cbFinalFlag);
    layout->addWidget(fraPrintOptions, row, 0, 1, 2);

    lblDefPrinter =
        forms::named(new QLabel(QStringLiteral("This will print to your windows default Printer."), this),
                     "lblDefPrinter");
    lblDefPrinter->setFrameShape(QFrame::Box);
    lblDefPrinter->setAlignment(Qt::AlignCenter);
    lblDefPrinter->setStyleSheet(QStringLiteral("background-color: #ffffc0; font-weight: bold"));
    lblDefPrinter->hide();
    layout->addWidget(lblDefPrinter, row++, 2);

    tdblInvoices = forms::named(new forms::DataList(this), QStringLiteral("tdblInvoices"));
    tdblInvoices->hide();
    KeepRoomWhenHidden(lblDefPrinter);
    KeepRoomWhenHidden(tdblInvoices);
    AddInvoiceColumns(tdblInvoices);
    layout->addWidget(tdblInvoices, row++, 0, 1, 3);

    cmdReset = forms::named(
        new QPushButton(QStringLiteral("Delete Last Invoice For Selected Resource"), this), "cmdReset");
    RunButton[0] = forms::named(new QPushButton(QStringLiteral("Preview/Print Invoice"), this),
                                QStringLiteral("RunButton"), 0);
    RunButton[1] = forms::named(new QPushButton(QStringLiteral("Send Invoice Directly to Printer"), this),
                                QStringLiteral("RunButton"), 1);
    RunButton[1]->setDefault(true);
    forms::pressDefaultOnEnter(this);
    CloseOnEscape(this);
    layout->addWidget(cmdReset, row, 0);
    layout->addWidget(RunButton[0], row, 1);
    layout->addWidget(RunButton[1], row, 2);

    adoRequestNum = forms::named(new forms::DataControl(this), QStringLiteral("adoRequestNum"));
    adoCrewName = forms::named(new forms::DataControl(this), QStringLiteral("adoCrewName"));
    adoPerson = forms::named(new forms::DataControl(this), QStringLiteral("adoPerson"));
    adoInvoices = forms::named(new forms::DataControl(this), QStringLiteral("adoInvoices"));
    for (forms::DataControl* c : {adoRequestNum, adoCrewName, adoPerson, adoInvoices})
        c->hide();

    connect(dbcRequestNums, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcRequestNums_ItemChange(); }); });
    connect(dbcCrewNames, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcCrewNames_ItemChange(); }); });
    connect(dbcPersons, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcPersons_ItemChange(); }); });
    connect(AllOption, &QRadioButton::clicked, this,
            [this] { RunAction(m_guard, [&] { AllOption_Click(); }); });
    connect(tdblInvoices, &forms::DataList::itemChange, this, [this] { tdblInvoices_RowChange(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { RunAction(m_guard, [&] { cmdReset_Click(); }); });
    for (int i = 0; i < 2; ++i)
        connect(RunButton[i], &QPushButton::clicked, this,
                [this, i] { RunAction(m_guard, [&] { RunButton_Click(i); }); });

    RunAction([&] { load(); });
}

void Form6::load() {
    RunState& s = State();
    s.gPersonID = 0;
    s.gResourceID = 0;
    m_requestText.clear();
    // What needs no server first: a window whose lists could not be read still has its print
    // kind and date.
    optPrint[1]->setChecked(true);
    optPrint_Click(1);
    dtpEndDate->setValue(QDate::currentDate());
    s.gPrintMode = 1;
    s.gInvoiceID = 0;
    tdblInvoices->hide();
    const QString incident = s.gManageAll ? QString() : QStringLiteral(" WHERE IncidentID = ?");
    const QVariantList params = s.gManageAll ? QVariantList() : QVariantList{s.gIncidentID};
    m_reads = new forms::OpeningReads(this);
    m_reads->add(
        [this, incident, params] {
            FillCombo(adoRequestNum, dbcRequestNums,
                      QStringLiteral("SELECT DISTINCT RequestNumber, ResourceID, "
                                     "dbo.f_SortRequestNumber(RequestNumber) AS SortKey, Left(RequestNumber, "
                                     "1) AS Category FROM Resources") +
                          incident + QStringLiteral(" ORDER BY Category, SortKey, ResourceID"),
                      params, QStringLiteral("RequestNumber"), QStringLiteral("ResourceID"));
        },
        dbcRequestNums);
    m_reads->add(
        [this, params] {
            FillCombo(adoCrewName, dbcCrewNames,
                      QStringLiteral("SELECT Name, ResourceID FROM Resources WHERE Collection = 1") +
                          (State().gManageAll ? QString() : QStringLiteral(" AND IncidentID = ?")) +
                          QStringLiteral(" ORDER BY Name, ResourceID"),
                      params, QStringLiteral("Name"), QStringLiteral("ResourceID"));
        },
        dbcCrewNames);
    m_reads->add(
        [this, params] {
            FillCombo(adoPerson, dbcPersons,
                      QStringLiteral("SELECT P.LastName || ', ' || P.FirstName AS strName, P.PersonID FROM "
                                     "Persons P INNER JOIN Resources R ON P.ResourceID = R.ResourceID") +
                          (State().gManageAll ? QString() : QStringLiteral(" WHERE R.IncidentID = ?")) +
                          QStringLiteral(" ORDER BY P.LastName, P.FirstName, P.PersonID"),
                      params, QStringLiteral("strName"), QStringLiteral("PersonID"));
        },
        dbcPersons);
    // The selection the time-recording program passed, once the lists are there to show it.
    m_reads->add([this] { preselect(); });
    m_reads->read();
}

void Form6::preselect() {
    RunState& s = State();
    const QString selected = s.gSelectedID.trimmed();
    if (selected.isEmpty() || selected == QLatin1String("0")) return;
    bool ok = false;
    const qint32 id = selected.mid(1).toInt(&ok);
    if (!ok) return;
    if (selected.startsWith(QLatin1Char('P'), Qt::CaseInsensitive)) {
        const QVariant name = Scalar(
            QStringLiteral("SELECT LastName || ', ' || FirstName FROM Persons WHERE PersonID = ?"), {id});
        if (name.isNull()) return;
        dbcPersons->setText(name.toString());
        s.gPersonID = id;
        PersonnelOption->setChecked(true);
        setDefaultEndDate(id, false);
        return;
    }
    s.gResourceID = id;
    const ado::RecordsetPtr r =
        Rows(QStringLiteral("SELECT Name, RequestNumber FROM Resources WHERE ResourceID = ?"), {id});
    if (r->Eof()) return;
    CrewOption->setChecked(true);
    dbcRequestNums->setText(r->Value(1).toString());
    dbcCrewNames->setText(r->Value(0).toString());
    m_resourceMode = true;
    setDefaultEndDate(id, true);
}

Of288Selection Form6::selection() const {
    const RunState& s = State();
    if (s.gResourceID != 0 &&
        (CrewOption->isChecked() || (ReqNumOption->isChecked() && !m_requestText.isEmpty())))
        return {Of288Selection::Kind::Resource, s.gResourceID};
    if (s.gPersonID != 0 && PersonnelOption->isChecked()) return {Of288Selection::Kind::Person, s.gPersonID};
    return {Of288Selection::Kind::All, 0};
}

QVariant Form6::defaultEndDate(qint32 key, bool resource) const {
    if (key == 0) return dtpEndDate->value();
    const QVariant last =
        resource
            ? Scalar(QStringLiteral("SELECT MAX(PP.ActivityDT) FROM PersonsPost PP INNER JOIN Persons P ON "
                                    "PP.PersonID = P.PersonID WHERE P.ResourceID = ?"),
                     {key})
            : Scalar(QStringLiteral("SELECT MAX(ActivityDT) FROM PersonsPost WHERE PersonID = ?"), {key});
    return last.isNull() ? QVariant(QDate::currentDate()) : QVariant(Day(last));
}

void Form6::setDefaultEndDate(qint32 key, bool resource) {
    dtpEndDate->setValue(defaultEndDate(key, resource));
}

void Form6::setDraft() {
    optPrint[1]->setChecked(true);
    optPrint_Click(1);
}

void Form6::dbcRequestNums_ItemChange() {
    if (dbcRequestNums->text().isEmpty()) return;
    m_requestText = dbcRequestNums->text();
    chooseResource(dbcRequestNums, ReqNumOption, dbcCrewNames);
}

void Form6::dbcCrewNames_ItemChange() {
    if (dbcCrewNames->text().isEmpty()) return;
    chooseResource(dbcCrewNames, CrewOption, dbcRequestNums);
}

// A resource chosen by request number or by crew name: the other two lists are emptied.
// The pick's end date is read before anything changes: a read that fails leaves the window
// choosing what it chose before.
void Form6::chooseResource(forms::DataCombo* chosen, QRadioButton* option, forms::DataCombo* other) {
    RunState& s = State();
    const qint32 resource = chosen->boundText().toInt();
    const QVariant end = defaultEndDate(resource, true);
    s.gResourceID = resource;
    option->setChecked(true);
    other->setText(QString());
    dbcPersons->setText(QString());
    s.gPersonID = 0;
    tdblInvoices->hide();
    m_resourceMode = true;
    dtpEndDate->setValue(end);
    setDraft();
}

void Form6::dbcPersons_ItemChange() {
    if (dbcPersons->text().isEmpty()) return;
    RunState& s = State();
    const qint32 person = dbcPersons->boundText().toInt();
    const QVariant end = defaultEndDate(person, false);
    s.gPersonID = person;
    PersonnelOption->setChecked(true);
    dbcRequestNums->setText(QString());
    dbcCrewNames->setText(QString());
    s.gResourceID = 0;
    m_resourceMode = false;
    dtpEndDate->setValue(end);
    setDraft();
}

void Form6::AllOption_Click() {
    dbcRequestNums->setText(QString());
    dbcCrewNames->setText(QString());
    dbcPersons->setText(QString());
    State().gPersonID = 0;
    State().gResourceID = 0;
}

void Form6::optPrint_Click(int index) {
    State().gPrintMode = index;
    if (index == 1) {
        tdblInvoices->hide();
        lblDefPrinter->hide();
    } else if (index == 2) {
        tdblInvoices->hide();
        lblDefPrinter->show();
    } else {
        getInvoices(false);
        tdblInvoices->setVisible(!m_resourceMode);
        lblDefPrinter->show();
    }
}

void Form6::getInvoices(bool clear) {
    const RunState& s = State();
    if (s.gPersonID == 0 || !PersonnelOption->isChecked()) return;
    FillList(adoInvoices, tdblInvoices,
             QStringLiteral("SELECT PI.PersonsInvoiceID, CAST(? AS text) || '-' || CAST(? AS text) || '-' || "
                            "lpad(PI.PersonID::text, 6, '0') || PI.InvoiceSuffix AS \"Invoice Number\", "
                            "PI.FirstDate AS \"First Date\", PI.LastDate AS \"Last Date\", PI.Amount "
                            "FROM PersonsInvoices PI WHERE PI.PersonID = ? AND ") +
                 corvane::LiveInvoice(QStringLiteral("PI")) +
                 (clear ? QStringLiteral(" AND FALSE") : QString()) +
                 QStringLiteral(" ORDER BY PI.FirstDate"),
             {s.gIncidentYear, s.gIncidentNumber, s.gPersonID}, QStringLiteral("PersonsInvoiceID"));
    tdblInvoices_RowChange();
}

void Form6::tdblInvoices_RowChange() {
    const QVariant id = tdblInvoices->boundText();
    State().gInvoiceID = id.isNull() ? 0 : id.toInt();
}

void Form6::cmdReset_Click() {
    forms::Hourglass hourglass;
    withdraw();
}

void Form6::withdraw() {
    RunState& s = State();
    const bool crew = m_resourceMode;
    if (!HasInvoices(crew ? s.gResourceID : 0, crew ? 0 : s.gPersonID)) {
        forms::setHourglass(false);
        exclaim(QStringLiteral("No Invoices to Delete."), QStringLiteral("Delete Invoices"));
        return;
    }
    // What "the last invoice" is while the user is asked; the withdrawal takes only that.
    std::vector<std::pair<qint32, qint32>> asked;
    if (crew) {
        const ado::RecordsetPtr persons =
            Rows(QStringLiteral("SELECT PersonID FROM Persons WHERE ResourceID = ? ORDER BY PersonID"),
                 {s.gResourceID});
        for (; !persons->Eof(); persons->MoveNext())
            asked.emplace_back(persons->Value(0).toInt(), LastLiveInvoice(persons->Value(0).toInt()));
    } else {
        asked.emplace_back(s.gPersonID, LastLiveInvoice(s.gPersonID));
    }
    const QString first =
        crew ? QStringLiteral("This will delete the Last invoice for Each Crew Member. \r\nThe time "
                              "posted for each crew member will not be deleted.")
             : QStringLiteral("This will delete the Last invoice for the selected person. \r\nThe "
                              "time posted for the selected person will not be deleted.");
    const QString second =
        crew ? QStringLiteral("Do you REALLY want to delete the LAST Invoice of EVERY crew member?")
             : QStringLiteral("Do you REALLY want to delete the LAST Invoice of the selected person?");
    if (forms::msgBox(first, forms::Buttons::YesNo, forms::Icon::Exclamation, QStringLiteral("Warning")) !=
        forms::Answer::Yes)
        return;
    if (forms::msgBox(second, forms::Buttons::YesNo, forms::Icon::Exclamation,
                      QStringLiteral("Final Warning!")) != forms::Answer::Yes)
        return;
    const QString reason =
        forms::inputBox(QStringLiteral("You must enter a brief reason for Deleting.\r\nYou must "
                                       "limit your entry to 25 characters and spaces"),
                        QStringLiteral("Delete Reason"));
    if (reason.isEmpty()) {
        exclaim(QStringLiteral("You must enter a reason to delete the Invoice"),
                QStringLiteral("Need an Invoice Reason"));
        return;
    }
    if (reason.size() >= 26) {
        exclaim(crew ? QStringLiteral("You must limit your entry to 25 characters and spaces.")
                     : QStringLiteral("You must limit your entry to 25 characters and spaces"),
                QStringLiteral("Reason to long"));
        return;
    }
    // Every member's withdrawal stands or falls together.
    const ado::ConnectionPtr c = s.connection();
    ado::Transaction tx(c);
    if (!tx.ok()) corvane::raiseDbError(c);
    bool changed = false;
    for (const auto& [person, invoice] : asked) {
        DeleteLastInvoice(person, reason, invoice, changed);
        if (changed) break;
    }
    if (changed) {
        tx.rollback();
        if (!crew) getInvoices(false);
        exclaim(LastInvoiceChangedText(), QStringLiteral("Delete Invoices"));
        return;
    }
    if (!tx.commit()) corvane::raiseDbError(c);
    if (!crew) {
        getInvoices(true);
        tdblInvoices->hide();
        optPrint[3]->setAutoExclusive(false);
        optPrint[3]->setChecked(false);
        optPrint[3]->setAutoExclusive(true);
    }
}

void Form6::RunButton_Click(int index) {
    forms::Hourglass hourglass;
    run(index == 0);
}

void Form6::run(bool preview) {
    RunState& s = State();
    corvane::clsStopWatch watch(QStringLiteral("Timing Results"));
    watch.ScreenEnabled = true;
    if (s.gTiming) watch.StartTimer();
    s.gEndDate = dtpEndDate->value().toDate();
    const Of288Selection sel = selection();
    // A draft lays its persons out a block at a time as its pages need them.
    const bool draft = s.gPrintMode == 1;
    std::vector<Of288Posting> posts;
    if (!draft) posts = s.gPrintMode == 3 ? SelectInvoicedPosts(s, sel) : SelectUninvoicedPosts(s, sel);
    if (draft ? !HasUninvoicedPosts(s, sel) : posts.empty()) {
        forms::setHourglass(false);
        exclaim(QStringLiteral("No Non-Invoiced Data in this Selection. "), QStringLiteral("Information"));
        return;
    }
    if (m_resourceMode) s.gInvoiceID = -1;
    closeOf288Windows();
    if (!draft) {
        LayOutColumns(posts);
        SaveLayout(posts);
        SetFinalColumn(s, sel, cbFinalFlag->isChecked());
    }
    if (s.gManageAll) s.gIncidentID = -1;
    s.gFinalFlag = cbFinalFlag->isChecked() ? QStringLiteral("F") : QStringLiteral("I");
    // The run's queries follow the selection rule, whichever id a picker left behind.
    s.gResourceID = sel.kind == Of288Selection::Kind::Resource ? sel.id : 0;
    s.gPersonID = sel.kind == Of288Selection::Kind::Person ? sel.id : 0;
    if (s.gPrintMode == 1 || s.gPrintMode == 2) {
        s.gInvoiceID = 0;
        s.gOrigRpt = s.gPrintMode == 1 ? QStringLiteral("D") : QStringLiteral("O");
    } else {
        if (s.gInvoiceID == 0) {
            forms::msgBox(QStringLiteral("You must select an invoice to reprint."), forms::Buttons::OK,
                          forms::Icon::Critical, ProgramTitle() + QStringLiteral(":No Invoice"));
            if (s.gTiming) watch.StopTimer();
            return;
        }
        s.gReason =
            AskReason(QStringLiteral("You must enter a brief reason for reprinting.\r\n(examples: Lost, "
                                     "Damaged, Destroyed, Did not Print)\r\nYou must limit your entry to 15 "
                                     "characters and spaces"),
                      QStringLiteral("Reprint Reason"), 15,
                      QStringLiteral("Reprint Reason too long.  Please re-enter."),
                      ProgramTitle() + QStringLiteral(":Error with Reprint Reason"));
        if (s.gReason.isEmpty()) {
            if (s.gTiming) watch.StopTimer();
            return;
        }
        s.gOrigRpt = QStringLiteral("P") + s.gReason;
    }
    if (m_resourceMode || s.gPrintMode != 3)
        BuildPrevInvoices(s, sel);
    else
        BuildPrevInvoice(s);
    s.gPreparedRows = s.gPrintMode == 2 ? Of288PreparedRows(s) : QString();
    s.gReportNumber = 14;
    if (GetSQL(s.gInvoiceID) && (preview || s.gPrintMode == 1)) ShowReport(preview, 2);
    s.gReportNumber = 6;
    bool made = false;
    {
        // Only this run reads in blocks, also when its preparation fails.
        struct Blocks {
            bool& on;
            ~Blocks() { on = false; }
        } blocks{s.gDraftInBlocks = draft};
        made = GetSQL(s.gInvoiceID);
    }
    if (!made) return;
    if (!preview && s.gPrintMode != 1)
        ProcessInvoicePrint(1, false);
    else
        ShowReport(preview, 1);
    if (s.gTiming) watch.StopTimer();
}

void RegisterOf288Form() {
    RegisterForm(6, []() -> QWidget* {
        auto* w = new Form6;
        w->show();
        return w;
    });
}

} // namespace scrivo
