// The contractor page of the contracts window: its Add and Edit tabs, the contractor shown
// from the selector, and its save.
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

void frmContracts::buildContractorPage(QWidget*) {
    for (int tab = 0; tab < 2; ++tab) {
        QWidget* page = tabAE[1]->widget(tab);
        auto* g = new QGridLayout(page);
        const int b = 6 * tab;
        const char* labels[] = {"* Name", "* EIN / SSN", "Address", "City", "Zip", "Phone"};
        const char* masks[] = {">", ">", ">", ">", "99999-9999", "(999) 999-9999"};
        const int rows[] = {0, 1, 2, 3, 5, 6};
        for (int f = 0; f < 6; ++f) {
            // Made in the order shown, which is the order Tab takes: the state after the city.
            if (f == 4) {
                AddLabel(page, g, 4, 0, QStringLiteral("ST"));
                dbcState[tab] = forms::named(new forms::DataCombo(page), "dbcState", tab);
                g->addWidget(dbcState[tab], 4, 1);
            }
            forms::MaskedEdit* box =
                AddBox(page, g, rows[f], 0, QLatin1String(labels[f]), QStringLiteral("mskContractor"), b + f,
                       QLatin1String(masks[f]), f < 2 ? 100 : 50);
            const int index = b + f;
            forms::onValidate(box, [this, index](bool&) { fCheckField(fgContractor, index, false); });
        }
        // The EIN or SSN never goes into a dump in clear.
        forms::setSensitive(
            forms::arrayMember<forms::MaskedEdit>(page, QStringLiteral("mskContractor"), b + 1));
        lblIncidentMulti[tab] =
            AddLabel(page, g, 7, 0, QStringLiteral("* Incident"), QStringLiteral("lblIncidentMulti"), tab);
        dbcIncidentMulti[tab] = forms::named(new forms::DataCombo(page), "dbcIncidentMulti", tab);
        g->addWidget(dbcIncidentMulti[tab], 7, 1);
        auto* save = button(page, QStringLiteral("&Save"), "cmdSave", tab);
        g->addWidget(save, 8, 1);
        connect(save, &QPushButton::clicked, this, [this, tab] { cmdSave_Click(tab); });
        auto* other = tab == 0 ? button(page, QStringLiteral("Clea&r"), "cmdClear", 0)
                               : button(page, QStringLiteral("&Delete"), "cmdDelete", 0);
        g->addWidget(other, 8, 2);
        connect(other, &QPushButton::clicked, this,
                [this, tab] { tab == 0 ? cmdClear_Click(0) : cmdDelete_Click(0); });
        g->setRowStretch(9, 1);
        g->setColumnStretch(3, 1);
    }
}

void frmContracts::fRebindContractorCollection() {
    m_contractors = {forms::tag(adoCContractor), {}};
    if (!gManageAll) {
        m_contractors.sql = AddWhereClause(m_contractors.sql, QStringLiteral("IncidentID = ?"));
        m_contractors.params << m_incidentID;
    }
    openList(adoCContractor, m_contractors.sql, m_contractors.params);
    dbcSelect[0]->rebind();
}

qint32 frmContracts::currentContractorID() const {
    return idOf(GetComboBoundText(dbcSelect[0]));
}

void frmContracts::fRebindContractor(qint32 id) {
    if (mRebinding || !selectorChosen(0, id, &frmContracts::fClearContractor)) return;
    mRebinding = true;
    const WorkingGuard working;
    const auto value = [&](const char* field) {
        return TextOf(dbcSelect[0]->columnValue(QLatin1String(field)));
    };
    if (gManageAll) {
        gIncidentID = m_incidentID = idOf(dbcSelect[0]->columnValue(QStringLiteral("IncidentID")));
        dbcIncidentMulti[1]->setBoundText(m_incidentID);
        dbcIncidentMulti[2]->setBoundText(m_incidentID);
    }
    const char* fields[] = {"ContractorName", "ContractorNum", "Addr", "City", "Zip", "Phone"};
    for (int f = 0; f < 6; ++f)
        SetMaskedText(forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskContractor"), 6 + f),
                      value(fields[f]));
    dbcState[1]->setText(value("State"));
    m_entry.markSaved(1);
    mRebinding = false;
}

void frmContracts::fClearContractor(int tab) {
    const WorkingGuard working;
    for (int f = 0; f < 6; ++f)
        forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskContractor"), 6 * tab + f)
            ->clearText();
    dbcState[tab]->setText(QString());
    m_entry.markSaved(tab);
}

void frmContracts::fSaveContractor(int tab) {
    const int b = 6 * tab;
    const auto box = [&](int f) {
        return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskContractor"), b + f);
    };
    if (tab == 1 && vb::IsNull(dbcSelect[0]->boundText())) {
        forms::msgBox(QStringLiteral("You must enter and/or select a Contractor before you can update them."),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        tabAE[0]->setCurrentIndex(0);
        tabAE[1]->setCurrentIndex(0);
        return;
    }
    QString message;
    {
        const WorkingGuard notWorking(false);
        // A name or number that could not be looked for is not taken as free: nothing is saved.
        const int name = fCheckField(fgContractor, b);
        const int number = name == kNotChecked ? kNotChecked : fCheckField(fgContractor, b + 1);
        if (number == kNotChecked) return;
        switch (name) {
        case 4:
            message += QStringLiteral("A Name is required for this Contractor.") + CrLf();
            break;
        case 2:
            message += QStringLiteral("A Contractor by this Name has already been entered.") + CrLf();
            break;
        default:
            break;
        }
        switch (number) {
        case 4:
            message += QStringLiteral("An EIN/SSN is required for this Contractor.") + CrLf();
            break;
        case 2:
            message += QStringLiteral("The EIN/SSN entered already exists for this Incident.") + CrLf();
            break;
        default:
            break;
        }
    }
    if (!message.isEmpty()) {
        forms::msgBox(message, forms::Buttons::OK, forms::Icon::None,
                      Titled(QStringLiteral(": Error Adding Contractor")));
        return;
    }
    ContractorEntry c;
    c.name = UpperText(box(0));
    c.number = UpperText(box(1));
    c.addr = UpperText(box(2));
    c.city = UpperText(box(3));
    c.state = dbcState[tab]->text();
    c.zip = box(4)->isEmpty() ? QString() : box(4)->text();
    c.phone = box(5)->isEmpty() ? QString() : box(5)->text();
    try {
        if (tab == 0) {
            const qint32 id = AddContractor(m_incidentID, c);
            fRebindContractorCollection();
            fRebindContractor(id);
            fClearContractor(0);
            forms::doEvents();
            mSkipSelect = true;
            tabAE[0]->setCurrentIndex(1);
            tabAE[2]->setCurrentIndex(0);
            forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), 0)->setFocus();
            mSkipSelect = true;
            RebindComboKeepValue(dbcSelect[0]);
            // The rebinding above sends no change to skip; left set, the flag would swallow
            // the user's next pick in any selector.
            forms::doEvents();
            mSkipSelect = false;
        } else {
            EditContractor(currentContractorID(), m_incidentID, c);
            RebindComboKeepValue(dbcSelect[0], [&] { fRebindContractorCollection(); });
            m_entry.markSaved(1);
        }
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
}

} // namespace dalvo::contracts
