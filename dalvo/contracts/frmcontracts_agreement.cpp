// The agreement page of the contracts window: its Add and Edit tabs, the agreement shown
// from the selector, the administrative offices for payment, and its save.
#include "dalvo/contracts/frmcontracts.h"

#include "corvane/delete.h"
#include "corvane/functions.h"
#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/contracts/frmcontracts_kit.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dalvo::contracts {

using namespace frmcontracts_kit;

// Both tabs are built by one loop, and the rest of the page finds its boxes by the same
// arithmetic: number, expiration and point of hire at 3 * tab, +1 and +2, beginning date at 3 *
// tab + 6. The Add tab so owns 0, 1, 2 and 6, the Edit tab 3, 4, 5 and 9. Filling, clearing and
// saving all depend on these indexes, so a change here must be made there too.
void frmContracts::buildAgreementPage(QWidget*) {
    for (int tab = 0; tab < 2; ++tab) {
        QWidget* page = tabAE[2]->widget(tab);
        auto* g = new QGridLayout(page);
        const int b = 3 * tab;
        const std::tuple<const char*, int, const char*, int> boxes[] = {
            {"* Agreement Number", b, ">", 0},
            {"Beginning Date", b + 6, "99/99/9999", 1},
            {"Expiration Date", b + 1, "99/99/9999", 2},
            {"Point Of Hire", b + 2, ">", 3}};
        for (const auto& [label, index, mask, row] : boxes) {
            forms::MaskedEdit* box =
                AddBox(page, g, row, 0, QLatin1String(label), QStringLiteral("mskAgreement"), index,
                       QLatin1String(mask), QLatin1String(mask) == QLatin1String(">") ? 64 : 0);
            // A lambda cannot capture a structured binding before C++20, so the index is copied
            // into a plain variable first.
            const int i = index;
            // The answer is dropped and the cancel flag left alone, so this check does not hold
            // the user in the box; fSaveAgreement acts on the answer for the number.
            forms::onValidate(box, [this, i](bool&) { fCheckField(fgAgreement, i, false); });
        }
        AddLabel(page, g, 4, 0, QStringLiteral("Admninstrative Office for Payment"));
        dbcOffice[tab] = forms::named(new forms::DataCombo(page), "dbcOffice", tab);
        g->addWidget(dbcOffice[tab], 4, 1);
        connect(dbcOffice[tab], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keep) { keep = false; });
        auto* add =
            button(page, QStringLiteral("Add New Administrative Office for Payment"), "cmdAddOffice", tab);
        g->addWidget(add, 5, 1);
        connect(add, &QPushButton::clicked, this, [this] { cmdAddOffice_Click(); });
        auto* note = AddLabel(
            page, g, 6, 0,
            QStringLiteral("If you add a new Administrative Office for Payment, be sure to also save "
                           "the agreement."));
        // Spans three columns so that the long sentence does not widen the label column.
        g->addWidget(note, 6, 0, 1, 3);
        auto* save = button(page, QStringLiteral("&Save"), "cmdSave", 2 + tab);
        g->addWidget(save, 7, 1);
        // 2 for Add and 3 for Edit, the same page numbers that m_entry.markSaved takes.
        connect(save, &QPushButton::clicked, this, [this, tab] { cmdSave_Click(2 + tab); });
        auto* other = tab == 0 ? button(page, QStringLiteral("Clea&r"), "cmdClear", 1)
                               : button(page, QStringLiteral("&Delete"), "cmdDelete", 1);
        g->addWidget(other, 7, 2);
        connect(other, &QPushButton::clicked, this,
                [this, tab] { tab == 0 ? cmdClear_Click(1) : cmdDelete_Click(1); });
        g->setRowStretch(8, 1);
        g->setColumnStretch(3, 1);
    }
}

// Zero means no agreement is chosen. The shown text decides it, because fUnbindAgreement empties
// the selector through its text.
qint32 frmContracts::currentAgreementID() const {
    if (dbcSelect[1]->text().isEmpty()) return 0;
    return idOf(GetComboBoundText(dbcSelect[1]));
}

bool frmContracts::fRebindAgreementCollection(bool empty, qint32 of) {
    const qint32 chosen = of != 0 ? of : currentContractorID();
    // An `empty` call, or no contractor chosen, still runs the query, with -1 as the key, so the
    // list is refilled instead of keeping another contractor's rows. With `of` = 12 it lists
    // contractor 12; with 0 it falls back to the selector.
    const qint32 contractor = empty ? -1 : (chosen > 0 ? chosen : -1);
    const Statement agreements{AddWhereClause(forms::tag(adoCAgreements), QStringLiteral("ContractorID = ?")),
                               {contractor}};
    bool read = false;
    RebindComboKeepValue(dbcSelect[1],
                         [&] { read = openList(adoCAgreements, agreements.sql, agreements.params); });
    if (!read) return false;
    // Kept only after a good read, so m_agreements stays the statement behind the rows on show;
    // the Edit save runs it again.
    m_agreements = agreements;
    dbcSelect[1]->setEnabled(true);
    return true;
}

bool frmContracts::fRebindAgreement(qint32 id) {
    // True here only means that no read failed: a call made during a rebind, or one selectorChosen
    // turns down, leaves nothing to report.
    if (mRebinding || !selectorChosen(1, id, &frmContracts::fClearAgreement)) return true;
    // The agreement's own row, for the columns the selector does not show; one that could not be
    // read leaves the page as it shows.
    QList<QVariantList> rows;
    // Read before mRebinding is set and before a box is touched, so a failure can return with the
    // page and the flag as they were.
    try {
        rows = Rows(QStringLiteral("SELECT BeginDt, AdminOfficeID FROM Agreement WHERE AgreementID = ?"),
                    {dbcSelect[1]->boundText()});
    } catch (const std::exception& e) {
        TellError(e);
        return false;
    }
    mRebinding = true;
    const WorkingGuard working;
    const auto box = [&](int index) {
        return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), index);
    };
    const auto value = [&](const char* field) { return dbcSelect[1]->columnValue(QLatin1String(field)); };
    SetMaskedText(box(3), TextOf(value("AgreementNum")));
    // If the query finds no row, the beginning date and office go blank while the other boxes
    // still fill from the selector's row.
    SetMaskedText(box(9), rows.isEmpty() ? QString() : DateText(rows.first().value(0)));
    SetMaskedText(box(4), DateText(value("ExpDt")));
    SetMaskedText(box(5), TextOf(value("PointOfHire")));
    const QVariant office = rows.isEmpty() ? QVariant() : rows.first().value(1);
    if (!vb::IsNull(office) && !TextOf(office).isEmpty())
        dbcOffice[1]->setBoundText(vb::CLng(office));
    else
        dbcOffice[1]->setText(QString());
    // Must follow the last box filled, so that the values just loaded do not count as typing not
    // saved.
    m_entry.markSaved(3);
    mRebinding = false;
    return true;
}

void frmContracts::fUnbindAgreement() {
    dbcSelect[1]->setText(QString());
    fClearAgreement(1);
}

// Marks the emptied tab as saved, so the blank boxes become the state that later typing is
// compared with.
void frmContracts::fClearAgreement(int tab) {
    const WorkingGuard working;
    for (int index : {3 * tab, 3 * tab + 1, 3 * tab + 2, 3 * tab + 6})
        forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), index)->clearText();
    dbcOffice[tab]->setText(QString());
    m_entry.markSaved(2 + tab);
}

void frmContracts::cmdAddOffice_Click() {
    // The popup deletes itself on closing, which resets the QPointer, so the next click builds a
    // new one. While it is open, a click only raises it, and the signal is connected once per
    // popup.
    if (!m_popup) {
        m_popup = new frmOfficePopup;
        m_popup->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_popup, &frmOfficePopup::officeAdded, this, [this](qint32 id) { officeAdded(id); });
    }
    m_popup->show();
    m_popup->raise();
}

void frmContracts::officeAdded(qint32 officeID) {
    openList(adoCAdminOffice, forms::tag(adoCAdminOffice), {});
    // Both tabs take the new office, or go blank if the reread list lacks it. The agreement itself
    // changes only when it is saved.
    for (forms::DataCombo* c : dbcOffice) {
        c->rebind();
        if (!c->setBoundText(officeID)) c->setText(QString());
    }
}

void frmContracts::fSaveAgreement(int tab) {
    const auto box = [&](int index) {
        return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), index);
    };
    if (adoCContractor->recordset() == nullptr || dbcSelect[0]->list()->rowCount() == 0) {
        forms::msgBox(
            QStringLiteral("You must enter and/or select a Contractor before you can add Agreements."),
            forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        tabAE[0]->setCurrentIndex(0);
        return;
    }
    QString message;
    if (dbcSelect[0]->text().isEmpty())
        message += QStringLiteral("You must first select a contractor for this agreement.") + CrLf();
    {
        // The check may put up its own box, so the working state is lifted for just this block.
        const WorkingGuard notWorking(false);
        // A number that could not be looked for is not taken as free: nothing is saved.
        const int number = fCheckField(fgAgreement, 3 * tab);
        // fCheckField has already told the user, so no second message is added.
        if (number == kNotChecked) return;
        switch (number) {
        case 4:
            message += QStringLiteral("An Agreement Number is required for this agreement.") + CrLf();
            break;
        case 2:
            message += QStringLiteral("This Agreement Number has already been entered.") + CrLf();
            break;
        default:
            break;
        }
    }
    // Edit needs a chosen agreement. This is tested only when the checks above found nothing, so
    // one box appears at a time.
    if (tab == 1 && vb::IsNull(dbcSelect[1]->boundText()) && message.isEmpty()) {
        forms::msgBox(
            QStringLiteral("3021 Either BOF or EOF is True, or the current record has been deleted. "
                           "Requested operation requires a current record."),
            forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        return;
    }
    // Problems are gathered first: with neither contractor nor number, one box shows both lines.
    if (!message.isEmpty()) {
        forms::msgBox(message, forms::Buttons::OK, forms::Icon::None,
                      Titled(tab == 0 ? QStringLiteral(": Errors Adding Agreement")
                                      : QStringLiteral(": Errors Saving Agreement")));
        return;
    }
    AgreementEntry a;
    a.number = UpperText(box(3 * tab));
    a.beginDate = DateOf(box(3 * tab + 6));
    a.expDate = DateOf(box(3 * tab + 1));
    a.pointOfHire = UpperText(box(3 * tab + 2));
    // Office keys are 32-bit.
    if (!dbcOffice[tab]->text().isEmpty() && !vb::IsNull(dbcOffice[tab]->boundText()))
        a.officeID = vb::CLng(dbcOffice[tab]->boundText());
    try {
        if (tab == 0) {
            const qint32 id = AddAgreement(currentContractorID(), a);
            // The list is reread first so that the new agreement is among its rows when
            // fRebindAgreement shows it on the Edit tab.
            fRebindAgreementCollection(false);
            fRebindAgreement(id);
            forms::doEvents();
            // Reached only after the insert succeeded; if AddAgreement throws, the typed entry
            // stays for another try. The user is then taken on to the Add tab for resources.
            fClearAgreement(0);
            tabAE[0]->setCurrentIndex(2);
            tabAE[3]->setCurrentIndex(0);
            equip(0)->setFocus();
        } else {
            EditAgreement(currentAgreementID(), a);
            RebindComboKeepValue(dbcSelect[1],
                                 [&] { openList(adoCAgreements, m_agreements.sql, m_agreements.params); });
            // Skipped when EditAgreement throws, so the page still counts as holding unsaved
            // typing.
            m_entry.markSaved(3);
        }
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
}

} // namespace dalvo::contracts
