/*
 * Registers each window of this group under its class name with a factory, which creates the
 * window on request and runs tbFormOpen before handing it back.
 */
#include "dalvo/contracts/register.h"

#include "dalvo/contracts/accounts.h"
#include "dalvo/contracts/equipsearch.h"
#include "dalvo/contracts/frmcontracts.h"
#include "dalvo/contracts/incidents.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/shell/formregistry.h"

namespace dalvo {

namespace {

// The window's load: it binds before it is shown.
template <typename W> QWidget* loaded() {
    // No parent is given, so whoever calls the factory receives the bare pointer; W needs a
    // default constructor and tbFormOpen.
    auto* w = new W;
    w->tbFormOpen();
    return w;
}

} // namespace

void RegisterContractForms() {
    RegisterForm(QStringLiteral("frmIncidents"), [] { return loaded<contracts::frmIncidents>(); });
    RegisterForm(QStringLiteral("frmAccounts"), [] { return loaded<contracts::frmAccounts>(); });
    RegisterForm(QStringLiteral("frmAdminOffice"), [] { return loaded<contracts::frmAdminOffice>(); });
    RegisterForm(QStringLiteral("frmContracts"), [] { return loaded<contracts::frmContracts>(); });
    RegisterForm(QStringLiteral("frmEquipSearch"), [] { return loaded<contracts::frmEquipSearch>(); });
}

} // namespace dalvo
