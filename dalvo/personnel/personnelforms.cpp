#include "dalvo/personnel/personnelforms.h"

#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/personnel/frmsearch.h"
#include "dalvo/shell/cardreader.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/mainwindow.h"

namespace dalvo {

void RegisterPersonnelForms() {
    RegisterForm(QStringLiteral("frmPersonnel"), [] { return new frmPersonnel; });
    // The opener binds neither of these two: they bind themselves when they load.
    RegisterForm(QStringLiteral("frmCrews"), [] {
        auto* w = new frmCrews;
        w->tbFormOpen();
        return w;
    });
    RegisterForm(QStringLiteral("frmCrewRoster"), [] {
        auto* w = new frmCrewRoster;
        w->tbFormOpen();
        return w;
    });
    RegisterForm(QStringLiteral("frmResources"), [] { return new frmResources; });
    RegisterForm(QStringLiteral("frmPersonnelFilter"), [] { return new frmPersonnelFilter; });
    SetCardHandler([](const CardPerson& person) {
        auto* screen = qobject_cast<frmPersonnel*>(FindLoadedForm(QStringLiteral("frmPersonnel")));
        if (!screen) {
            if (frmMain* main = MainForm()) main->OpenForm(QStringLiteral("Per"), false, 0);
            screen = qobject_cast<frmPersonnel*>(FindLoadedForm(QStringLiteral("frmPersonnel")));
        }
        if (screen) screen->fillFromCard(person.lastName, person.firstName, person.ssn);
    });
}

} // namespace dalvo
