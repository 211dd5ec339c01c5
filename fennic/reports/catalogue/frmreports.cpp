#include "fennic/reports/catalogue/frmreports.h"

#include "fennic/frame/about.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/commondialog.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace fennic {

namespace {

const QString kCaption = QStringLiteral("Fennic Reports");
const QString kKeep = QStringLiteral("KEEP");
const QStringList kSortCategories = {"Accounting", "Agency",   "Contract Agency", "Division",
                                     "Home Unit",  "Incident", "Accrual",         "Section"};
const QStringList kOtherCategories = {"Analysis",      "Acres/NVC",     "Aircraft",     "Cost Share",
                                      "Lookup Tables", "Resource/Kind", "Underutilized"};

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

// What the assignment filter offers for a sort category.
struct FilterSetup {
    QString category, sql, column, blank, entered, selective, label, frame;
    bool codes = true; // offers the blank and has-entry options
};

const std::vector<FilterSetup>& filterSetups() {
    static const std::vector<FilterSetup> setups = {
        {"Accounting",
         "SELECT DISTINCT accountingcode FROM (accountingcodes LEFT JOIN AirDay ON "
         "accountingcodes.AccountingID = "
         "airday.accountingid) LEFT JOIN Daily ON accountingcodes.AccountingID = daily.accountingid",
         "accountingcode", "Resources where Daily/Airday Accounting Code is blank",
         "Resources where Daily/Airday Accounting Code has entry", "Selective Accounting Codes", "Accounting",
         "Select Accounting Codes"},
        {"Agency",
         "SELECT DISTINCT agencycode FROM l_agency WHERE agencycode IN (SELECT agencycode FROM resources) "
         "ORDER BY "
         "agencycode",
         "agencycode", "Resources where Agency is blank", "Resources where Agency has entry",
         "Selective Agencies", "Agency", "Select Agency"},
        {"Contract Agency",
         "SELECT DISTINCT agencycode FROM l_agency WHERE agencycode IN (SELECT contagencycode FROM "
         "resources) ORDER "
         "BY agencycode",
         "agencycode", "Resources where Contract Agency is blank",
         "Resources where Contract Agency has entry", "Selective Contract Agencies", "Contract Agency",
         "Select Contract Agency"},
        {"Division",
         "SELECT DISTINCT division.DivisionCode FROM (division LEFT JOIN AirDay ON division.DivisionID = "
         "AirDay.DivisionID) LEFT JOIN Daily ON division.DivisionID = Daily.DivisionID",
         "divisioncode", "Resources where Daily/Airday Division is blank",
         "Resources where Daily/Airday Division has entry", "Selective Divisions", "Division",
         "Select Divison"},
        {"Home Unit",
         "SELECT DISTINCT homeunitcode FROM l_homeunit WHERE homeunitcode IN (SELECT homeunitcode FROM "
         "resources) "
         "ORDER BY homeunitcode",
         "homeunitcode", "Resources where Home Unit is blank", "Resources where Home Unit has entry",
         "Selective Home Units", "Home Unit", "Select Home Unit"},
        {"Incident",
         "SELECT DISTINCT KGR.kdescription FROM (resources AS R LEFT JOIN l_kind AS K ON R.kindcode = "
         "K.kindcode) "
         "LEFT JOIN l_kindgrouprpt AS KGR ON K.kindlike = KGR.kindluid",
         "kdescription",
         {},
         {},
         "Selective Kinds",
         "Kind",
         "Select Kind",
         false},
        {"Section",
         "SELECT description FROM l_section",
         "description",
         {},
         {},
         "Selective Section",
         "Section",
         "Select Section",
         false},
        {"Accrual",
         "SELECT DISTINCT obligcode FROM l_oblig WHERE obligcode IN (SELECT obligcode FROM resources) ORDER "
         "BY "
         "obligcode",
         "obligcode", "Resources where Accrual is blank", "Resources where Accrual has entry",
         "Selective Accrual", "Accrual", "Select Accrual"},
    };
    return setups;
}

// The runner the options of an other category choose; empty when none.
QString otherRunner(const frmReports& w, const QString& category) {
    const auto first = [](QRadioButton* const* buttons, int n) {
        for (int i = 0; i < n; ++i)
            if (buttons[i]->isChecked()) return i;
        return -1;
    };
    if (category == QLatin1String("Analysis")) {
        if (w.optAnalysis[0]->isChecked()) {
            if (w.optResourceCost[0]->isChecked()) return QStringLiteral("RunResourceCost");
            if (w.optResourceCost[1]->isChecked()) return QStringLiteral("RunMaxRateException");
            return {};
        }
        if (w.optAnalysis[1]->isChecked()) return QStringLiteral("RunAccountability");
        if (w.optAnalysis[2]->isChecked()) return QStringLiteral("RunException");
        return {};
    }
    if (category == QLatin1String("Aircraft")) return QStringLiteral("RunAircraftCumulative");
    const struct {
        const char* category;
        QRadioButton* const* buttons;
        int count;
        QStringList runners;
    } frames[] = {
        {"Acres/NVC", w.optAcres, 4, {"RunNVCSummary", "RunNVCMidLevel", "RunNVCDetail", "RunAcres"}},
        {"Cost Share",
         w.optCost,
         4,
         {"RunCostShareSummary", "RunCostShareByShiftKind", "RunCostShareDetail", "RunCostShareWorksheet"}},
        {"Lookup Tables",
         w.optLookup,
         5,
         {"RunAgencyLookup", "RunIncidentLookup", "RunKindLookup", "RunRatesLookup", "RunKindGroupLookup"}},
        {"Resource/Kind", w.optKind, 2, {"RunKindCost", "RunKindCostOH"}},
    };
    for (const auto& f : frames) {
        if (category != QLatin1String(f.category)) continue;
        const int i = first(f.buttons, f.count);
        return i < 0 ? QString() : f.runners[i];
    }
    return {};
}

QRadioButton* radio(const QString& caption, const QString& name, int index, QWidget* parent) {
    return forms::named(new QRadioButton(caption, parent), name, index);
}

} // namespace

frmReports::frmReports(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmReports"));
    forms::setTag(this, QStringLiteral("Reports"));
    setWindowTitle(kCaption);
    build();
    load();
}

void frmReports::build() {
    auto* top = new QVBoxLayout(this);
    lblPrinter = forms::named(new QLabel(this), QStringLiteral("lblPrinter"));
    lblPrinter->setFrameShape(QFrame::Box);
    top->addWidget(lblPrinter);
    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);

    // Left: the two groups and the categories of the chosen group.
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Categories"), this));
    lstCategories = forms::named(new QListWidget(this), QStringLiteral("lstCategories"));
    lstCategories->setMaximumHeight(50);
    lstReports = forms::named(new QListWidget(this), QStringLiteral("lstReports"));
    left->addWidget(lstCategories);
    left->addWidget(lstReports, 1);
    body->addLayout(left);

    // Middle: one option frame at a time.
    auto* middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("Report Filters and Formats"), this));
    body->addLayout(middle, 2);
    const auto frame = [&](const QString& name, const QString& caption = {}) {
        auto* f = forms::named(new QGroupBox(caption, this), name);
        middle->addWidget(f);
        return f;
    };

    fraStandard = frame(QStringLiteral("fraStandard"));
    {
        auto* g = new QGridLayout(fraStandard);
        g->addWidget(new QLabel(QStringLiteral("Incident"), fraStandard), 0, 0);
        cboStandardIncident =
            forms::named(new forms::ComboBox(fraStandard), QStringLiteral("cboStandardIncident"));
        g->addWidget(cboStandardIncident, 0, 1);
        optStandardDates[0] =
            radio(QStringLiteral("Selected Date Range"), QStringLiteral("optStandardDates"), 0, fraStandard);
        optStandardDates[1] =
            radio(QStringLiteral("Entire Range"), QStringLiteral("optStandardDates"), 1, fraStandard);
        optStandardDates[1]->setChecked(true);
        g->addWidget(optStandardDates[0], 1, 0);
        g->addWidget(optStandardDates[1], 1, 1);
        lblStartDate = forms::named(new QLabel(QStringLiteral("Start Date"), fraStandard),
                                    QStringLiteral("lblStartDate"));
        ssStandardDateStart =
            forms::named(new forms::DatePicker(fraStandard), QStringLiteral("ssStandardDateStart"));
        ssStandardDateEnd =
            forms::named(new forms::DatePicker(fraStandard), QStringLiteral("ssStandardDateEnd"));
        g->addWidget(lblStartDate, 2, 0);
        g->addWidget(ssStandardDateStart, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("End Date"), fraStandard), 3, 0);
        g->addWidget(ssStandardDateEnd, 3, 1);
        fraGen[0] = forms::named(new QGroupBox(fraStandard), QStringLiteral("fraGen"), 0);
        forms::setTag(fraGen[0], kKeep);
        auto* formats = new QVBoxLayout(fraGen[0]);
        const QStringList captions = {"Weekly Summary",         "Weekly Summary-Multi Incident",
                                      "Weekly Detail",          "Weekly Detail O/H Personnel",
                                      "Daily Summary",          "Daily Summary-Multi Incident",
                                      "Cumulative Cost Detail", "Cumulative Cost Detail O/H Personnel",
                                      "Category Total",         "People Weekly Summary",
                                      "People Daily Summary"};
        for (int i = 0; i < 11; ++i) {
            optStandard[i] = radio(captions[i], QStringLiteral("optStandard"), i, fraGen[0]);
            formats->addWidget(optStandard[i]);
            connect(optStandard[i], &QRadioButton::clicked, this, [this, i] { formatChosen(i); });
        }
        optStandard[0]->setChecked(true);
        optStandard[8]->setEnabled(false);
        g->addWidget(fraGen[0], 4, 0, 1, 2);
    }

    fraAnalysis = frame(QStringLiteral("fraAnalysis"));
    {
        auto* g = new QGridLayout(fraAnalysis);
        fraGen[2] = forms::named(new QGroupBox(QStringLiteral("Incident Selection"), fraAnalysis),
                                 QStringLiteral("fraGen"), 2);
        forms::setTag(fraGen[2], kKeep);
        auto* sel = new QVBoxLayout(fraGen[2]);
        cboAnalysis = forms::named(new forms::ComboBox(fraGen[2]), QStringLiteral("cboAnalysis"));
        optAnalysisIncidentOpt[0] = radio(QStringLiteral("Specific Incident"),
                                          QStringLiteral("optAnalysisIncidentOpt"), 0, fraGen[2]);
        optAnalysisIncidentOpt[1] =
            radio(QStringLiteral("All Incident"), QStringLiteral("optAnalysisIncidentOpt"), 1, fraGen[2]);
        optAnalysisIncidentOpt[0]->setChecked(true);
        sel->addWidget(cboAnalysis);
        sel->addWidget(optAnalysisIncidentOpt[0]);
        sel->addWidget(optAnalysisIncidentOpt[1]);
        for (int i = 0; i < 2; ++i)
            connect(optAnalysisIncidentOpt[i], &QRadioButton::clicked, this,
                    [this, i] { cboAnalysis->setEnabled(i == 0); });
        g->addWidget(fraGen[2], 0, 0, 1, 2);
        const QStringList captions = {"Resource Cost", "Accountability", "Exception"};
        for (int i = 0; i < 3; ++i) {
            optAnalysis[i] = radio(captions[i], QStringLiteral("optAnalysis"), i, fraAnalysis);
            g->addWidget(optAnalysis[i], 1 + i, 0);
            connect(optAnalysis[i], &QRadioButton::clicked, this, [this, i] { analysisChosen(i); });
        }
        optAnalysis[0]->setChecked(true);
        fraResourceCost = forms::named(new QGroupBox(QStringLiteral("Reports"), fraAnalysis),
                                       QStringLiteral("fraResourceCost"));
        forms::setTag(fraResourceCost, kKeep);
        auto* rc = new QVBoxLayout(fraResourceCost);
        optResourceCost[0] = radio(QStringLiteral("Average Cost by Kind Exceeding Standard"),
                                   QStringLiteral("optResourceCost"), 0, fraResourceCost);
        optResourceCost[1] = radio(QStringLiteral("Individual Costs by Resource Exceed Max Rate"),
                                   QStringLiteral("optResourceCost"), 1, fraResourceCost);
        optResourceCost[0]->setChecked(true);
        rc->addWidget(optResourceCost[0]);
        rc->addWidget(optResourceCost[1]);
        g->addWidget(fraResourceCost, 4, 0, 1, 2);
        fraException = forms::named(new QGroupBox(QStringLiteral("Options"), fraAnalysis),
                                    QStringLiteral("fraException"));
        auto* ex = new QGridLayout(fraException);
        const QStringList checks = {"Resource Status is D, But No Release Date Entered",
                                    "Resources With No Actual Time Posted",
                                    "Resource Daily Cost Exceeds $10,000.00",
                                    "Resources With Actual Time Posting But 3 or More Days of Unposted Time"};
        for (int i = 0; i < 4; ++i) {
            chkException[i] =
                forms::named(new QCheckBox(checks[i], fraException), QStringLiteral("chkException"), i);
            chkException[i]->setChecked(true);
            ex->addWidget(chkException[i], i, 0);
        }
        txtExceptionAmount = forms::named(new QLineEdit(QStringLiteral("10000"), fraException),
                                          QStringLiteral("txtExceptionAmount"));
        forms::limitTyping(txtExceptionAmount, 7);
        txtExceptionAmount->setAlignment(Qt::AlignRight);
        txtExceptionDays = forms::named(new QLineEdit(QStringLiteral("3"), fraException),
                                        QStringLiteral("txtExceptionDays"));
        forms::limitTyping(txtExceptionDays, 4);
        txtExceptionDays->setAlignment(Qt::AlignRight);
        ex->addWidget(txtExceptionAmount, 2, 1);
        ex->addWidget(txtExceptionDays, 3, 1);
        connect(txtExceptionAmount, &QLineEdit::textChanged, this, &frmReports::amountChanged);
        connect(txtExceptionDays, &QLineEdit::textChanged, this, &frmReports::daysChanged);
        fraException->hide();
        g->addWidget(fraException, 5, 0, 1, 2);
    }

    const auto options = [&](QGroupBox* f, QRadioButton** buttons, const QString& name,
                             const QStringList& captions, const std::vector<int>& order) {
        auto* v = static_cast<QVBoxLayout*>(f->layout());
        for (int i = 0; i < captions.size(); ++i)
            buttons[i] = radio(captions[i], name, i, f);
        for (int i : order)
            v->addWidget(buttons[i]);
        buttons[0]->setChecked(true);
    };
    const auto incidentRow = [&](QGroupBox* f, forms::ComboBox*& combo, const QString& name) {
        auto* v = new QVBoxLayout(f);
        v->addWidget(new QLabel(QStringLiteral("Incident"), f));
        combo = forms::named(new forms::ComboBox(f), name);
        v->addWidget(combo);
    };

    fraAcres = frame(QStringLiteral("fraAcres"));
    new QVBoxLayout(fraAcres);
    options(fraAcres, optAcres, QStringLiteral("optAcres"),
            {"Resource Loss Summary", "Resource Loss Mid Level", "Resource Loss Detail", "Acres"},
            {0, 1, 2, 3});

    fraAircraft = frame(QStringLiteral("fraAircraft"));
    incidentRow(fraAircraft, cboAircraftIncident, QStringLiteral("cboAircraftIncident"));
    optAircraft = forms::named(new QRadioButton(QStringLiteral("Cumulative Detail"), fraAircraft),
                               QStringLiteral("optAircraft"));
    optAircraft->setChecked(true);
    fraAircraft->layout()->addWidget(optAircraft);

    fraCost = frame(QStringLiteral("fraCost"));
    incidentRow(fraCost, cboCostIncident, QStringLiteral("cboCostIncident"));
    options(fraCost, optCost, QStringLiteral("optCost"),
            {"Summary", "By Shift and Kind", "Detail", "Resource Worksheet"}, {0, 1, 2, 3});

    fraLookup = frame(QStringLiteral("fraLookup"));
    new QVBoxLayout(fraLookup);
    options(fraLookup, optLookup, QStringLiteral("optLookup"),
            {"Agencies", "Incidents", "Kinds", "Rates", "Kind Groups"}, {0, 1, 2, 4, 3});

    fraKind = frame(QStringLiteral("fraKind"));
    incidentRow(fraKind, cboKindIncident, QStringLiteral("cboKindIncident"));
    fraKind->layout()->addWidget(new QLabel(QStringLiteral("End Date"), fraKind));
    ssDateKind = forms::named(new forms::DatePicker(fraKind), QStringLiteral("ssDateKind"));
    fraKind->layout()->addWidget(ssDateKind);
    options(fraKind, optKind, QStringLiteral("optKind"), {"By Cost", "By Cost O/H Personnel"}, {0, 1});
    middle->addStretch();

    // Right: the assignment filter.
    fraGen[1] =
        forms::named(new QGroupBox(QStringLiteral("Other Filters"), this), QStringLiteral("fraGen"), 1);
    forms::setTag(fraGen[1], kKeep);
    {
        auto* v = new QVBoxLayout(fraGen[1]);
        chkLocal = forms::named(new QCheckBox(QStringLiteral("Local Home Unit Only"), fraGen[1]),
                                QStringLiteral("chkLocal"));
        chkLocal->hide();
        v->addWidget(chkLocal);
        const QStringList captions = {"Resources where field is blank", "Resources where field has entry",
                                      "Include all", "Select"};
        for (int i = 0; i < 4; ++i) {
            optAssignemnt[i] = radio(captions[i], QStringLiteral("optAssignemnt"), i, fraGen[1]);
            v->addWidget(optAssignemnt[i]);
            connect(optAssignemnt[i], &QRadioButton::clicked, this, [this, i] { assignmentChosen(i); });
        }
        optAssignemnt[1]->setChecked(true);
        fraAssignments = forms::named(new QGroupBox(QStringLiteral("Select Assignments"), fraGen[1]),
                                      QStringLiteral("fraAssignments"));
        forms::setTag(fraAssignments, kKeep);
        fraAssignments->setEnabled(false);
        auto* a = new QGridLayout(fraAssignments);
        lblAssignment = forms::named(new QLabel(QStringLiteral("Assignment"), fraAssignments),
                                     QStringLiteral("lblAssignment"));
        cboAssignment = forms::named(new forms::ComboBox(fraAssignments), QStringLiteral("cboAssignment"));
        cboAssignment->setSorted(true);
        lstAssignment = forms::named(new QListWidget(fraAssignments), QStringLiteral("lstAssignment"));
        cmdAdd =
            forms::named(new QPushButton(QStringLiteral("&Add"), fraAssignments), QStringLiteral("cmdAdd"));
        cmdRemove = forms::named(new QPushButton(QStringLiteral("&Remove"), fraAssignments),
                                 QStringLiteral("cmdRemove"));
        cmdClear = forms::named(new QPushButton(QStringLiteral("&Clear All"), fraAssignments),
                                QStringLiteral("cmdClear"));
        a->addWidget(lblAssignment, 0, 0);
        a->addWidget(cboAssignment, 1, 0, 1, 3);
        a->addWidget(new QLabel(QStringLiteral("Selected"), fraAssignments), 2, 0);
        a->addWidget(lstAssignment, 3, 0, 1, 3);
        a->addWidget(cmdAdd, 4, 0);
        a->addWidget(cmdRemove, 4, 1);
        a->addWidget(cmdClear, 4, 2);
        v->addWidget(fraAssignments, 1);
        connect(cmdAdd, &QPushButton::clicked, this, &frmReports::addAssignment);
        connect(cmdRemove, &QPushButton::clicked, this, [this] {
            const int row = lstAssignment->currentRow();
            if (row >= 0 && lstAssignment->currentItem() && lstAssignment->currentItem()->isSelected())
                delete lstAssignment->takeItem(row);
        });
        connect(cmdClear, &QPushButton::clicked, lstAssignment, &QListWidget::clear);
    }
    body->addWidget(fraGen[1], 1);

    // Bottom: the commands.
    auto* bottom = new QHBoxLayout;
    const auto button = [&](const QString& caption, const QString& name) {
        auto* b = forms::named(new QPushButton(caption, this), name);
        bottom->addWidget(b);
        return b;
    };
    cmdExit = button(QStringLiteral("&Exit"), QStringLiteral("cmdExit"));
    cmdPrintSetup = button(QStringLiteral("Print &Setup"), QStringLiteral("cmdPrintSetup"));
    bottom->addStretch();
    cmdPreview = button(QStringLiteral("P&review"), QStringLiteral("cmdPreview"));
    cmdPrint = button(QStringLiteral("&Print"), QStringLiteral("cmdPrint"));
    cmdExportCSV = button(QStringLiteral("Export CSV"), QStringLiteral("cmdExportCSV"));
    cmdExportExcel = button(QStringLiteral("Export Excel"), QStringLiteral("cmdExportExcel"));
    top->addLayout(bottom);
    cmdExit->setShortcut(Qt::Key_Escape);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
    connect(cmdPrintSetup, &QPushButton::clicked, this, &frmReports::PrintSetup);
    connect(cmdPreview, &QPushButton::clicked, this, &frmReports::Preview);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReports::Print);
    connect(cmdExportCSV, &QPushButton::clicked, this, &frmReports::ExportCsv);
    connect(cmdExportExcel, &QPushButton::clicked, this, &frmReports::ExportExcel);

    connect(lstCategories, &QListWidget::currentRowChanged, this, [this] { FillCategoryList(); });
    // A category is chosen by the arrow keys as by a click. A click chooses when it is let go, once
    // the list has taken the row pressed: a category put back while the press is still taken in
    // would leave the pressed row selected beside the current one.
    connect(lstReports, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && QApplication::mouseButtons() == Qt::NoButton) categoryChosen();
    });
    connect(lstReports, &QListWidget::itemClicked, this, [this] {
        if (lstReports->currentRow() != m_shownCategory) categoryChosen();
    });

    // Each array of options is one choice, also where a frame of other options lies in its frame.
    forms::oneChoice(optStandardDates);
    forms::oneChoice(optStandard);
    forms::oneChoice(optAnalysisIncidentOpt);
    forms::oneChoice(optAnalysis);
    forms::oneChoice(optResourceCost);
    forms::oneChoice(optAcres);
    forms::oneChoice(optCost);
    forms::oneChoice(optLookup);
    forms::oneChoice(optKind);
    forms::oneChoice(optAssignemnt);

    m_keys = new forms::KeyPreview(this);
    m_keys->keyUp = [](int keyCode, int) {
        // F3 is the only way to reach the cost benchmarks set-up; it is no access control.
        if (keyCode == 114)
            if (frmMDIFennic* main = frmMDIFennic::instance()) main->ToggleCostAnalysisSetup();
    };
    resize(forms::twipsToPixels(QSize(13155, 9390)));
}

void frmReports::load() {
    forms::setTag(cboAssignment, QString());
    AssignmentOption = 1;
    Run.ReportFolder = QDir(programFolder()).filePath(QStringLiteral("reports")) + QLatin1Char('/');
    const QString printer = CurrentPrinterName();
    lblPrinter->setText(QStringLiteral("Printer: ") +
                        (printer.isEmpty() ? QStringLiteral("(none)") : printer));
    LoadIncidents();
    ArrangeOptionFrames();
    lstCategories->addItems({QStringLiteral("Sort Categories"), QStringLiteral("Other Categories")});
    lstCategories->setCurrentRow(0);
    LoadCostDateRange();
    SetNumericOnly(txtExceptionDays);
    SetNumericOnly(txtExceptionAmount);
    ssDateKind->setValue(QVariant(ReportRun::Today()));
}

void frmReports::LoadIncidents() {
    forms::ComboBox* combos[] = {cboStandardIncident, cboCostIncident, cboAircraftIncident, cboKindIncident,
                                 cboAnalysis};
    for (auto* c : combos)
        c->clear();
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral(
        "SELECT incidentid, incidentnumber,incidentname FROM incidents ORDER BY incidentnumber"));
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString number = vb::Text(rs->Fields(1).Value());
        const int id = rs->Fields(0).Value().toInt();
        for (auto* c : combos)
            c->addItem(number, id);
        LastIncidentName = vb::Text(rs->Fields(2).Value());
    }
    for (auto* c : combos)
        if (c->count() > 0) c->setCurrentIndex(0);
    CloseRecordset(rs);
}

bool frmReports::LoadAssignmentChoices(const QString& sql, const QString& column) {
    ado::RecordsetPtr rs = OpenRecordset(sql);
    if (!rs) return false;
    cboAssignment->clear();
    lstAssignment->clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString value = vb::Text(rs->Fields(column).Value());
        if (!value.isEmpty()) cboAssignment->addItem(value);
    }
    if (cboAssignment->count() > 0) cboAssignment->setCurrentIndex(0);
    CloseRecordset(rs);
    return true;
}

void frmReports::ArrangeOptionFrames() {
    for (QGroupBox* f : {fraStandard, fraLookup, fraAcres, fraCost, fraAircraft, fraKind, fraAnalysis})
        f->setBackgroundRole(QPalette::Button);
}

void frmReports::ShowOptionFrame(QGroupBox* frame) {
    for (QGroupBox* f : findChildren<QGroupBox*>())
        if (forms::tag(f) != kKeep && f != frame) f->hide();
    frame->show();
}

void frmReports::LoadCostDateRange() {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT MAX(mx) AS mx_date, MIN(mn) AS mn_date FROM (SELECT MAX(dailydate) AS mx, "
                       "MIN(dailydate) AS mn "
                       "FROM daily UNION SELECT MAX(airdate), MIN(airdate) FROM airday) AS dates"));
    if (!rs) return;
    if (!rs->Eof()) {
        const QVariant mx = rs->Fields(QStringLiteral("mx_date")).Value();
        const QVariant mn = rs->Fields(QStringLiteral("mn_date")).Value();
        if (!mx.isNull() && !mn.isNull()) {
            const QDate last = mx.toDateTime().date(), first = mn.toDateTime().date();
            for (forms::DatePicker* p : {ssStandardDateStart, ssStandardDateEnd})
                p->setSelectableRange(first, last);
            ssStandardDateStart->setValue(first);
            ssStandardDateEnd->setValue(last);
        }
    }
    CloseRecordset(rs);
}

void frmReports::FillCategoryList() {
    {
        const QSignalBlocker quiet(lstReports);
        lstReports->clear();
        const bool sort = lstCategories->currentItem() &&
                          lstCategories->currentItem()->text() == QLatin1String("Sort Categories");
        lstReports->addItems(sort ? kSortCategories : kOtherCategories);
        lstReports->setCurrentRow(sort ? 5 : 0);
    }
    m_shownCategory = -1; // a new list: no category of it shows yet
    categoryChosen();
}

void frmReports::categoryChosen() {
    const quint64 failures = ReadFailures();
    showCategory();
    const int row = lstReports->currentRow();
    // A category whose choices cannot be read is not shown over the one shown: that one stays.
    if (ReadFailures() != failures && m_shownCategory >= 0 && m_shownCategory != row) {
        {
            const QSignalBlocker quiet(lstReports);
            lstReports->setCurrentRow(m_shownCategory);
        }
        showCategory();
        return;
    }
    m_shownCategory = row;
}

void frmReports::showCategory() {
    const QString category = lstReports->currentItem() ? lstReports->currentItem()->text() : QString();
    const bool standard = kSortCategories.contains(category) || category == QLatin1String("Underutilized");
    optStandard[8]->setEnabled(standard);
    if (standard) optStandard[8]->setText(category + QStringLiteral(" Category Total"));
    if (category == QLatin1String("Accrual"))
        forms::msgBox(
            QStringLiteral("Use these accrual reports for analysis only. \r\nFor reporting accruals to the "
                           "Home Unit, select Accrual from the menu bar and click Report."),
            forms::Buttons::OK, forms::Icon::None, kCaption);
    // The Underutilized reports read no assignment filter, so it is not offered.
    fraGen[1]->setVisible(kSortCategories.contains(category));
    if (standard) {
        ShowOptionFrame(fraStandard);
        optStandard[0]->setChecked(true);
        formatChosen(0);
        return;
    }
    forms::setTag(cboAssignment, QString());
    if (category == QLatin1String("Analysis")) {
        ShowOptionFrame(fraAnalysis);
        optAnalysis[0]->setChecked(true);
        analysisChosen(0);
    } else if (category == QLatin1String("Acres/NVC")) {
        ShowOptionFrame(fraAcres);
        optAcres[0]->setChecked(true);
    } else if (category == QLatin1String("Aircraft")) {
        ShowOptionFrame(fraAircraft);
    } else if (category == QLatin1String("Cost Share")) {
        ShowOptionFrame(fraCost);
        optCost[0]->setChecked(true);
    } else if (category == QLatin1String("Lookup Tables")) {
        ShowOptionFrame(fraLookup);
        optLookup[0]->setChecked(true);
    } else if (category == QLatin1String("Resource/Kind")) {
        ShowOptionFrame(fraKind);
        optKind[0]->setChecked(true);
    }
}

void frmReports::formatChosen(int index) {
    forms::Hourglass wait;
    cboStandardIncident->setEnabled(index != 1 && index != 5);
    const bool start = index != 4 && index != 5;
    ssStandardDateStart->setEnabled(start);
    lblStartDate->setEnabled(start);
    ssStandardDateEnd->setEnabled(true);
    SetupAssignmentFilter();
}

void frmReports::assignmentChosen(int index) {
    optAssignemnt[index]->setChecked(true);
    AssignmentOption = static_cast<qint16>(index);
    fraAssignments->setEnabled(index == 3);
}

void frmReports::analysisChosen(int index) {
    fraException->hide();
    fraResourceCost->hide();
    if (index == 0) fraResourceCost->show();
    if (index == 2) fraException->show();
}

void frmReports::SetupAssignmentFilter() {
    optAssignemnt[0]->show();
    optAssignemnt[1]->show();
    chkLocal->hide();
    const QString category = lstReports->currentItem() ? lstReports->currentItem()->text() : QString();
    const FilterSetup* setup = nullptr;
    for (const FilterSetup& s : filterSetups())
        if (s.category == category) setup = &s;
    if (!setup) {
        forms::setTag(cboAssignment, QString());
        return;
    }
    if (forms::tag(cboAssignment) != category) {
        if (!LoadAssignmentChoices(setup->sql, setup->column)) return;
        if (!fraGen[1]->isHidden()) assignmentChosen(1);
        forms::setTag(cboAssignment, category);
    }
    if (setup->codes) {
        optAssignemnt[0]->setText(setup->blank);
        optAssignemnt[1]->setText(setup->entered);
    }
    optAssignemnt[3]->setText(setup->selective);
    lblAssignment->setText(setup->label);
    fraAssignments->setTitle(setup->frame);
    if (category == QLatin1String("Home Unit")) chkLocal->show();
    if (!setup->codes) {
        optAssignemnt[0]->hide();
        optAssignemnt[1]->hide();
        assignmentChosen(2);
    }
}

void frmReports::addAssignment() {
    const QString text = cboAssignment->currentText();
    for (int i = 0; i < lstAssignment->count(); ++i) {
        if (lstAssignment->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) {
            forms::msgBox(QStringLiteral("Assignment Already In Current List: ") + text, forms::Buttons::OK,
                          forms::Icon::Information, kCaption);
            return;
        }
    }
    lstAssignment->addItem(text);
}

void frmReports::amountChanged() {
    chkException[2]->setText(
        QStringLiteral("Resource Daily Cost Exceeds ") +
        vb::Format(QVariant(vb::Val(txtExceptionAmount->text())), QStringLiteral("Currency")));
}

void frmReports::daysChanged() {
    chkException[3]->setText(QStringLiteral("Resources With Actual Time Posting But ") +
                             vb::Format(QVariant(vb::Val(txtExceptionDays->text()))) +
                             QStringLiteral(" or More Days of Unposted Time"));
}

RunnerChoices frmReports::Choices() const {
    RunnerChoices c;
    c.assignmentOption = AssignmentOption;
    for (int i = 0; i < lstAssignment->count(); ++i)
        c.assignments << lstAssignment->item(i)->text();
    const auto chosen = [](const forms::ComboBox* combo) -> std::optional<int> {
        if (combo->currentIndex() < 0) return std::nullopt;
        return combo->currentData().toInt();
    };
    c.standardIncident = chosen(cboStandardIncident);
    c.analysisIncident = chosen(cboAnalysis);
    c.aircraftIncident = chosen(cboAircraftIncident);
    c.costIncident = chosen(cboCostIncident);
    c.kindIncident = chosen(cboKindIncident);
    c.incidentCount = cboStandardIncident->count();
    c.lastIncidentName = LastIncidentName;
    c.selectedRange = optStandardDates[0]->isChecked();
    c.startDate = ssStandardDateStart->value().toDate();
    c.endDate = ssStandardDateEnd->value().toDate();
    c.localOnly = chkLocal->isChecked();
    c.specificIncident = optAnalysisIncidentOpt[0]->isChecked();
    for (int i = 0; i < 4; ++i)
        c.exceptionChecks[i] = chkException[i]->isChecked();
    c.exceptionDays = txtExceptionDays->text();
    c.exceptionAmount = txtExceptionAmount->text();
    c.kindDate = ssDateKind->value().toDate();
    return c;
}

bool frmReports::DispatchCategory(const QString& category) {
    const RunnerRow* row = nullptr;
    if (kSortCategories.contains(category) || category == QLatin1String("Underutilized")) {
        for (int i = 0; i < 11 && !row; ++i)
            if (optStandard[i]->isChecked()) row = FindRunner(category, i);
    } else if (kOtherCategories.contains(category)) {
        row = FindRunner(otherRunner(*this, category));
    }
    return row && Run.RunRunner(*row, Choices());
}

void frmReports::RunSelectedReport(qint16 mode) {
    const QString category = lstReports->currentItem() ? lstReports->currentItem()->text() : QString();
    Run.RunSelectedReport(mode, category, [this, category] { return DispatchCategory(category); });
    // The run's "Running Report: ..." is over with the run.
    SetStatus(QString());
}

void frmReports::Preview() {
    forms::Hourglass wait;
    Run.ReportMessage.clear();
    RunSelectedReport(1);
}

void frmReports::Print() {
    forms::Hourglass wait;
    Run.ReportMessage.clear();
    RunSelectedReport(2);
}

void frmReports::ExportExcel() {
    forms::Hourglass wait;
    Run.ReportMessage.clear();
    RunSelectedReport(4);
}

void frmReports::ExportCsv() {
    clsCommonDialog dialog;
    dialog.Filter = QStringLiteral("Data Files (*.csv)|*.csv");
    dialog.FilterIndex = 1;
    dialog.DialogTitle = QStringLiteral("Export Report To CSV Format");
    dialog.FileName = QStringLiteral("Fennic Report Export.csv");
    dialog.ShowSave();
    Run.ExportFilePath = dialog.FileName;
    forms::Hourglass wait;
    Run.ReportMessage.clear();
    RunSelectedReport(3);
}

void frmReports::PrintSetup() {
    frmPrinters dialog(this);
    clsWindow::instance().ShowWindowModal(&dialog);
    if (!PrinterCancelled) lblPrinter->setText(SelectedPrinter);
}

void frmReports::RewriteOtherReports() {
    forms::Hourglass wait;
    corvane::clsApi& api = Settings();
    const QString section = QStringLiteral("OTHER_REPORTS");
    // The whole section, however long: a cut-off read would lose the entries past the cut.
    const int buffer = api.BufferSize();
    api.SetBufferSize(1 << 20);
    api.GetSectionKeys(section);
    api.SetBufferSize(buffer);
    QStringList entries;
    for (qint16 i = 1; i <= api.SectionKeyCount(); ++i)
        entries << api.SectionKey(i);
    api.WriteSection(section, QString());
    for (const QString& entry : entries) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0 || eq == entry.size() - 1) continue;
        api.WriteString(section, entry.left(eq), entry.mid(eq + 1));
    }
}

bool frmReports::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    return QWidget::event(event);
}

void frmReports::closeEvent(QCloseEvent* event) {
    RewriteOtherReports();
    clsWindow::instance().HideWindow(this);
    QWidget::closeEvent(event);
}

void RegisterReportWindows() {
    clsWindow::RegisterWindow(QStringLiteral("Reports"), [] { return new frmReports; });
}

} // namespace fennic
