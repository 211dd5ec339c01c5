// The equipment tab of the posting window: contract type, contractor, contract resource and
// its units of measure, the two entry rows laid out by rate type, the commit and the grid of
// the resource's postings.
#include "dalvo/posting/frmpost.h"

#include "dalvo/posting/equippost.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace dalvo {

namespace {

// Columns of the equipment post grid, in order.
const char* const kEquipmentColumns[][2] = {{"ContractorPostID", "ContractorPostID"},
                                            {"EquipmentID", "EquipmentID"},
                                            {"AgreementID", "AgreementID"},
                                            {"ResourceID", "ResourceID"},
                                            {"Date", "ActivityDT"},
                                            {"UOM", "UOM"},
                                            {"StartNum", "StartNum"},
                                            {"StopNum", "StopNum"},
                                            {"Start", "StartTime"},
                                            {"Stop", "StopTime"},
                                            {"StartDate", "StartDate"},
                                            {"StopDate", "StopDate"},
                                            {"Units", "Units"},
                                            {"Rate", "Rate"},
                                            {"Amt", "Amt"},
                                            {"Guarantee", "GuarAmt"},
                                            {"Remarks", "Remarks"},
                                            {"SUOM", "SUOM"},
                                            {"SStart", "SStartTime"},
                                            {"SStop", "SStopTime"},
                                            {"SUnits", "SUnits"},
                                            {"SRate", "SRate"},
                                            {"SAmt", "SAmt"},
                                            {"Acct", "AccountingID"},
                                            {"InvoiceID", "InvoiceID"}};
// These are positions in kEquipmentColumns counted from 0: Start is the ninth entry, so 8, and
// SStop the twentieth, so 19. beforeEquipColUpdate compares the edited column with them, and the
// row style handler uses 24 for InvoiceID in the same way. A column added or moved in front of
// them shifts the numbers, which must then be changed with it.
constexpr int kEquipStart = 8;
constexpr int kEquipStop = 9;
constexpr int kEquipSStart = 18;
constexpr int kEquipSStop = 19;

// Runs one step of a routine that reports a failure and goes on with its next step.
template <typename F> void trappedStep(const QString& routine, F&& step) {
    // The try surrounds one step, so a throw gives up the rest of that lambda and the caller goes
    // on with its next step. A return inside a step likewise leaves the step and not the routine,
    // which is why fRebindCurrentContractor carries its outcome out in a variable.
    try {
        step();
    } catch (const std::exception& e) {
        ShowPostingError(e, routine);
    }
}

// Works on a copy of the text, so asking leaves the box as typed.
bool holdsDate(const forms::MaskedEdit* box) {
    QString text = box->text();
    return vb::IsDate(MaskToDateValue(text, false));
}

// Gives a null QDate when the text is no date. Callers ask holdsDate first, because daysTo on a
// null date returns 0 and a day count would then come out as 1.
QDate dateOf(const forms::MaskedEdit* box) {
    QString text = box->text();
    const QVariant date = MaskToDateValue(text, false);
    return vb::IsDate(date) ? vb::CDate(date).date() : QDate();
}

} // namespace

// Needs the page elPost[2], tabPosting, the account drop-down and the three data controls to exist
// already, as it hangs its lists and grid on them. The clearing at its end touches the boxes,
// labels and time lists made here, so it has to stay last.
void frmPost::buildEquipmentTab() {
    QWidget* tab = elPost[2];
    auto* g = new QGridLayout(tab);
    fraType = forms::named(new QGroupBox(QStringLiteral("Select Type"), tab), "fraType");
    auto* types = new QHBoxLayout(fraType);
    const char* typeCaptions[] = {"Contract Equipment", "Contract Crews", "Other Contracts"};
    for (int i = 0; i < 3; ++i) {
        optType[i] =
            forms::named(new QRadioButton(QString::fromLatin1(typeCaptions[i]), fraType), "optType", i);
        types->addWidget(optType[i]);
        // The clicked signal comes from the user and not from setChecked. Code that sets a type or
        // a post option itself therefore has to call the handler too, as setUpEquipmentPage and
        // layOutEquipEntry do.
        connect(optType[i], &QRadioButton::clicked, this, [this, i] { optType_Click(i); });
    }
    g->addWidget(fraType, 0, 0, 1, 4);
    lblEquipStatus = forms::named(new QLabel(tab), "lblEquipStatus");
    g->addWidget(lblEquipStatus, 0, 4, 1, 2);
    g->addWidget(forms::named(new QLabel(QStringLiteral("* Account Code:"), tab), "lblAcct", 2), 0, 6);
    dbcAcct[2] = forms::named(new forms::DataCombo(tab), "dbcAcct", 2);
    g->addWidget(dbcAcct[2], 0, 7);

    g->addWidget(new QLabel(QStringLiteral("Contractor"), tab), 1, 0);
    dbcContractor = forms::named(new forms::DataCombo(tab), "dbcContractor", 0);
    dbcContractor->setMinimumWidth(200);
    g->addWidget(dbcContractor, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Equipment"), tab), 1, 3);
    dbcEquipment[0] = forms::named(new forms::DataCombo(tab), "dbcEquipment", 0);
    dbcEquipment[0]->setMinimumWidth(200);
    g->addWidget(dbcEquipment[0], 1, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Req #"), tab), 1, 6);
    dbcEquipment[1] = forms::named(new forms::DataCombo(tab), "dbcEquipment", 1);
    g->addWidget(dbcEquipment[1], 1, 7);

    lblRates[0] = forms::named(new QLabel(QStringLiteral("Primary:"), tab), "lblRates", 0);
    lblRates[4] = forms::named(new QLabel(QStringLiteral("Special:"), tab), "lblRates", 4);
    lblEquipPost[10] =
        forms::named(new QLabel(QStringLiteral("Type  |  Rate  |  Guarantee"), tab), "lblEquipPost", 10);
    lblEquipPost[4] =
        forms::named(new QLabel(QStringLiteral("Type  |  Rate  |  Description"), tab), "lblEquipPost", 4);
    g->addWidget(lblEquipPost[10], 2, 1, 1, 2);
    g->addWidget(lblEquipPost[4], 2, 5, 1, 2);
    g->addWidget(lblRates[0], 3, 0);
    g->addWidget(lblRates[4], 3, 4);
    for (int i = 0; i < 2; ++i) {
        dbcUOM[i] = forms::named(new forms::DataCombo(tab), "dbcUOM", i);
        dbcUOM[i]->setMinimumWidth(220);
        g->addWidget(dbcUOM[i], 3, i == 0 ? 1 : 5, 1, 2);
        CkHalfGuar[i] = forms::named(new QCheckBox(QStringLiteral("1/2 &Rate"), tab), "CkHalfGuar", i);
        g->addWidget(CkHalfGuar[i], 3, i == 0 ? 3 : 7);
        // Here toggled is used, which setChecked also raises when the state changes. Unchecking
        // the box from code thus runs CkHalfGuar_Click and puts the full rate or guarantee back.
        connect(CkHalfGuar[i], &QCheckBox::toggled, this, [this, i] { CkHalfGuar_Click(i); });
        // The chosen line is remembered by its row, since CkHalfGuar_Click rewrites the box's text
        // with halved amounts that match no line of the lookup. uomColumn reads the line back
        // through this row.
        connect(dbcUOM[i], &forms::DataCombo::itemChange, this, [this, i] {
            m_uomRow[i] = dbcUOM[i]->selectedRow();
            uomChanged();
        });
        connect(dbcUOM[i], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keepText) { keepText = false; });
    }

    fraDaily = forms::named(new QGroupBox(QStringLiteral("Post Options"), tab), "fraDaily");
    auto* options = new QHBoxLayout(fraDaily);
    const char* optionCaptions[] = {"Primary", "Special", "Both"};
    for (int i = 0; i < 3; ++i) {
        optDaily[i] =
            forms::named(new QRadioButton(QString::fromLatin1(optionCaptions[i]), fraDaily), "optDaily", i);
        options->addWidget(optDaily[i]);
        connect(optDaily[i], &QRadioButton::clicked, this, [this, i] { optDaily_Click(i); });
    }
    g->addWidget(fraDaily, 4, 0, 1, 4);

    // Two rows of four positions; a position that holds a box or a time list shows one of them.
    auto* rows = new QGridLayout;
    const char* firstCaptions[] = {"* &Date", "* Start Time", "* Stop Time", "Calc."};
    // Row 0 has boxes 0 to 3, labels 0 to 3 and time lists 4 and 5; row 1 has boxes 4 to 7, labels
    // 6 to 9 and time lists 6 and 7. Labels 4 and 10 are the headings over the units, so the
    // labels of the second row start at 6 and not at 4.
    for (int row = 0; row < 2; ++row) {
        const int base = row * 4;
        const int labelBase = row == 0 ? 0 : 6;
        for (int p = 0; p < 4; ++p) {
            lblEquipPost[labelBase + p] = forms::named(new QLabel(QString::fromLatin1(firstCaptions[p]), tab),
                                                       "lblEquipPost", labelBase + p);
            rows->addWidget(lblEquipPost[labelBase + p], row * 2, p);
            mskPostEquipPost[base + p] =
                forms::named(new forms::MaskedEdit(tab), "mskPostEquipPost", base + p);
            rows->addWidget(mskPostEquipPost[base + p], row * 2 + 1, p);
        }
        rows->addWidget(newTimeList(4 + row * 2, tab), row * 2 + 1, 1);
        rows->addWidget(newTimeList(5 + row * 2, tab), row * 2 + 1, 2);
    }
    g->addLayout(rows, 5, 0, 1, 6);
    auto* actions = new QHBoxLayout;
    cmdSave[2] = forms::named(new QPushButton(QStringLiteral("Commit &Posting"), tab), "cmdSave", 2);
    cmdClear[2] = forms::named(new QPushButton(QStringLiteral("Clea&r"), tab), "cmdClear", 2);
    cmdDelete[2] = forms::named(new QPushButton(QStringLiteral("&Delete"), tab), "cmdDelete", 2);
    for (QPushButton* b : {cmdSave[2], cmdClear[2], cmdDelete[2]})
        actions->addWidget(b);
    g->addLayout(actions, 5, 6, 1, 2, Qt::AlignBottom);

    dbgPostEquipment = forms::named(new forms::Grid(tab), "dbgPostEquipment");
    g->addWidget(dbgPostEquipment, 6, 0, 1, 8);
    g->setRowStretch(6, 1);
    g->setColumnStretch(5, 1);
    for (const auto& c : kEquipmentColumns)
        dbgPostEquipment->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    // Hidden, yet still needed in the grid: deleteEquipmentRow reads ContractorPostID and
    // InvoiceID from the current row, and the row style reads InvoiceID.
    for (const char* hidden : {"ContractorPostID", "EquipmentID", "AgreementID", "ResourceID", "InvoiceID"})
        dbgPostEquipment->column(QString::fromLatin1(hidden))->setVisible(false);
    for (const char* money : {"Rate", "Amt", "Guarantee", "SRate", "SAmt"})
        dbgPostEquipment->column(QString::fromLatin1(money))->setNumberFormat(QStringLiteral("Currency"));
    dbgPostEquipment->column(QStringLiteral("Date"))->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    dbgPostEquipment->column(QStringLiteral("Start"))->setNumberFormat(QStringLiteral("hh:mm"));
    dbgPostEquipment->column(QStringLiteral("SStart"))->setNumberFormat(QStringLiteral("Short Time"));
    dbgPostEquipment->column(QStringLiteral("Acct"))->setDropDown(tdbDDAccts);
    dbgPostEquipment->setPrintCaption(QStringLiteral("Equipment Post Detail"));
    dbgPostEquipment->setRecordSelectors(true);
    // Rows leave through deleteEquipmentRow, which first checks for an invoice; a delete made by
    // the grid itself would pass that check by.
    dbgPostEquipment->setAllowDelete(false);
    dbgPostEquipment->setRowSource(AdoPost->rows());
    dbgPostEquipment->setRowStyleHandler([this](int row, forms::RowStyle& style) {
        // Column 24 is InvoiceID. An invoiced posting stays visible but is locked, in red on grey.
        if (!PostingInvoiced(dbgPostEquipment->cellValue(row, 24))) return;
        style.locked = true;
        style.backColor = QColor(224, 224, 224);
        style.foreColor = QColor(255, 0, 0);
    });
    connect(dbgPostEquipment, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { beforeEquipColUpdate(u); });
    connect(dbgPostEquipment, &forms::Grid::afterColUpdate, this, [this](int) { afterEquipColUpdate(); });

    dbcContractor->setRowSource(AdoSelect1->rows());
    for (const char* c : {"ContractorID", "ContractorName", "ContractorNum", "Phone", "IncidentID"})
        dbcContractor->list()->addColumn(QString::fromLatin1(c), QString::fromLatin1(c));
    dbcContractor->setListField(QStringLiteral("ContractorName"));
    dbcContractor->setBoundColumn(QStringLiteral("ContractorID"));
    // Neither keys nor the contractor's EIN on screen.
    dbcContractor->setShownColumns({QStringLiteral("Phone")});
    connect(dbcContractor, &forms::DataCombo::itemChange, this, [this] { contractorChosen(); });
    // The order counts: fRebindCurrentContractor changes the caption and field of column 6, here
    // Unique Name, to suit the contract type.
    const char* const byName[][2] = {{"IncidentID", "IncidentID"},
                                     {"Name", "Name"},
                                     {"Kind", "KindCode"},
                                     {"EquipmentID", "EquipmentID"},
                                     {"AgreementID", "AgreementID"},
                                     {"ResourceID", "ResourceID"},
                                     {"Unique Name", "UniqueEquipmentName"},
                                     {"Request Number", "RequestNumber"},
                                     {"Tovan Name", "Name"},
                                     {"AcctID", "AccountingID"},
                                     {"AcctCode", "AccountingCode"}};
    const char* const byNumber[][2] = {{"IncidentID", "IncidentID"},
                                       {"Name", "Name"},
                                       {"Kind", "KindCode"},
                                       {"EquipmentID", "EquipmentID"},
                                       {"AgreementID", "AgreementID"},
                                       {"ResourceID", "ResourceID"},
                                       {"Unique Name", "UniqueEquipmentName"},
                                       {"Request Number", "RequestNumber"},
                                       {"Make", "Make"}};
    for (const auto& c : byName)
        dbcEquipment[0]->list()->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    for (const auto& c : byNumber)
        dbcEquipment[1]->list()->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    for (int i = 0; i < 2; ++i) {
        // Both combos run over the same rows of AdoSelect2. Sorting or reading them for one box
        // changes them under the other, so whoever does so must also put the other box right,
        // which is the work of keepOrEmpty.
        dbcEquipment[i]->setRowSource(AdoSelect2->rows());
        for (const char* hidden : {"IncidentID", "EquipmentID", "AgreementID", "ResourceID"})
            dbcEquipment[i]->list()->column(QString::fromLatin1(hidden))->setVisible(false);
        dbcEquipment[i]->setBoundColumn(QStringLiteral("EquipmentID"));
        dbcEquipment[i]->setDropDownWidth(7000);
        // Every pick from the list is a choice, also of the row the list happened to show: the
        // combo reports only a change of row, and the rows change under it with each contractor.
        connect(dbcEquipment[i], &forms::DataCombo::itemChange, this, [this, i] {
            m_equipmentPicked[i] = true;
            equipmentChosen(i);
        });
        connect(dbcEquipment[i], qOverload<int>(&QComboBox::activated), this, [this, i] {
            // When the pick changed the row, itemChange has already handled it and set the flag,
            // so it is not handled a second time. The flag is then cleared, or the next pick of
            // the row already shown would be ignored.
            if (!m_equipmentPicked[i]) equipmentChosen(i);
            m_equipmentPicked[i] = false;
        });
        connect(dbcEquipment[i], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keepText) { keepText = false; });
        dbcEquipment[i]->installEventFilter(this);
    }
    dbcEquipment[0]->setListField(QStringLiteral("UniqueEquipmentName"));
    dbcEquipment[1]->setListField(QStringLiteral("RequestNumber"));
    dbcContractor->installEventFilter(this);
    connect(dbcContractor, &forms::DataCombo::notInList, this,
            [](const QString&, bool& keepText) { keepText = false; });

    for (int i = 0; i < 8; ++i) {
        mskPostEquipPost[i]->installEventFilter(this);
        forms::onValidate(mskPostEquipPost[i], [this, i](bool& cancel) {
            // Cleared at each validation, so that only the outcome of the latest one counts. Code
            // 9, more than five days, does not cancel; it leaves this flag for equipmentBoxLeft,
            // which brings the focus back to the end date.
            mvarKeepFocus = false;
            // Boxes 1 and 5 hold a date under a daily rate and a count otherwise, so holdsDateBox
            // is asked first; a count of 12 would else be reported as an impossible date.
            if (holdsDateBox(i) && TellImpossibleDate(mskPostEquipPost[i])) {
                cancel = true;
                return;
            }
            if (ValidatePostEntry(5, i) == 9) mvarKeepFocus = true;
        });
    }
    // setChecked raises no clicked signal, so nothing is read from the database while the window
    // is being built.
    optType[0]->setChecked(true);
    fClearEquipmentAll();
}

// ---- type, contractor and resource ----

void frmPost::setUpEquipmentPage() {
    optType[0]->setChecked(true);
    // Called directly because setChecked does not raise the click. It clears the tab and reads the
    // contractors, so it comes before the steps below that fill the page.
    optType_Click(0);
    // Opens the grid's control with the table's columns but on the key 0, so that no resource's
    // postings show before one is picked.
    const QString none = QStringLiteral("Select * from ContractorPost Where ContractorPostID=0");
    forms::setTag(AdoPost, none);
    openOn(AdoPost, none);
    // Before a contractor is chosen only the resources without a status are listed.
    QString sql =
        QStringLiteral("SELECT * FROM qryContractsEquip LEFT JOIN L_Status ON qryContractsEquip.Status = "
                       "L_Status.Code WHERE ((L_Status.Dalvo = ") +
        (gMSDE ? QStringLiteral("1") : QStringLiteral("True")) + QStringLiteral(")");
    // The values are bound by position: they must be added in the order in which their question
    // marks appear in the statement.
    QVariantList params;
    if (gMSDE) {
        sql += QStringLiteral(" AND RequestNumber = '-100'");
        if (!gManageAll) {
            sql += QStringLiteral(" AND (qryContractsEquip.IncidentID = ?)");
            params << gIncidentID;
        }
    }
    // A comparison with NULL is not true in SQL, so without coalesce a row with no ParentID would
    // drop out. With it NULL becomes 0, which differs from -1, and the row stays; a ParentID of -1
    // is left out.
    sql += QStringLiteral(
        " AND (coalesce(qryContractsEquip.ParentID, 0) <> -1)) OR (qryContractsEquip.Status IS NULL) "
        "OR (qryContractsEquip.Status = '')");
    // The tag and m_select2Params belong together: the statement contains question marks and
    // cannot be run again without these values.
    forms::setTag(AdoSelect2, sql);
    m_select2Params = params;
    openOn(AdoSelect2, sql, params);
    dbcEquipment[0]->list()->column(QStringLiteral("Tovan Name"))->setVisible(true);
    for (forms::DataCombo* c : {dbcEquipment[0], dbcEquipment[1]})
        c->rebind();
    dbgPostEquipment->rebind();
    // Comes after optType_Click, because the clearing done there empties the account box of this
    // tab.
    showIncidentAccount(2);
    lblCurrentPost->setText(QStringLiteral("Posting Equipment"));
    gPostByEquipment = true;
    dbcContractor->setText(QString());
}

// Clears the entry and the resource, then reads the contractors again. The type does not narrow
// the contractor list; it is applied when a contractor is chosen and the resources are read.
void frmPost::optType_Click(int index) {
    fClearEquipmentPost();
    fClearEquipmentAll();
    dbcContractor->setText(QString());
    dbcEquipment[0]->setText(QString());
    dbcEquipment[1]->setText(QString());
    QString sql =
        QStringLiteral("SELECT distinct Contractor.ContractorName, Contractor.ContractorID, "
                       "Contractor.ContractorNum, Contractor.Addr, Contractor.City , Contractor.State, "
                       "Contractor.Zip, Contractor.Phone, Contractor.IncidentID FROM Contractor ");
    QVariantList params;
    // With gManageAll the contractors of all incidents are listed and the statement has no
    // question mark, so params must stay empty.
    if (!gManageAll) {
        sql += QStringLiteral("WHERE Contractor.IncidentID = ?");
        params << gIncidentID;
    }
    const char* captions[] = {"Posting Equipment", "Posting Contract Crew", "Posting Other Contracts"};
    // fRebindCurrentContractor selects by this number: 0 takes request numbers beginning with E, 1
    // those beginning with C, and another value the rest.
    gContractType = static_cast<qint16>(index);
    lblCurrentPost->setText(QString::fromLatin1(captions[std::clamp(index, 0, 2)]));
    gPostByEquipment = true;
    // The list runs on the program's connection; no password is handed to it.
    AdoSelect1->setConnection(gConnection);
    AdoSelect1->setConnectionString(gConnectionString);
    // Stored before the read, so the statement and its values are at hand for another try even
    // when this one fails.
    m_select1Params = params;
    forms::setTag(AdoSelect1, sql);
    // Read again at a press in the box (its opening read failed), the list gets no entry to sort
    // it: sorted as its entry sorts it.
    if (openOn(AdoSelect1, sql, params) && focusWidget() == dbcContractor) sortContractors();
    dbcContractor->rebind();
    dbcContractor->setText(QString());
}

// The contractor statement has no ORDER BY, so the names come in whatever order the server sends
// until this sort is set.
void frmPost::sortContractors() {
    AdoSelect1->setSort(QStringLiteral("ContractorName"));
}

void frmPost::contractorChosen() {
    trappedStep(QStringLiteral("dbcContractor_ItemChange"), [&] {
        // Lets the warning about a missing primary unit appear again for the resources of the new
        // contractor.
        cancelMsg = false;
        const int row = dbcContractor->selectedRow();
        // Equipment that could not be read leaves the contractor before the one chosen.
        if (!fRebindCurrentContractor()) return;
        if (row >= 0) AdoSelect1->rows()->setCurrentRow(row);
        // boundID turns the bound text into the key. With no row chosen the global is 0, so it
        // does not keep the contractor before.
        gContractorID = row >= 0 ? boundID(dbcContractor->boundText()) : 0;
    });
}

// Builds the statement, reads the resources into the shared rows, and only then changes the list
// columns, clears the old resource and sets what can be used. True means the read succeeded, even
// if it found no resource.
bool frmPost::fRebindCurrentContractor() {
    const QString routine = QStringLiteral("RebindCurrentContractor");
    QString sql;
    QVariantList params;
    trappedStep(routine, [&] {
        sql =
            QStringLiteral("SELECT * FROM qryContractsEquip LEFT JOIN L_Status ON qryContractsEquip.Status = "
                           "L_Status.Code WHERE (((L_Status.Dalvo = ") +
            (gMSDE ? QStringLiteral("1") : QStringLiteral("True")) + QStringLiteral(") AND ");
        // The first letter of the request number tells the type: E-12 is listed under type 0, C-3
        // under type 1 and S-7 under the rest.
        switch (gContractType) {
        case 0:
            sql += QStringLiteral("(LEFT(RequestNumber, 1)='E') ");
            break;
        case 1:
            sql += QStringLiteral("(LEFT(RequestNumber, 1)='C') ");
            break;
        default:
            sql += QStringLiteral("(LEFT(RequestNumber, 1)<>'E') AND (LEFT(RequestNumber, 1)<>'C') ");
            break;
        }
        if (!gManageAll) {
            sql += QStringLiteral(" AND (qryContractsEquip.IncidentID = ?) ");
            params << gIncidentID;
        }
        // The outermost brackets close round the whole OR. The contractor condition added in the
        // next step therefore also binds the rows without a status; with the brackets one step
        // further in, it would bind to the last alternative alone.
        sql += QStringLiteral(
            " AND (coalesce(qryContractsEquip.ParentID, 0) <> -1)) OR (qryContractsEquip.Status IS "
            "NULL) OR (qryContractsEquip.Status = ''))");
    });
    trappedStep(routine, [&] {
        // An empty box means no contractor, and the list then covers the resources of all
        // contractors the other conditions admit. The contractor's value is added after the
        // incident's, as its question mark comes later.
        if (!dbcContractor->text().isEmpty()) {
            sql = AddWhereClause(sql, QStringLiteral("ContractorID = ?"));
            params << boundID(dbcContractor->columnValue(QStringLiteral("ContractorID")));
        }
    });
    // Set inside the step below and tested outside it. It starts as false, so an exception before
    // the read is finished counts as a failed read.
    bool read = false;
    trappedStep(routine, [&] {
        AdoSelect2->setConnectionString(gConnectionString);
        // Both combos show the new rows; one that showed no choice shows none after them.
        const bool numberChosen = dbcEquipment[1]->selectedRow() >= 0;
        RebindComboKeepValue(dbcEquipment[0], [&] { read = openOn(AdoSelect2, sql, params); });
        keepOrEmpty(dbcEquipment[1], numberChosen);
        if (!read) return;
        // Reached only when the rows were read, so the tags and the values keep describing the
        // rows that the control really holds.
        forms::setTag(dbcEquipment[0], sql);
        forms::setTag(dbcEquipment[1], sql);
        forms::setTag(AdoSelect2, sql);
        m_select2Params = params;
    });
    // The equipment that could not be read leaves the page as it shows.
    if (!read) return false;
    // Setting the list field empties the box: done only once the equipment is read.
    trappedStep(routine, [&] {
        const QString field =
            gContractType == 0 ? QStringLiteral("UniqueEquipmentName") : QStringLiteral("Name");
        // Column 6 is the name column set up in buildEquipmentTab. Contract equipment shows its
        // unique name there, while crews and other contracts show the plain name.
        forms::GridColumn* c = dbcEquipment[0]->list()->column(6);
        c->setCaption(gContractType == 0 ? QStringLiteral("Unique Name") : QStringLiteral("Name"));
        c->setDataField(field);
        dbcEquipment[0]->setListField(field);
        for (forms::DataCombo* combo : dbcEquipment)
            combo->setBoundColumn(QStringLiteral("EquipmentID"));
    });
    // The resource on show belonged to the contractor before, so its units, rates, account and
    // postings go.
    trappedStep(routine, [&] { fClearEquipmentAll(); });
    trappedStep(routine, [&] {
        const bool none = !AdodcHasRecords(AdoSelect2, true);
        for (forms::DataCombo* combo : dbcEquipment)
            combo->setEnabled(!none);
        // fClearEquipmentAll has just hidden the post options, so they are shown again here if
        // there is something to pick. They are then on screen before a resource is chosen, which
        // optDaily_Click allows for by returning early.
        fraDaily->setVisible(!none);
        for (QRadioButton* o : optDaily)
            o->setVisible(!none);
        cmdSave[2]->setEnabled(!none);
        if (none) fClearEquipmentPost();
    });
    return true;
}

void frmPost::equipmentGotFocus(int index) {
    trappedStep(QStringLiteral("dbcEquipment_GotFocus"), [&] {
        // Noted before the sort, because afterwards the other box could show a first row that
        // nobody picked.
        const bool otherChosen = dbcEquipment[1 - index]->selectedRow() >= 0;
        RebindComboKeepValue(dbcEquipment[index], [&] {
            if (index == 1)
                AdoSelect2->setSort(QStringLiteral("RequestNumber"));
            else
                AdoSelect2->setSort(gContractType != 0 ? QStringLiteral("Name")
                                                       : QStringLiteral("UniqueEquipmentName"));
        });
        keepOrEmpty(dbcEquipment[1 - index], otherChosen);
    });
}

// Takes a pick from either resource box: reads what the resource needs, lines up both boxes and
// the shared rows, shows it through fRebindCurrentEquipment and resets the half-rate boxes.
void frmPost::equipmentChosen(int index) {
    trappedStep(QStringLiteral("dbcEquipment_ItemChange"), [&] {
        if (!AdodcHasRecords(AdoSelect2, false)) return;
        // Read before anything moves: what could not be read leaves both boxes, the list's row,
        // the equipment and its rates as they were.
        EquipmentReads reads;
        if (!readEquipment(boundID(dbcEquipment[index]->boundText()), reads)) {
            dbcEquipment[index]->refusePick();
            return;
        }
        // Set before anything is shown, since resourceValue reads the account, status and dates
        // from the combo named here.
        mvarEquipCombo = index;
        const int row = dbcEquipment[index]->selectedRow();
        if (row >= 0) AdoSelect2->rows()->setCurrentRow(row);
        // Both combos show the same resource.
        if (index == 1) {
            dbcEquipment[0]->setBoundText(dbcEquipment[1]->boundText());
        } else {
            dbcEquipment[1]->setBoundText(dbcEquipment[0]->boundText());
        }
        fRebindCurrentEquipment(reads);
        // Ends the span in which fRebindCurrentEquipment counts another call as nested. cancelMsg
        // is cleared with it, so the next pick can warn again, while nested calls within this pick
        // do not repeat the warning.
        equipChanging = false;
        cancelMsg = false;
        // A new resource starts at its full rate. This has to follow the loading of the rates,
        // because the toggle handler computes from the lookup lines now in place.
        CkHalfGuar[0]->setChecked(false);
        CkHalfGuar[1]->setChecked(false);
        // The options stay hidden when the resource has no primary unit, and there is then nothing
        // to focus.
        if (optDaily[0]->isVisible()) optDaily[0]->setFocus();
    });
}

// After the rows it shows were read again: a combo keeps its choice, or shows none when it had
// none (the combo box would show the first row as if it were chosen).
void frmPost::keepOrEmpty(forms::DataCombo* combo, bool chosen) {
    if (chosen) {
        RebindComboKeepValue(combo);
        return;
    }
    combo->rebind();
    // A null value takes away the choice that the rebind may have left on the first row.
    combo->setBoundText(QVariant());
}

// The field comes from the combo last picked from, so the answer follows mvarEquipCombo and not
// the box that has the focus.
QVariant frmPost::resourceValue(const QString& field) const {
    return dbcEquipment[mvarEquipCombo]->columnValue(field);
}

bool frmPost::readEquipment(qint32 equipmentID, EquipmentReads& reads) {
    // The rate lines' statements read those of gEquipmentID.
    const qint32 shown = gEquipmentID;
    // The global is changed for the time of the reads and put back on both ways out, since the
    // resource on screen is still the old one until equipmentChosen goes on. The lines go into
    // reads and not into the shared lookups for the same reason.
    gEquipmentID = equipmentID;
    try {
        LoadLookupArray(LookupKind::PrimaryUOM, reads.primary);
        LoadLookupArray(LookupKind::SpecialUOM, reads.special);
        reads.lastInvoiceDate = GetLastEquipInvoiceDate(equipmentID);
    } catch (const std::exception& e) {
        gEquipmentID = shown;
        showError(QStringLiteral("dbcEquipment_ItemChange"), e);
        return false;
    }
    gEquipmentID = shown;
    return true;
}

void frmPost::fRebindCurrentEquipment(const EquipmentReads& reads) {
    // Guards against calls that the combos raise while a resource is being shown. The first call
    // sets equipChanging; a second one before equipmentChosen clears it still runs but sets
    // rebindSkips to 1; a third finds the 1, resets it to 0 and returns.
    if (rebindSkips > 0) {
        rebindSkips = 0;
        return;
    }
    if (equipChanging) ++rebindSkips;
    equipChanging = true;
    const QString routine = QStringLiteral("RebindCurrentEquipment");
    trappedStep(routine, [&] {
        gEquipmentID = boundID(dbcEquipment[mvarEquipCombo]->boundText());
        lookupArray(LookupKind::PrimaryUOM).assign(reads.primary);
        lookupArray(LookupKind::SpecialUOM).assign(reads.special);
    });
    trappedStep(routine, [&] {
        // An empty first cell means that there are no primary rate lines. The resource cannot be
        // posted then, so the entry is cleared and hidden, and cancelMsg keeps the message to one
        // showing per pick.
        if (vb::Text(lookupArray(LookupKind::PrimaryUOM).value(0, 0)).isEmpty()) {
            if (!cancelMsg)
                forms::msgBox(
                    QStringLiteral("Item ") + dbcEquipment[0]->text() +
                        QStringLiteral(" doesn't have a primary UOM.\r\nYou cannot post time for this item "
                                       "until you\r\ngo to the Contracts button and assign a primary UOM !"),
                    forms::Buttons::OK, forms::Icon::Critical, ProgramTitle() + QStringLiteral(":Warning"));
            cancelMsg = true;
            fClearEquipmentAll();
        } else {
            dbcAcct[2]->setText(vb::Text(resourceValue(QStringLiteral("AccountingCode"))));
            const QVariant account = resourceValue(QStringLiteral("AccountingID"));
            // -1 stands for no account. equipmentCommit refuses a value below 1, so a resource
            // without an account needs one chosen before it can be posted.
            m_accountingID[2] = vb::Text(account).isEmpty() ? -1 : vb::CLng(account);
            gAccountingID = m_accountingID[2];
            fRebindCurrentEquipmentUOM();
        }
    });
    trappedStep(routine, [&] {
        const QString status = vb::Text(resourceValue(QStringLiteral("Status")));
        const LookupArray& codes = lookupArray(LookupKind::PostableStatuses);
        const int row = status.isEmpty() ? -1 : FindInLookupArray(codes, 0, status);
        // The found row counts only if its code equals the status exactly, whatever looser match
        // the search may make. An empty status is not searched for at all and ends as ()-Not
        // Postable, an unknown X as (X)-Not Postable, both with the entry locked.
        if (row >= 0 && vb::Text(codes.value(row, 0)) == status) {
            lblEquipStatus->setText(vb::Text(codes.value(row, 1)));
            LockEquipCtls(true);
        } else {
            lblEquipStatus->setText(status == QLatin1String("D")
                                        ? QStringLiteral("Demobed")
                                        : QStringLiteral("(") + status + QStringLiteral(")-Not Postable"));
            // Has to come after the unit step above, which enables the entry boxes; in the other
            // order a resource that cannot be posted would be left open.
            LockEquipCtls(false);
        }
    });
    trappedStep(routine, [&] {
        const QVariant hired = resourceValue(QStringLiteral("AssignDate"));
        const QDate d = vb::IsDate(hired) ? vb::CDate(hired).date() : QDate();
        // Written as month/day/year without leading zeros, so 3 April 2024 becomes 4/3/2024.
        // Without a date it is empty. equipmentBoxLeft hands this text to the posting rules.
        m_hireDate =
            d.isValid() ? QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year()) : QString();
        gHireDate = m_hireDate;
    });
    // Uses the date that readEquipment already fetched, so showing the resource needs no further
    // read that could fail here.
    trappedStep(routine, [&] { gLastInvoiceDate = m_lastInvoiceDate = reads.lastInvoiceDate; });
}

void frmPost::fRebindCurrentEquipmentUOM() {
    const WorkingGuard working;
    trappedStep(QStringLiteral("RebindCurrentEquipmentUOM"), [&] {
        if (vb::Text(lookupArray(LookupKind::PrimaryUOM).value(0, 0)).isEmpty()) {
            fClearEquipmentAll();
            return;
        }
        // Shows everything first; fSetEquipPost below then hides what the rate types and the post
        // option do not use. The other way round, the hidden boxes would come back.
        showEquipEntry(true);
        // Boxes 3 and 7 are left out because they take the calculated days or units and not
        // typing.
        for (int i : {0, 1, 2, 4, 5, 6})
            mskPostEquipPost[i]->setEnabled(true);
        // The order matters: this chooses the unit lines, and both the layout and the grid columns
        // that follow depend on the rate types of those lines.
        fRebindUOM();
        fSetEquipPost();
        fRebindEquipmentPostColumns();
    });
}

void frmPost::fRebindUOM() {
    trappedStep(QStringLiteral("RebindUOM"), [&] {
        const LookupKind kinds[] = {LookupKind::PrimaryUOM, LookupKind::SpecialUOM};
        for (int i = 0; i < 2; ++i) {
            LookupArray& array = lookupArray(kinds[i]);
            SetupLookupCombo(dbcUOM[i], array, kinds[i]);
            dbcUOM[i]->setListField(QStringLiteral("Info"));
            RebindCombo(dbcUOM[i]);
            // Preselects the first line, row 0, or -1 when the lookup has none. The text is set by
            // hand, because the combo after a rebind need not agree with this row.
            m_uomRow[i] = vb::Text(array.value(0, 0)).isEmpty() ? -1 : 0;
            dbcUOM[i]->setText(m_uomRow[i] == 0 ? vb::Text(array.value(0, 0)) : QString());
        }
    });
    // Runs even if the step above failed, so that the global rates and the layout follow the rows
    // now recorded.
    uomChanged();
}

// In these lookups column 0 is the text shown, 1 the rate type, 2 the rate, and 3 the guarantee
// for a primary line or the description for a special one. No chosen line gives an empty text,
// which the callers take as no rate type.
QString frmPost::uomColumn(int index, int column) const {
    if (m_uomRow[index] < 0) return {};
    const LookupArray& array = lookupArray(index == 0 ? LookupKind::PrimaryUOM : LookupKind::SpecialUOM);
    return vb::Text(array.value(m_uomRow[index], column));
}

// Carries the chosen unit lines into the global rates, which the validation and commit work from,
// and lays the entry out anew. An empty rate type gives zero amounts, so no rate of the line
// before stays behind.
void frmPost::uomChanged() {
    gPrimaryRateType = uomColumn(0, 1);
    gPrimaryRate = gPrimaryRateType.isEmpty() ? vb::Currency() : vb::CCur(NzValue(uomColumn(0, 2), true));
    gPrimaryGuarantee =
        gPrimaryRateType.isEmpty() ? vb::Currency() : vb::CCur(NzValue(uomColumn(0, 3), true));
    // A resource without special lines must have no special row chosen, or uomColumn would look up
    // a line that is not there.
    if (vb::Text(lookupArray(LookupKind::SpecialUOM).value(0, 0)).isEmpty()) {
        m_uomRow[1] = -1;
        dbcUOM[1]->setText(QString());
    }
    gSpecialRateType = uomColumn(1, 1);
    gSpecialRate = gSpecialRateType.isEmpty() ? vb::Currency() : vb::CCur(NzValue(uomColumn(1, 2), true));
    fSetEquipPost();
}

void frmPost::CkHalfGuar_Click(int index) {
    // With no line chosen there is nothing to halve. This also covers the unchecking done from
    // code when no unit is on show.
    if (m_uomRow[index] < 0) return;
    const auto money = [](const vb::Currency& c) { return vb::Format(c, QStringLiteral("$#,##0.00")); };
    // Two decimals, as the amount shown.
    const auto cents = [](const vb::Currency& c) {
        return vb::CCur(vb::Format(c, QStringLiteral("#,##0.00")));
    };
    const QString col1 = uomColumn(index, 1);
    const QString col2 = uomColumn(index, 2);
    // For the primary line this is the guarantee; for the special line it is the description,
    // which goes back into the text unchanged.
    const QString col3 = uomColumn(index, 3);
    const vb::Currency rate = vb::CCur(NzValue(col2, true));
    const bool checked = CkHalfGuar[index]->isChecked();
    // This is the divisor 2 and not one half, so a value divided by it is halved.
    const vb::Currency half = vb::Currency::fromUnits(2);
    if (index == 0) {
        // A primary line with a guarantee has the guarantee halved and its rate left alone. With a
        // guarantee of 500, checking gives 250.00, and unchecking takes 500 from the lookup again
        // instead of doubling, so repeated clicks do not drift.
        if (!gPrimaryGuarantee.isZero()) {
            const vb::Currency guarantee = vb::CCur(NzValue(col3, true));
            gPrimaryGuarantee = cents(checked ? gPrimaryGuarantee / half : guarantee);
            dbcUOM[0]->setText(col1 + QStringLiteral(" | ") + col2 + QStringLiteral(" | ") +
                               money(checked ? guarantee / half : guarantee));
        } else {
            // Without a guarantee the rate itself is halved: an Hourly line at 85 becomes 42.50
            // and shows as Hourly | $42.50 | $0.00. Unchecking takes the 85 from the lookup line.
            gPrimaryRate = cents(checked ? gPrimaryRate / half : rate);
            dbcUOM[0]->setText(col1 + QStringLiteral(" | ") + money(checked ? rate / half : rate) +
                               QStringLiteral(" | $0.00"));
        }
    } else {
        // A special line has no guarantee, so its rate is what gets halved.
        gSpecialRate = cents(checked ? gSpecialRate / half : rate);
        dbcUOM[1]->setText(col1 + QStringLiteral(" | ") + money(checked ? rate / half : rate) +
                           QStringLiteral(" | ") + col3);
    }
}

// ---- layout by rate type ----

void frmPost::equipCaptions(int start, const QStringList& captions) {
    // Writes four labels from start, which is 0 for the first row and 6 for the second. Positions
    // without a caption are emptied, so an empty list clears the whole row.
    for (int i = 0; i < 4; ++i)
        lblEquipPost[start + i]->setText(i < captions.size() ? captions[i] : QString());
}

// A plain date has the date format but no typing mask. A word not listed, such as hours, falls to
// the last branch and leaves the box without mask or format.
void frmPost::setUpBox(int index, const QString& kind) {
    forms::MaskedEdit* box = mskPostEquipPost[index];
    if (kind == QLatin1String("date"))
        SetupMaskedArray(QStringLiteral("99/99/9999"), QStringLiteral("mm/dd/yyyy"), QString(), {box});
    else if (kind == QLatin1String("plain date"))
        SetupMaskedArray(QString(), QStringLiteral("mm/dd/yyyy"), QString(), {box});
    else if (kind == QLatin1String("count"))
        SetupMaskedArray(QString(), QStringLiteral("0.00"), QStringLiteral("0"), {box});
    else if (kind == QLatin1String("days"))
        SetupMaskedArray(QString(), QString(), QStringLiteral("0"), {box});
    else
        SetupMaskedArray(QString(), QString(), QString(), {box});
}

// Lays out a row (0 primary, 1 special) by its rate type; false for a rate type it does not
// know, the row then left as it was. Only a daily special row has a date of its own: the
// special row otherwise posts on the primary row's date.
bool frmPost::layOutEquipRow(int row, const QString& rateType) {
    // From here box[0] to box[3] are the row's own: for row 1 they are mskPostEquipPost[4] to [7],
    // with time lists 6 and 7 and the labels from 6.
    forms::MaskedEdit* const* box = mskPostEquipPost + row * 4;
    QComboBox* start = cboTime[4 + row * 2];
    QComboBox* stop = cboTime[5 + row * 2];
    const int labels = row == 0 ? 0 : 6;
    const bool ownDate = row == 0;
    const QString date = ownDate ? QStringLiteral("* Date") : QString();
    std::vector<QWidget*> shown;
    std::vector<QWidget*> hidden;
    if (rateType == QLatin1String("Daily")) {
        equipCaptions(labels, {QStringLiteral("* Start Date"), QStringLiteral("* End Date"), QString(),
                               QStringLiteral("Days")});
        shown = {box[0], box[1]};
        hidden = {start, stop, box[2]};
    } else if (rateType == QLatin1String("Hourly")) {
        equipCaptions(labels, {date, QStringLiteral("* Start Time"), QStringLiteral("* Stop Time"),
                               QStringLiteral("Hours")});
        shown = {start, stop};
        hidden = {box[1], box[2]};
    } else if (rateType == QLatin1String("Mileage") || rateType == QLatin1String("Each") ||
               rateType == QLatin1String("Units")) {
        const bool miles = rateType == QLatin1String("Mileage");
        equipCaptions(labels, {date, miles ? QStringLiteral("* Miles") : QStringLiteral("* Each"), QString(),
                               miles ? QStringLiteral("Total Miles") : QStringLiteral("Units")});
        if (miles) shown = {box[1]};
        hidden = {start, stop, box[2]};
    } else {
        return false;
    }
    // A daily row has put its start date among the shown boxes already. For the other types the
    // date box is shown in the primary row and hidden in the special one, which uses the primary
    // date.
    if (rateType != QLatin1String("Daily")) (ownDate ? shown : hidden).push_back(box[0]);
    for (QWidget* c : shown) {
        c->setVisible(true);
        // A time list and an entry box share one grid cell, so the one in use is also brought to
        // the front.
        c->raise();
    }
    for (QWidget* c : hidden)
        c->setVisible(false);
    const int first = row * 4;
    if (ownDate || rateType == QLatin1String("Daily")) setUpBox(first, QStringLiteral("date"));
    if (rateType == QLatin1String("Daily")) {
        setUpBox(first + 1, QStringLiteral("date"));
        setUpBox(first + 3, QStringLiteral("days"));
    } else if (rateType == QLatin1String("Hourly")) {
        setUpBox(first + 3, QStringLiteral("hours"));
    } else {
        setUpBox(first + 1, QStringLiteral("count"));
        setUpBox(first + 3, QStringLiteral("count"));
    }
    return true;
}

void frmPost::fSetEquipPost() {
    // The boxes as laid out for the rate types are no typing; typing before stays typing.
    m_entry.rebindKeepingTyping([this] { layOutEquipEntry(); });
}

// Works from the general to the particular: each row is laid out by its rate type, then the post
// option hides or changes parts of that, and last the time columns of the grid are opened or
// closed. A later step overrides an earlier one, so they cannot be swapped freely.
void frmPost::layOutEquipEntry() {
    const QString routine = QStringLiteral("SetEquipPost");
    QString primary, special;
    const auto show = [](std::initializer_list<QWidget*> controls) {
        for (QWidget* c : controls) {
            c->setVisible(true);
            c->raise();
        }
    };
    const auto hide = [](std::initializer_list<QWidget*> controls) {
        for (QWidget* c : controls)
            c->setVisible(false);
    };
    auto* const* box = mskPostEquipPost;
    trappedStep(routine, [&] { primary = uomColumn(0, 1); });
    trappedStep(routine, [&] {
        // Undoes the grey, disabled state that the Both option gives this box beside a daily
        // special rate; otherwise it would last into the next layout.
        box[4]->setEnabled(true);
        box[4]->setStyleSheet(QString());
    });
    trappedStep(routine, [&] { layOutEquipRow(0, primary); });
    trappedStep(routine, [&] {
        special = uomColumn(1, 1);
        optDaily[1]->setVisible(true);
        optDaily[2]->setVisible(true);
    });
    trappedStep(routine, [&] {
        // No special line, or a rate type that is not known, leaves Primary as the one option: the
        // second row and the other two options are hidden.
        if (!layOutEquipRow(1, special)) {
            equipCaptions(6, {});
            hide({box[4], box[5], box[6], box[7], cboTime[6], cboTime[7], CkHalfGuar[1], optDaily[1],
                  optDaily[2]});
            mvarPostOption = QStringLiteral("Primary");
            // setChecked raises no click, so the handler is called by hand. That leads back into
            // this layout through fSetEquipPost, but the option is then checked and the second
            // pass does not call it again.
            if (!optDaily[0]->isChecked()) {
                optDaily[0]->setChecked(true);
                optDaily_Click(0);
            }
        }
    });
    trappedStep(routine, [&] {
        if (mvarPostOption == QLatin1String("Primary")) {
            CkHalfGuar[0]->setVisible(true);
            equipCaptions(6, {});
            hide({cboTime[6], cboTime[7], box[4], box[5], box[6], box[7], CkHalfGuar[1]});
        } else if (mvarPostOption == QLatin1String("Special")) {
            CkHalfGuar[1]->setVisible(true);
            equipCaptions(0, {});
            // layOutEquipRow hid this date for rates other than daily, because it counts on the
            // primary row's date. With Special alone that row is hidden, so the special row needs
            // its own date box.
            box[4]->setVisible(true);
            hide({cboTime[4], cboTime[5], box[0], box[1], box[2], box[3], CkHalfGuar[0]});
            setUpBox(4, QStringLiteral("date"));
            lblEquipPost[6]->setText(QStringLiteral("* Date"));
        } else if (mvarPostOption == QLatin1String("Both")) {
            CkHalfGuar[0]->setVisible(true);
            CkHalfGuar[1]->setVisible(true);
            // Pairs not named below, such as a daily primary with an hourly special rate, keep the
            // layout that the two rows got from their rate types.
            const bool countPrimary = primary == QLatin1String("Mileage") ||
                                      primary == QLatin1String("Units") || primary == QLatin1String("Each");
            if (primary == QLatin1String("Daily") && special == QLatin1String("Daily")) {
                equipCaptions(6, {});
                // One pair of dates serves both daily rates. Hidden fields of the second row are
                // also passed over by the checks in equipmentCommit.
                hide({cboTime[6], cboTime[7], box[4], box[5], box[6], box[7]});
            } else if (primary == QLatin1String("Hourly") &&
                       (special == QLatin1String("Mileage") || special == QLatin1String("Units") ||
                        special == QLatin1String("Each"))) {
                if (special == QLatin1String("Mileage"))
                    equipCaptions(
                        6, {QString(), QStringLiteral("* Miles"), QString(), QStringLiteral("Total Miles")});
                else
                    equipCaptions(
                        6, {QString(), QStringLiteral("* Each"), QString(), QStringLiteral("Total Units")});
                equipCaptions(0, {QStringLiteral("* Date"), QStringLiteral("* Start Time"),
                                  QStringLiteral("* Stop Time"), QStringLiteral("Hours")});
                show({box[0], cboTime[4], cboTime[5], box[3]});
                hide({box[6]});
            } else if (primary == QLatin1String("Hourly") && special == QLatin1String("Hourly")) {
                hide({cboTime[6], cboTime[7], box[4], box[5], box[6], box[7]});
            } else if (primary == QLatin1String("Hourly") && special == QLatin1String("Daily")) {
                hide({cboTime[6], cboTime[7], box[6]});
                show({box[5]});
                // The special start date is shown but not typed in; equipmentBoxLeft can fill it
                // with what the posting rules carry over from the primary date. The end date in
                // box 5 stays open.
                box[4]->setEnabled(false);
                box[4]->setStyleSheet(QStringLiteral("background-color: rgb(224, 224, 224);"));
            } else if (countPrimary && special == QLatin1String("Daily")) {
                hide({cboTime[6], cboTime[7], box[6]});
                show({box[5]});
                setUpBox(4, QStringLiteral("plain date"));
                box[4]->setEnabled(false);
                box[4]->setStyleSheet(QStringLiteral("background-color: rgb(224, 224, 224);"));
            }
        } else {
            // No option chosen yet: the entry stays hidden until optDaily_Click sets one.
            equipCaptions(6, {});
            equipCaptions(0, {});
            hide({cboTime[4], cboTime[5], cboTime[6], cboTime[7], box[0], box[1], box[2], box[3], box[4],
                  box[5], box[6], box[7], CkHalfGuar[0], CkHalfGuar[1]});
        }
    });
    trappedStep(routine, [&] {
        const QColor window = palette().color(QPalette::Base);
        const QColor buttonFace = palette().color(QPalette::Button);
        const auto openColumns = [&](const char* a, const char* b, bool open) {
            for (const char* name : {a, b}) {
                forms::GridColumn* c = dbgPostEquipment->column(QString::fromLatin1(name));
                c->setBackColor(open ? window : buttonFace);
                c->setAllowFocus(open);
            }
        };
        // Start and stop cells can be entered only where that side is hourly; otherwise they take
        // the button colour and refuse the focus.
        openColumns("Start", "Stop", primary == QLatin1String("Hourly"));
        openColumns("SStart", "SStop", special == QLatin1String("Hourly"));
    });
}

void frmPost::optDaily_Click(int index) {
    // The options can be on screen before a resource is picked. A click then changes nothing, and
    // mvarPostOption keeps its value.
    if (dbcContractor->text().isEmpty() || dbcEquipment[0]->text().isEmpty()) return;
    const char* options[] = {"Primary", "Special", "Both"};
    mvarPostOption = QString::fromLatin1(options[std::clamp(index, 0, 2)]);
    fSetEquipPost();
    // Special begins in its own date box 4, Primary and Both in box 0. The layout just done
    // decides whether that box can take the focus, hence the test.
    forms::MaskedEdit* box = mskPostEquipPost[index == 1 ? 4 : 0];
    if (box->isEnabled() && box->isVisible()) box->setFocus();
}

// ---- the grid ----

void frmPost::fRebindEquipmentPostColumns() {
    const QString routine = QStringLiteral("RebindEquipmentPostColumns");
    // A pending edit is stored before the rows are replaced. Callers that do not want it kept call
    // cancelUpdate first, as deleteEquipmentRow and afterEquipColUpdate do.
    trappedStep(routine, [&] { dbgPostEquipment->update(); });
    const QString primary = uomColumn(0, 1);
    const QString special = uomColumn(1, 1);
    trappedStep(routine, [&] {
        QString sql =
            AddWhereClause(QStringLiteral("Select * from ContractorPost"), QStringLiteral("EquipmentID = ?"));
        // An hourly resource can have several postings in one day, so these are also ordered by
        // their times; for other rates the date is enough.
        sql = SetOrderBy(sql,
                         primary == QLatin1String("Hourly")
                             ? QStringLiteral("ActivityDT, StartTime, StopTime, SStartTime, SStopTime")
                             : QStringLiteral("ActivityDT"),
                         true);
        openOn(AdoPost, sql, {boundID(resourceValue(QStringLiteral("EquipmentID")))});
    });
    trappedStep(routine, [&] {
        RebindCombo(dbgPostEquipment);
        // Waiting events are handled at this point, so other handlers of the window may run before
        // the columns below are set.
        forms::doEvents();
    });
    trappedStep(routine, [&] {
        // All four are hidden first, so columns shown for the resource before do not stay when the
        // new rate type is not hourly.
        for (const char* c : {"Start", "Stop", "SStart", "SStop"})
            dbgPostEquipment->column(QString::fromLatin1(c))->setVisible(false);
        if (primary == QLatin1String("Hourly"))
            for (const char* c : {"Start", "Stop"})
                dbgPostEquipment->column(QString::fromLatin1(c))->setVisible(true);
        if (special == QLatin1String("Hourly"))
            for (const char* c : {"SStart", "SStop"})
                dbgPostEquipment->column(QString::fromLatin1(c))->setVisible(true);
        dbgPostEquipment->moveLast();
    });
}

// Empties what was typed but leaves the resource and its units chosen, so another posting can
// follow at once. Unchecking the half-rate boxes also brings back the full rate through their
// toggle handler.
void frmPost::fClearEquipmentPost() {
    const WorkingGuard working;
    for (int i : {0, 1, 2})
        SetMaskedText(mskPostEquipPost[i], QString());
    cboTime[4]->setEditText(QString());
    cboTime[5]->setEditText(QString());
    CkHalfGuar[0]->setChecked(false);
    SetMaskedText(mskPostEquipPost[3], QString());
    for (int i : {4, 5, 6})
        SetMaskedText(mskPostEquipPost[i], QString());
    cboTime[6]->setEditText(QString());
    cboTime[7]->setEditText(QString());
    CkHalfGuar[1]->setChecked(false);
    SetMaskedText(mskPostEquipPost[7], QString());
    // Comes last, so that the emptied boxes are what later typing is compared with; marked
    // earlier, the clearing itself would look like uncommitted typing.
    m_entry.markSaved(2);
}

// Takes the resource off the tab: units, rates, entry rows, status, account and postings. The post
// option is not reset here, so the next resource is laid out with the option last used.
void frmPost::fClearEquipmentAll() {
    const QString routine = QStringLiteral("ClearEquipmentAll");
    trappedStep(routine, [&] {
        for (int i = 0; i < 2; ++i) {
            dbcUOM[i]->setText(QString());
            m_uomRow[i] = -1;
        }
        // With no units there is no rate to post at.
        gPrimaryRateType.clear();
        gSpecialRateType.clear();
        gPrimaryRate = gSpecialRate = gPrimaryGuarantee = vb::Currency();
    });
    trappedStep(routine, [&] { showEquipEntry(false); });
    trappedStep(routine, [&] {
        lblEquipStatus->clear();
        dbcAcct[2]->setText(QString());
    });
    trappedStep(routine, [&] {
        // AdoPost is shared with the other pages. Unless this tab is the current one its rows may
        // be those of another page and must be left alone.
        if (tabPosting->currentIndex() != 2 || !AdodcHasRecords(AdoPost, true)) return;
        // An unfinished edit is dropped before its row disappears from under it.
        dbgPostEquipment->cancelUpdate();
        openOn(AdoPost, QStringLiteral("Select * from ContractorPost Where EquipmentID = 0"));
        RebindCombo(dbgPostEquipment);
    });
}

// The post options and both entry rows, all shown or all hidden.
void frmPost::showEquipEntry(bool visible) {
    fraDaily->setVisible(visible);
    for (QRadioButton* o : optDaily)
        o->setVisible(visible);
    // Labels 4 and 10 are not in the list, so the headings over the two unit boxes stay visible.
    for (int i : {0, 1, 2, 3, 6, 7, 8, 9})
        lblEquipPost[i]->setVisible(visible);
    for (forms::MaskedEdit* box : mskPostEquipPost)
        box->setVisible(visible);
    for (int i = 4; i < 8; ++i)
        cboTime[i]->setVisible(visible);
    for (QCheckBox* half : CkHalfGuar)
        half->setVisible(visible);
}

// The argument works against the name: true opens the entry and the commit button, false locks
// them.
void frmPost::LockEquipCtls(bool enable) {
    cmdSave[2]->setEnabled(enable);
    for (forms::MaskedEdit* box : mskPostEquipPost)
        box->setEnabled(enable);
    for (int i = 4; i < 8; ++i)
        cboTime[i]->setEnabled(enable);
}

// ---- entry boxes ----

void frmPost::clearDateBox(int index) {
    forms::MaskedEdit* box = mskPostEquipPost[index];
    // The mask is off while the text is emptied, so the empty text is not held against the date
    // pattern, and is put back for the next typing.
    box->setMask(QString());
    box->setText(QString());
    box->setMask(QStringLiteral("99/99/9999"));
}

// Boxes 0 and 4 are dates under all rate types. Boxes 1 and 5 are end dates under a daily rate
// only and otherwise hold a count.
bool frmPost::holdsDateBox(int index) const {
    if (index == 0 || index == 4) return true;
    if (index == 1) return gPrimaryRateType == QLatin1String("Daily");
    if (index == 5) return gSpecialRateType == QLatin1String("Daily");
    return false;
}

// Checks one box and, as a side effect, fills the row's calculated box. The codes are 0 for
// accepted, 4 for missing or zero, 5 for not a number and 9 for too many days; equipmentCommit
// calls it again for the boxes it needs.
int frmPost::validateEquipmentBox(int index) {
    int result = 0;
    forms::MaskedEdit* const* box = mskPostEquipPost;
    const auto dateCheck = [&](int i) {
        if (box[i]->formattedText().isEmpty() || box[i]->isEmpty()) return 4;
        // A text that is not yet a date is converted and written back once, then tested again, so
        // that a form MaskToDateValue can read is accepted and shown as a date.
        if (!holdsDate(box[i])) {
            QString text = box[i]->text();
            const QVariant date = MaskToDateValue(text, false);
            SetMaskedText(box[i], vb::IsNull(date) ? QString() : vb::Text(date));
            if (!holdsDate(box[i])) return 4;
        }
        return 0;
    };
    const auto dayCount = [&](int from, int to, int into) {
        // While the other date is missing there is nothing to count, and that is no error at this
        // point.
        if (!holdsDate(box[from]) || !holdsDate(box[to])) return 0;
        // Both ends count, hence the 1: from 3 June to 7 June is 4 days apart and gives 5, which
        // is accepted, while 3 June to 8 June gives 6 and code 9.
        const qint64 days = dateOf(box[from]).daysTo(dateOf(box[to])) + 1;
        SetMaskedText(box[into], QString::number(days));
        return days > 5 ? 9 : 0;
    };
    switch (index) {
    case 0:
    case 4: {
        result = dateCheck(index);
        if (result == 4) return 4;
        const bool daily = (index == 0 ? gPrimaryRateType : gSpecialRateType) == QLatin1String("Daily");
        if (daily) result = dayCount(index, index + 1, index + 3);
        break;
    }
    case 1:
    case 5: {
        const QString type = index == 1 ? gPrimaryRateType : gSpecialRateType;
        forms::MaskedEdit* calc = box[index + 2];
        if (type != QLatin1String("Daily")) {
            // Here the box holds miles or units: 12 is accepted, 0 gives 4, and letters or an
            // empty box give 5. The calculated box repeats the text, whatever the result.
            const QString text = box[index]->text().trimmed();
            result = vb::IsNumeric(text) ? (vb::CDbl(text) == 0.0 ? 4 : 0) : 5;
            SetMaskedText(calc, box[index]->text());
            return result;
        }
        result = dateCheck(index);
        if (result == 4) return 4;
        if (holdsDate(box[index - 1])) result = dayCount(index - 1, index, index + 2);
        break;
    }
    case 2: {
        const QString text = box[2]->text().trimmed();
        return vb::IsNumeric(text) ? (vb::CDbl(text) == 0.0 ? 4 : 0) : 5;
    }
    default:
        // Boxes 3, 6 and 7 are not checked.
        return 0;
    }
    if (result == 9) {
        forms::msgBox(
            QStringLiteral("Posting too many days at one time.\r\nMaximum days to post at one time is 5"),
            forms::Buttons::OK, forms::Icon::Information,
            ProgramTitle() + QStringLiteral(": Validation Error"));
        // Whichever date was left, the end date is the one given up: from box 4 this is box 5, and
        // its day count in box 7 is emptied too. The start date stays.
        const int end = index <= 1 ? 1 : 5;
        SetMaskedText(box[end + 2], QString());
        clearDateBox(end);
        box[end]->setFocus();
    }
    return result;
}

void frmPost::equipmentBoxLeft(int index) {
    if (index == 1 || index == 5) {
        // Validation found too many days but did not hold the focus, so it is brought back here to
        // the end date just emptied.
        if (mvarKeepFocus) mskPostEquipPost[index]->setFocus();
        return;
    }
    if (index != 0 && index != 4) return;
    // A text that is no date is being said and mended; nothing is carried from it.
    if (!mskPostEquipPost[index]->isEmpty() && !holdsDate(mskPostEquipPost[index])) return;
    // The rules work on copies of all eight texts, so a start date they refuse changes none of the
    // other boxes.
    std::array<QString, 8> boxes;
    for (int i = 0; i < 8; ++i)
        boxes[static_cast<size_t>(i)] = mskPostEquipPost[i]->text();
    // The date checks and the daily boxes filled from the start date belong to the posting rules.
    const bool accepted = LeaveEquipmentStartDate(index, boxes, uomColumn(0, 1), uomColumn(1, 1),
                                                  gIncidentStartDate, m_hireDate);
    if (accepted) {
        // Only texts that the rules changed are written back. The box just left is skipped and
        // keeps what the user typed.
        for (int i = 0; i < 8; ++i)
            if (i != index && boxes[static_cast<size_t>(i)] != mskPostEquipPost[i]->text())
                SetMaskedText(mskPostEquipPost[i], boxes[static_cast<size_t>(i)]);
        return;
    }
    // If the user has gone to another tab meanwhile, the refused date is left alone and the focus
    // is not pulled back.
    if (tabPosting->currentIndex() != 2) return;
    clearDateBox(index);
    mskPostEquipPost[index]->setFocus();
}

// ---- commit and delete ----

void frmPost::equipmentCommit() {
    // The last invoiced day is read anew here, since an invoice may have been made after the
    // resource was picked. If that read fails the commit stops, because the date check below could
    // not be relied on.
    const QVariant equipment = resourceValue(QStringLiteral("EquipmentID"));
    try {
        // A resource without equipment was never invoiced.
        m_lastInvoiceDate = vb::Text(equipment).isEmpty()
                                ? QString()
                                : LastEquipmentInvoiceDate(vb::CLng(equipment), gIncidentStartDate);
        gLastInvoiceDate = m_lastInvoiceDate;
    } catch (const std::exception& e) {
        showError(QStringLiteral("cmdSave_Click"), e);
        return;
    }
    // An edit waiting in the grid goes first and ends this commit; the entry rows are not posted
    // until the button is pressed again.
    if (dbgPostEquipment->hasPendingChanges()) {
        dbgPostEquipment->update();
        if (optDaily[0]->isVisible() && optDaily[0]->isEnabled()) optDaily[0]->setFocus();
        return;
    }
    QString errors;
    if (dbcAcct[2]->text().isEmpty() || m_accountingID[2] < 1)
        errors += QStringLiteral("\r\nYou must include an Account Code.");
    // No primary rate means that there is no resource ready to post, and the commit ends here
    // without a message of its own.
    if (gPrimaryRateType.isEmpty()) return;
    const QString dateMissing = QStringLiteral("\r\nYou must include an Activity Date for posting.");
    const QString unitsMissing = QStringLiteral("\r\nYou must include units/each for posting.");
    // isVisibleTo asks whether the control is shown within the tab page, which holds even when the
    // page itself is not on screen.
    const auto shown = [&](QWidget* c) { return c->isVisibleTo(elPost[2]); };
    // One row's checks; with Both the special row's date is the primary's and only the special
    // fields on show are checked.
    const auto rowChecks = [&](const QString& type, int first, bool withDate) {
        const int dateBox = first;
        const int secondBox = first + 1;
        // A row beginning at box 0 uses time lists 4 and 5, one beginning at box 4 uses 6 and 7.
        // The checks add to errors and go on, so the user sees all that is missing in one box.
        const int startList = first == 0 ? 4 : 6;
        if (type == QLatin1String("Hourly")) {
            if (withDate && ValidatePostEntry(5, dateBox) == 4) errors += dateMissing;
            if (withDate || shown(cboTime[startList])) {
                AppendStartTimeChecks(errors, cboTime[startList]->currentText(),
                                      ValidatePostEntry(1, startList));
                AppendStopTimeChecks(errors, cboTime[startList + 1]->currentText(),
                                     ValidatePostEntry(1, startList + 1));
            }
        } else if (type == QLatin1String("Daily")) {
            if (withDate && ValidatePostEntry(5, dateBox) == 4)
                errors += QStringLiteral("\r\nYou must include an Start Date for posting.");
            if (withDate || shown(mskPostEquipPost[secondBox])) {
                const int end = ValidatePostEntry(5, secondBox);
                if (end == 4 || end == 9)
                    errors += QStringLiteral("\r\nYou must include an End Date for posting.");
            }
        } else if (type == QLatin1String("Mileage") || type == QLatin1String("Units") ||
                   type == QLatin1String("Each")) {
            if (withDate && ValidatePostEntry(5, dateBox) == 4) errors += dateMissing;
            if (withDate || shown(mskPostEquipPost[secondBox])) {
                const int quantity = ValidatePostEntry(5, secondBox);
                if (quantity == 4 || quantity == 5) errors += unitsMissing;
            }
        }
    };
    if (mvarPostOption == QLatin1String("Primary") || mvarPostOption == QLatin1String("Both")) {
        rowChecks(gPrimaryRateType, 0, true);
        // Without a date of its own the special row is checked only in the fields on show. Hourly
        // with Hourly, for instance, has its second row hidden and adds no check.
        if (mvarPostOption == QLatin1String("Both")) rowChecks(gSpecialRateType, 4, false);
    } else if (mvarPostOption == QLatin1String("Special")) {
        rowChecks(gSpecialRateType, 4, true);
    } else {
        errors += QStringLiteral("\r\nYou must select a Post Option.");
    }
    // Special alone has its date in box 4; Primary and Both have it in box 0. A text that is no
    // date is skipped below, as the row checks have reported it already.
    forms::MaskedEdit* dateBox = mskPostEquipPost[optDaily[1]->isChecked() ? 4 : 0];
    if (holdsDate(dateBox) && !m_business.CompareInvoiceDate(dateOf(dateBox), m_lastInvoiceDate))
        errors += InvoicedDateMessage(dateBox->text(), m_lastInvoiceDate);
    if (!errors.isEmpty()) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Error(s) adding post:") + errors, forms::Buttons::OK, forms::Icon::None,
                      ProgramTitle() + QStringLiteral(": Error Adding Post"));
        return;
    }
    // Three outcomes: Stored reads the grid again and empties the entry, Failed reports an error,
    // and NotStored shows no message here and leaves the typing in place.
    const EquipmentCommitResult result = postEquipmentEntry();
    if (result == EquipmentCommitResult::Stored) {
        fRebindEquipmentPostColumns();
        fClearEquipmentPost();
        for (int i : {0, 1, 2, 4, 5, 6})
            mskPostEquipPost[i]->setEnabled(true);
    } else if (result == EquipmentCommitResult::Failed) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Error Posting"), forms::Buttons::OK, forms::Icon::Critical,
                      ProgramTitle() + QStringLiteral(":Post Error"));
    }
    if (optDaily[0]->isVisible() && optDaily[0]->isEnabled()) optDaily[0]->setFocus();
}

void frmPost::deleteEquipmentRow() {
    if (dbgPostEquipment->row() < 0) return;
    const auto refuse = [] {
        forms::msgBox(QStringLiteral("Cannot delete an item already on an original invoice."),
                      forms::Buttons::OK, forms::Icon::Information,
                      ProgramTitle() + QStringLiteral(": Action Not Allowed"));
    };
    if (PostingInvoiced(dbgPostEquipment->column(QStringLiteral("InvoiceID"))->value())) {
        refuse();
        return;
    }
    // Drops a pending edit of the row, or the grid's update in fRebindEquipmentPostColumns would
    // try to store it after the delete.
    dbgPostEquipment->cancelUpdate();
    try {
        // The grid may show an older state than the database, so the delete can be refused here as
        // well, with the same message as the check above.
        if (!DeleteEquipmentPosting(
                vb::CLng(dbgPostEquipment->column(QStringLiteral("ContractorPostID"))->value())))
            refuse();
    } catch (const std::exception& e) {
        showError(QStringLiteral("tbDelete"), e);
    }
    // Read again after a refusal or a failure too, so the grid shows what is really stored.
    fRebindEquipmentPostColumns();
}

void frmPost::beforeEquipColUpdate(forms::ColumnUpdate& update) {
    Working = false;
    const bool primaryTime = update.column == kEquipStart || update.column == kEquipStop;
    const bool specialTime = update.column == kEquipSStart || update.column == kEquipSStop;
    // Other columns are accepted here without a check of their own.
    if (!primaryTime && !specialTime) return;
    bool bad = false;
    if (primaryTime) {
        const int other = update.column == kEquipStart ? kEquipStop : kEquipStart;
        // A primary time can be changed only if its counterpart is filled in; editing Start looks
        // at Stop and the reverse. The posting rules are asked after that.
        bad = vb::Text(dbgPostEquipment->column(other)->value()).isEmpty() ||
              !equipmentRowStands(update, QStringLiteral("Primary"));
    } else {
        bad = !equipmentRowStands(update, QStringLiteral("Special"));
    }
    if (!bad) return;
    // A refused time goes back to the old one: with 08:00 before, 08:00 is put in again. If the
    // cell was empty there is nothing to put back and the edit is cancelled.
    if (vb::Text(update.oldValue).isEmpty())
        update.cancel = true;
    else
        update.newValue = update.oldValue;
}

void frmPost::afterEquipColUpdate() {
    // gRowSplit says that the stored rows no longer match the one edited. The grid's own edit is
    // dropped, or the reread would store it, and the flag is cleared so that the next edit does
    // not read again.
    if (gRowSplit) {
        dbgPostEquipment->cancelUpdate();
        fRebindEquipmentPostColumns();
        gRowSplit = false;
    }
    Working = false;
}

} // namespace dalvo
