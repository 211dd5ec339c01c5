#pragma once
// Small stand-ins for the screens the main window opens: they count the verbs called on
// them and carry the page controls and boxes the opener sets.

#include "dalvo/shell/formregistry.h"
#include "platform/forms/controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>

namespace dalvotest {

// Every verb call, as "<window>.<verb>", in order.
inline QStringList& verbLog() {
    static QStringList log;
    return log;
}

class TestScreen : public QWidget {
    Q_OBJECT
public:
    explicit TestScreen(const QString& name) {
        setObjectName(name);
        setWindowTitle(name);
        auto* layout = new QVBoxLayout(this);
        search = forms::named(new QLineEdit(this), QStringLiteral("txtSearch"), 0);
        layout->addWidget(search);
        for (const char* tabs :
             {"tabPosting", "TabDebits", "tabAE", "tabAdd", "tabEdit", "tabAE(1)", "tabAE(0)"}) {
            auto* t = new QTabWidget(this);
            t->setObjectName(QLatin1String(tabs));
            for (int i = 0; i < 3; ++i)
                t->addTab(new QWidget(t), QString::number(i));
            layout->addWidget(t);
        }
        // The contracts window's page control starts elsewhere, so the opener must turn it.
        findChild<QTabWidget*>(QStringLiteral("tabAE(0)"))->setCurrentIndex(2);
        for (int i : {0, 2}) {
            auto* acct = forms::named(new QComboBox(this), QStringLiteral("dbcAcct"), i);
            acct->setEditable(true);
            layout->addWidget(acct);
        }
        auto* person = new QComboBox(this);
        person->setObjectName(QStringLiteral("dbcPersonnel"));
        person->setEditable(true);
        layout->addWidget(person);
    }
    QLineEdit* search = nullptr;
    bool throwOnSave = false;

public Q_SLOTS:
    void tbFormOpen() { log("tbFormOpen"); }
    void tbSave() {
        log("tbSave");
        if (throwOnSave) throw std::runtime_error("save failed");
    }
    void tbDelete() { log("tbDelete"); }
    void tbLogDump() { log("tbLogDump"); }
    void fClearPersonUpdate() { log("fClearPersonUpdate"); }
    void fCopyPostings() { log("fCopyPostings"); }
    void fAddPostings() { log("fAddPostings"); }

private:
    void log(const char* verb) { verbLog() << objectName() + QLatin1Char('.') + QLatin1String(verb); }
};

// A screen without any verb: the main window passes over it.
class MuteScreen : public QWidget {
    Q_OBJECT
public:
    explicit MuteScreen(const QString& name) { setObjectName(name); }
};

// Registers a counting stand-in under every screen name the opener knows.
inline void registerTestScreens() {
    for (const char* name : {"frmPost", "frmDeductions", "frmPersonnel", "frmCrews", "frmCrewRoster",
                             "frmPersonnelFilter", "frmResources", "frmAccounts", "frmIncidents",
                             "frmAdminOffice", "frmContracts", "frmEquipSearch"}) {
        const QString n = QLatin1String(name);
        dalvo::RegisterForm(n, [n] { return new TestScreen(n); });
    }
}

} // namespace dalvotest
