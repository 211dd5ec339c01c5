#include "dalvo/contracts/incidents.h"

#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/unsaved.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dalvo::contracts {

namespace {

QString adminInfoText() {
    return QStringLiteral("Administrative Office for Payment is connected with "
                          "each agreement.  You can add the address information "
                          "on the 'Contracts' screen when you add or edit an agreement.  "
                          "You can also add or edit addresses from the menu bar under "
                          "'Incident Data' then 'Admin Office for Payment.'");
}

void insertDefaultCode(qint32 incidentID, const QString& code, const QString& fieldName) {
    const qint32 id = GetNextNumber(QStringLiteral("AccountingCodes"), fieldName);
    Exec(QStringLiteral(
             "INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, IncidentDefault) "
             "VALUES (?, ?, ?, ?)"),
         {id, incidentID, code, Truth(true)});
}

QVariantList incidentValues(const IncidentEntry& e) {
    return {e.name,      e.number,     e.location,   e.state,     e.startDate,  e.endDate,
            e.adminName, e.adminAddr1, e.adminAddr2, e.adminCity, e.adminState, e.adminZip};
}

} // namespace

int CheckIncidentField(int index, QString& text, qint32 currentIncident) {
    text = text.toUpper();
    const bool add = index == 0 || index == 1;
    const bool edit = index == 10 || index == 11;
    if (add || edit) {
        const QString column =
            (index % 10 == 0) ? QStringLiteral("IncidentName") : QStringLiteral("IncidentNumber");
        const qint32 count =
            add ? CountRecords(QStringLiteral("Incidents"), column + QStringLiteral(" = ?"), {text})
                : CountRecords(QStringLiteral("Incidents"),
                               column + QStringLiteral(" = ? AND IncidentID <> ?"), {text, currentIncident});
        if (count > 0) return 3;
    }
    if (add || edit || index == 12) return text.isEmpty() ? 4 : 0;
    return 0;
}

QString IncidentSaveProblems(int tab, IncidentEntry& entry, qint32 currentIncident) {
    const int base = tab == 0 ? 0 : 10;
    QString message;
    const auto add = [&](const char* line) { message += CrLf() + QLatin1String(line); };
    switch (CheckIncidentField(base, entry.name, currentIncident)) {
    case 3:
        add("Duplicate entry in Incident Name.");
        break;
    case 4:
        add("Incident Name is required.");
        break;
    default:
        break;
    }
    switch (CheckIncidentField(base + 1, entry.number, currentIncident)) {
    case 3:
        add("Duplicate entry in Incident Number.");
        break;
    case 4:
        add("Incident Number is required.");
        break;
    default:
        break;
    }
    if (tab == 1) {
        if (CheckIncidentField(12, entry.code, currentIncident) == 4) {
            add("Accounting Code is required.");
        } else if (Exists(QStringLiteral(
                              "SELECT AccountingID FROM AccountingCodes WHERE IncidentID = ? AND "
                              "AccountingCode = ? AND (IncidentDefault IS NULL OR IncidentDefault = 0)"),
                          {currentIncident, entry.code})) {
            add("Duplicate entry in Incident Accounting Code.");
        }
    }
    return message;
}

qint32 AddIncident(const IncidentEntry& entry) {
    qint32 incidentID = -1;
    InTransaction([&] {
        incidentID = GetNextNumber(QStringLiteral("Incidents"));
        const qint32 accountingID = GetNextNumber(QStringLiteral("AccountingCodes"));
        QVariantList values{incidentID};
        values << incidentValues(entry);
        Exec(QStringLiteral(
                 "INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber, IncidentLocation, "
                 "IncidentState, StartDate, EndDate, AdminName, AdminAddr1, AdminAddr2, AdminCity, "
                 "AdminState, AdminZip) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
        Exec(QStringLiteral("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, "
                            "IncidentDefault) VALUES (?, ?, ?, ?)"),
             {accountingID, incidentID, entry.code, Truth(true)});
    });
    return incidentID;
}

void EditIncident(qint32 incidentID, const IncidentEntry& entry) {
    InTransaction([&] {
        const QVariant defaultID =
            Scalar(QStringLiteral("SELECT AccountingID FROM AccountingCodes WHERE IncidentID = ? AND "
                                  "IncidentDefault <> 0 ORDER BY AccountingID"),
                   {incidentID});
        if (vb::IsNull(defaultID))
            insertDefaultCode(incidentID, entry.code, QStringLiteral("AccountingID"));
        else
            Exec(QStringLiteral("UPDATE AccountingCodes SET AccountingCode = ? WHERE AccountingID = ?"),
                 {entry.code, defaultID});
        QVariantList values = incidentValues(entry);
        values << incidentID;
        const long changed =
            Exec(QStringLiteral(
                     "UPDATE Incidents SET IncidentName = ?, IncidentNumber = ?, IncidentLocation = ?, "
                     "IncidentState = ?, StartDate = ?, EndDate = ?, AdminName = ?, AdminAddr1 = ?, "
                     "AdminAddr2 = ?, AdminCity = ?, AdminState = ?, AdminZip = ? WHERE IncidentID = ?"),
                 values);
        if (changed == 0)
            throw DbError(ado::err::NoCurrentRecord, 0,
                          QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                         "Requested operation requires a current record."));
    });
}

QString IncidentSaveErrorText(long number, long native, const QString& description) {
    if (native == ado::native::DuplicateKey || native == ado::native::DuplicateIndexKey)
        return QStringLiteral("Duplicate ID...Have computer tech check ID columns");
    return QStringLiteral("Err Number: ") + QString::number(number) + CrLf() + QStringLiteral("Err Desc: ") +
           description;
}

// ---- the window ----

frmIncidents::frmIncidents(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmIncidents"));
    setWindowTitle(QStringLiteral("Incident Add/Edit"));
    forms::setCloseQuestion(this, [this] { return askToClose(); });
    auto* outer = new QVBoxLayout(this);
    auto* title = TitleLabel(QStringLiteral("Incident Add/Edit"), this);
    outer->addWidget(title);
    tabAE = forms::named(new QTabWidget(this), "tabAE");
    outer->addWidget(tabAE, 1);
    for (int tab = 0; tab < 2; ++tab) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        const int b = tab * 10;
        AddBox(page, g, 0, 0, QStringLiteral("* Incident Name"), "mskIncident", b, QStringLiteral(">"), 50);
        AddBox(page, g, 1, 0, QStringLiteral("* Incident Number"), "mskIncident", b + 1,
               QStringLiteral(">aa-aaa-aaaaaa"));
        AddBox(page, g, 2, 0, QStringLiteral("* Accounting Code"), "mskIncident", b + 2, QStringLiteral(">"),
               64);
        AddBox(page, g, 3, 0, QStringLiteral("Location"), "mskIncident", b + 3, QStringLiteral(">"), 15);
        AddLabel(page, g, 4, 0, QStringLiteral("State"));
        dbcState[tab * 2] = forms::named(new forms::DataCombo(page), "dbcState", tab * 2);
        g->addWidget(dbcState[tab * 2], 4, 1);
        AddBox(page, g, 5, 0, QStringLiteral("Start Date"), "mskIncident", 20 + tab,
               QStringLiteral("99/99/9999"));
        // The incident's own office columns, carried through the save but no longer shown.
        AddBox(page, g, 6, 0, {}, "mskIncident", b + 4, QStringLiteral("99/99/9999"))->setVisible(false);
        for (int i = 5; i <= 8; ++i)
            AddBox(page, g, 6, 2 * (i - 4), {}, "mskIncident", b + i, QStringLiteral(">"), 30)
                ->setVisible(false);
        dbcState[tab * 2 + 1] = forms::named(new forms::DataCombo(page), "dbcState", tab * 2 + 1);
        dbcState[tab * 2 + 1]->setVisible(false);
        AddBox(page, g, 7, 0, {}, "mskIncident", b + 9, QStringLiteral("99999-9999"))->setVisible(false);
        AddLabel(page, g, 8, 0, QStringLiteral("Administrative Office For Payment"));
        lblAdminInfo[tab] = AddLabel(page, g, 9, 0, QString(), QStringLiteral("lblAdminInfo"), tab);
        lblAdminInfo[tab]->setWordWrap(true);
        lblAdminInfo[tab]->setMinimumHeight(lblAdminInfo[tab]->fontMetrics().lineSpacing() * 3);
        g->addWidget(lblAdminInfo[tab], 9, 0, 1, 4);
        auto* note = AddLabel(page, g, 10, 0,
                              QStringLiteral("Note:  If additional account codes are needed, they can \n"
                                             "be added under Manage Incident Accounts."));
        g->addWidget(note, 10, 0, 1, 4);
        auto* save = forms::named(new QPushButton(QStringLiteral("&Save"), page), "cmdSave", tab);
        g->addWidget(save, 11, 1);
        connect(save, &QPushButton::clicked, this, [this, tab] { cmdSave_Click(tab); });
        if (tab == 0) {
            auto* clear = forms::named(new QPushButton(QStringLiteral("Clea&r"), page), "cmdClear");
            g->addWidget(clear, 11, 2);
            connect(clear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
        } else {
            AddLabel(page, g, 12, 0, QStringLiteral("Select Incident to edit from list above."));
            AddLabel(page, g, 13, 0, QStringLiteral("OR"));
            auto* hint =
                AddLabel(page, g, 14, 0,
                         QStringLiteral("If Incident drop-down lists are not displayed, uncheck \"Manage "
                                        "All Incidents as One\" then select Incident to Edit."));
            g->addWidget(hint, 14, 0, 1, 4);
        }
        g->setRowStretch(15, 1);
        g->setColumnStretch(3, 1);
        tabAE->addTab(page, tab == 0 ? QStringLiteral("&Add") : QStringLiteral("&Edit"));
    }
    for (const auto& [index, b] :
         forms::controlArray<forms::MaskedEdit>(this, QStringLiteral("mskIncident"))) {
        b->setSelectAllOnEntry(true);
        // Leaving a box upper-cases it (the check's answer is the save's). A name or number that
        // could not be looked for is told, and the window put back as the press found it.
        forms::MaskedEdit* box = b;
        const int i = index;
        forms::onValidate(box, [box, i](bool&) {
            QString text = box->text();
            if (Working) return;
            if (!RunAction([&] { CheckIncidentField(i, text, gIncidentID); }, QStringLiteral("frmIncidents")))
                return;
            if (text != box->text()) box->setText(text);
        });
    }
    for (forms::DataCombo* c : dbcState) {
        connect(c, &forms::DataCombo::notInList, this, [](const QString&, bool& keep) { keep = false; });
        connect(c, &forms::DataCombo::keyUp, this, [c](int key, int shift) {
            ComboAutoComplete(c, key, lookupArray(LookupKind::States), 0, shift);
        });
    }
    m_pages.setPages({tabAE->widget(0), tabAE->widget(1)});
}

forms::MaskedEdit* frmIncidents::box(int index) const {
    return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskIncident"), index);
}

void frmIncidents::tbFormOpen() {
    // A refresh fills the Edit tab from the current incident again: typing there is asked about
    // first. Typing for an incident no longer current is no one's to save.
    if (!MayRebindOverTyping(
            1, [this](int) { return editTyped(); },
            [this](int) {
                tabAE->setCurrentIndex(1);
                cmdSave_Click(1);
            }))
        return;
    if (!gConnection) InitGlobals();
    const bool timing = gStopWatch.ScreenEnabled;
    if (timing) gStopWatch.StartTimer();
    tbRefresh();
    if (timing) gStopWatch.StopTimer();
}

bool frmIncidents::editTyped() const {
    return m_editShows == gIncidentID && m_pages.changed(1);
}

bool frmIncidents::askToClose() {
    return MayCloseWithTyping(
        2, [this](int tab) { return tab == 0 ? m_pages.changed(0) : editTyped(); },
        [this](int tab) {
            tabAE->setCurrentIndex(tab);
            cmdSave_Click(tab);
        },
        this);
}

void frmIncidents::closeEvent(QCloseEvent* event) {
    AllowClose(event, this);
}

void frmIncidents::tbRefresh() {
    fRebindIncident();
    for (forms::DataCombo* c : dbcState)
        SetupLookupComboKeepingText(c, lookupArray(LookupKind::States), LookupKind::States);
    for (QLabel* l : lblAdminInfo)
        l->setText(adminInfoText());
}

void frmIncidents::tbSave() {
    cmdSave_Click(tabAE->currentIndex() == 0 ? 0 : 1);
}

void frmIncidents::tbNew() {
    tabAE->setCurrentIndex(0);
}

void frmIncidents::tbDelete() {
    forms::msgBox(QStringLiteral("To Delete an Incident you must use \"Tools\">\"Delete Incident\"."),
                  forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

void frmIncidents::cmdClear_Click() {
    fClearIncident(0);
}

IncidentEntry frmIncidents::entryOf(int tab) {
    const int b = tab * 10;
    IncidentEntry e;
    e.name = UpperText(box(b));
    e.number = UpperText(box(b + 1));
    e.code = UpperText(box(b + 2));
    e.location = UpperText(box(b + 3));
    e.state = dbcState[tab * 2]->text();
    e.startDate = DateOf(box(20 + tab));
    e.endDate = DateOf(box(b + 4));
    e.adminName = UpperText(box(b + 5));
    e.adminAddr1 = UpperText(box(b + 6));
    e.adminAddr2 = UpperText(box(b + 7));
    e.adminCity = UpperText(box(b + 8));
    e.adminState = dbcState[tab * 2 + 1]->text();
    e.adminZip = box(b + 9)->isEmpty() ? QString() : box(b + 9)->text();
    return e;
}

void frmIncidents::cmdSave_Click(int index) {
    forms::Hourglass hourglass;
    const WorkingGuard working;
    IncidentEntry entry = entryOf(index);
    try {
        const QString problems = IncidentSaveProblems(index, entry, gIncidentID);
        if (!problems.isEmpty()) {
            forms::msgBox(problems + CrLf() + QStringLiteral("Please check your values and save again."),
                          forms::Buttons::OK, forms::Icon::Information,
                          Titled(QStringLiteral(": Missing or Duplicate Information")));
            return;
        }
        if (index == 0) {
            const qint32 id = AddIncident(entry);
            gIncidentID = id;
            if (!vb::IsNull(entry.startDate)) gIncidentStartDate = DateText(entry.startDate);
            fClearIncident(0);
            mSavedIncidentID = id;
        } else {
            EditIncident(gIncidentID, entry);
            mSavedIncidentID = gIncidentID;
        }
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(IncidentSaveErrorText(error.number(), error.native(), error.description()),
                      forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Error Saving"));
        return;
    }
    // Stored: what could not be read again after it is told, not passed over.
    ToldSteps().run([&] {
        ReloadCurrentIncident(mSavedIncidentID);
        if (frmMain* main = MainForm()) main->ShowIncidentAndStatus();
        fRebindIncident();
    });
}

bool frmIncidents::selectorsShowIncident() const {
    if (frmMain* main = MainForm())
        return !main->dbcIncident(0)->text().isEmpty() && !main->dbcIncident(1)->text().isEmpty();
    return gIncidentID > 0;
}

void frmIncidents::fRebindIncident() {
    fRebindCurrentIncident();
}

void frmIncidents::fRebindCurrentIncident() {
    fClearIncident(1);
    if (!selectorsShowIncident()) {
        if (frmMain* main = MainForm()) {
            main->dbcIncident(0)->setText(QString());
            main->dbcIncident(1)->setText(QString());
        }
        fClearIncident(1);
        tabAE->setCurrentIndex(0);
        return;
    }
    const LookupArray& incidents = lookupArray(LookupKind::Incidents);
    int row = FindInLookupArray(incidents, 0, gIncidentID, 16, 1);
    if (row < 0) row = FindInLookupArray(incidents, 0, gIncidentID);
    if (row < 0) return;
    gIncidentRow = row;
    const auto cell = [&](int column) { return TextOf(incidents.value(row, column)); };
    SetMaskedText(box(10), cell(1));
    SetMaskedText(box(11), cell(2));
    SetMaskedText(box(12), cell(14));
    SetMaskedText(box(13), cell(3));
    dbcState[2]->setText(cell(6));
    SetMaskedText(box(21), DateText(incidents.value(row, 18)));
    SetMaskedText(box(14), DateText(incidents.value(row, 4)));
    for (int i = 0; i < 4; ++i)
        SetMaskedText(box(15 + i), cell(7 + i));
    dbcState[3]->setText(cell(11));
    SetMaskedText(box(19), cell(12));
    m_editShows = gIncidentID;
    m_pages.markSaved(1);
    tabAE->setCurrentIndex(1);
}

void frmIncidents::fClearIncident(int tab) {
    const WorkingGuard working;
    if (tab == 0) {
        for (int i = 0; i <= 9; ++i)
            box(i)->clearText();
        box(20)->clearText();
        dbcState[0]->setText(QString());
        dbcState[1]->setText(QString());
        m_pages.markSaved(0);
        return;
    }
    for (int i = 13; i <= 19; ++i)
        box(i)->clearText();
    box(21)->clearText();
    dbcState[2]->setText(QString());
    dbcState[3]->setText(QString());
    m_editShows = -1;
    m_pages.markSaved(1);
}

void frmIncidents::tbLogDump() {
    frmMain* main = MainForm();
    forms::writeControlDump(
        this, gDumpFolder,
        {{QStringLiteral("Me.Caption"), windowTitle()},
         {QStringLiteral("Me.Tag"), forms::tag(this)},
         {QStringLiteral("gIncidentID"), gIncidentID},
         {QStringLiteral("IsNull(DBC)"), main ? vb::IsNull(main->dbcIncident(0)->boundText()) : true},
         {QStringLiteral("IsNull(DBC)"), main ? vb::IsNull(main->dbcIncident(1)->boundText()) : true}});
}

} // namespace dalvo::contracts
