// A new user's first incident, on a new suite database holding only the rows it ships with,
// through the windows of the programs as a user drives them. The time-recording program makes
// the incident; the later steps (check-in, contract, pay, postings, invoices, daily costs)
// follow as the reference rows and the windows they need are in place. Every figure was worked
// out by hand from the rules, not read back from the program.

#include "corvane/security.h"
#include "dalvo/contracts/register.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/posting/frmdeductions.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/forms/maskededit.h"
#include "platform/profile/profile.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* const kIncidentName = "FIRST LIGHT";
const char* const kIncidentNumber = "OR-DEF-000123";

template <typename T> T* child(QWidget* root, const QString& name) {
    T* w = root ? root->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

void trigger(QWidget* main, const char* action) {
    QAction* a = main->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
}

void click(QWidget* root, const char* button) {
    auto* b = child<QPushButton>(root, QString::fromLatin1(button));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
}

// Focus moves only within the active window, as on a desktop.
void activate(QWidget* w) {
    QWidget* top = w->window();
    if (QApplication::activeWindow() == top) return;
    top->show();
    QApplication::setActiveWindow(top);
    (void)QTest::qWaitForWindowActive(top);
}

// Types into a masked box as a user does: what was there is replaced.
void typeMasked(forms::MaskedEdit* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    activate(box);
    box->setFocus();
    box->clearText();
    QTest::keyClicks(box, text);
}

class FirstIncident : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(dalvo::SettingsFilePath());
        profile::WritePrivateProfileString(dalvo::kSettingsSection, QStringLiteral("Server"),
                                           QStringLiteral("(local)"), dalvo::SettingsFilePath());
        profile::WritePrivateProfileString(dalvo::kSettingsSection, QStringLiteral("Database"), db.name(),
                                           dalvo::SettingsFilePath());
        dalvo::RegisterDebitForms();
        dalvo::RegisterContractForms();
        dalvo::RegisterPostForms();
        dalvo::RegisterPersonnelForms();
    }
    void TearDown() override {
        if (dalvoMain) dalvoMain->CloseChildForms();
        dalvoMain.reset();
        corvane::Security().CloseDBConn();
        dalvo::ResetGlobals();
        dalvo::ClearLookupArrays();
    }
    QString scalar(const QString& sql) const { return db.scalar(sql); }

    QWidget* dalvoWindow(const char* action, const char* form) {
        trigger(dalvoMain.get(), action);
        QWidget* w = dalvo::FindLoadedForm(QString::fromLatin1(form));
        EXPECT_NE(w, nullptr) << form;
        return w;
    }

    testsupport::TestDatabase db;
    testsupport::ModalGuard modals;
    std::unique_ptr<dalvo::frmMain> dalvoMain;
};

} // namespace

TEST_F(FirstIncident, FromCheckInToDailyCosts) {
    testsupport::TestDialogScript script;

    // 1. The time-recording program on the new database makes the incident, with its first
    //    account code as the default.
    dalvoMain = dalvo::StartDalvo(QString());
    ASSERT_NE(dalvoMain, nullptr);
    QWidget* incidents = dalvoWindow("mnuIncidentAddEdit", "frmIncidents");
    ASSERT_NE(incidents, nullptr);
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(0)"), kIncidentName);
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(1)"), kIncidentNumber);
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(2)"), "P1FL23");
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(20)"), "07012026");
    click(incidents, "cmdSave(0)");
    const QString incident = scalar(
        QStringLiteral("SELECT IncidentID FROM Incidents WHERE IncidentNumber = '%1'").arg(kIncidentNumber));
    ASSERT_FALSE(incident.isEmpty());
    EXPECT_EQ(scalar("SELECT concat_ws('|', IncidentName, StartDate::date) FROM Incidents"),
              QStringLiteral("%1|2026-07-01").arg(kIncidentName));
    EXPECT_EQ(scalar("SELECT concat_ws('|', AccountingCode, IncidentDefault) FROM AccountingCodes"),
              "P1FL23|1");
    EXPECT_EQ(dalvo::gIncidentID, incident.toInt());
    EXPECT_TRUE(script.shown().empty());
}
