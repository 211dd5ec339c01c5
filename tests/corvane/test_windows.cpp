// The library's windows and the password rules behind them.
#include "corvane/passworddialog.h"
#include "corvane/passwords.h"
#include "corvane/serverpicker.h"
#include "corvane/supportbox.h"
#include "corvane/waitbox.h"
#include "platform/forms/dialogs.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::whenModal;

// The first character is put in upper case and replaced by its decimal code; the rest stays as
// typed. So "abc123" becomes "65bc123" (A is 65), and "Abc123" gives the same. The codes are those
// of Windows code page 1252, not Unicode: the euro sign gives 128 and š, raised to Š, gives 138. A
// character the code page lacks counts as "?", which is 63. An empty password stays empty.
TEST(Passwords, SqlFormTakesTheCodeOfTheFirstCharacterInUpperCase) {
    struct Case {
        QString typed;
        QString sqlForm;
    } const cases[] = {
        {"abc123", "65bc123"}, {"Abc123", "65bc123"}, {"9XYZ", "57XYZ"},  {"z", "90"},    {"", ""},
        {"éte", "201te"},      {"€uro", "128uro"},    {"\u4e2dx", "63x"}, {"šx", "138x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corvane::sqlFormOfPassword(c.typed), c.sqlForm) << c.typed.toStdString();
}

// Two hashes of one password differ, so stored hashes cannot be compared with each other; a
// password is checked by verifyPasswordHash, which must take the salt from the stored text.
TEST(Passwords, StoredHashIsSaltedAndVerifies) {
    const QString a = corvane::hashPassword("SECRET1");
    const QString b = corvane::hashPassword("SECRET1");
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_FALSE(a.contains("SECRET1"));
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$"));
    EXPECT_TRUE(corvane::verifyPasswordHash("SECRET1", a));
    EXPECT_TRUE(corvane::verifyPasswordHash("SECRET1", b));
    EXPECT_FALSE(corvane::verifyPasswordHash("SECRET2", a));
    EXPECT_FALSE(corvane::verifyPasswordHash("SECRET1", "garbage"));
    // Begins with the right prefix but holds nothing after the last separators. It has to be
    // refused as a mismatch, so matching the prefix alone is not enough.
    EXPECT_FALSE(corvane::verifyPasswordHash("SECRET1", "pbkdf2-sha256$0$$"));
}

// newPasswordProblem returns the text of the problem, empty when the password is fit. The cases
// fix the rules: not empty, at most 12 characters (12 pass, 13 do not), plain letters and digits
// without space, hyphen or accent, and a confirmation equal to the password including letter case.
TEST(PasswordDialog, RefusesUnfitNewPasswords) {
    struct Case {
        QString password, confirmation;
        bool fit;
    } const cases[] = {
        {"", "", false},
        {"abc", "", false},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL", true},
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM", false},
        {"abc 12", "abc 12", false},
        {"abc-12", "abc-12", false},
        {"abcé", "abcé", false},
        {"abc12", "abc13", false},
        {"abc12", "ABC12", false},
        {"Abc12", "Abc12", true},
    };
    // Only whether there is a problem is compared, not its wording, so the messages can change
    // without touching the table.
    for (const Case& c : cases)
        EXPECT_EQ(corvane::newPasswordProblem(c.password, c.confirmation).isEmpty(), c.fit)
            << c.password.toStdString() << " / " << c.confirmation.toStdString();
}

// The dialog stores nothing itself: it hands the old and new password to the function it was given
// and closes when that function reports no problem.
TEST(PasswordDialog, SetModeAsksNoOldPasswordAndClosesAfterTheChange) {
    QString gotOld, gotNew;
    corvane::PasswordDialog dialog(corvane::PasswordDialog::Mode::Set,
                                   [&](const QString& o, const QString& n) {
                                       gotOld = o;
                                       gotNew = n;
                                       // An empty string means the change was made; any other text
                                       // would be shown as the reason for a refusal.
                                       return QString();
                                   });
    EXPECT_EQ(dialog.windowTitle(), "Set Dalvo Password");
    // Handed over before exec(), because exec() runs its own event loop and returns only once the
    // dialog has closed.
    whenModal([](QDialog* d) {
        // The old password box exists in Set mode too and is merely hidden, so it can still be
        // found by name.
        EXPECT_FALSE(d->findChild<QLineEdit*>("txtOldPassword")->isVisible());
        d->findChild<QLineEdit*>("txtNewPassword")->setText("New1");
        d->findChild<QLineEdit*>("txtConfirmPassword")->setText("New1");
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The hidden box still takes part in the call and gives an empty old password.
    EXPECT_EQ(gotOld, "");
    EXPECT_EQ(gotNew, "New1");
}

// OK is clicked three times. The first click fails on the unequal confirmation, the second on the
// function's answer, and the third closes the dialog.
TEST(PasswordDialog, ChangeModeReportsARefusedChangeAndStaysOpen) {
    testsupport::TestDialogScript script;
    // One answer for each box expected: the unequal confirmation and the wrong old password.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    int calls = 0;
    corvane::PasswordDialog dialog(corvane::PasswordDialog::Mode::Change, [&](const QString& o,
                                                                              const QString&) {
        ++calls;
        return o == "right" ? QString()
                            : QStringLiteral("The old password is incorrect.  The password was not changed.");
    });
    EXPECT_EQ(dialog.windowTitle(), "Change Dalvo Password");
    whenModal([](QDialog* d) {
        EXPECT_TRUE(d->findChild<QLineEdit*>("txtOldPassword")->isVisible());
        auto* ok = d->findChild<QPushButton*>("cmdOK");
        d->findChild<QLineEdit*>("txtNewPassword")->setText("New1");
        d->findChild<QLineEdit*>("txtConfirmPassword")->setText("New2");
        ok->click(); // refused before any change is tried
        d->findChild<QLineEdit*>("txtConfirmPassword")->setText("New1");
        d->findChild<QLineEdit*>("txtOldPassword")->setText("wrong");
        ok->click(); // the change is refused
        EXPECT_TRUE(d->isVisible());
        d->findChild<QLineEdit*>("txtOldPassword")->setText("right");
        ok->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Three clicks but two calls: the unequal confirmation is caught before the function is
    // reached.
    EXPECT_EQ(calls, 2);
    // An ASSERT, because the lines below index the second box.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text, "The old password is incorrect.  The password was not changed.");
    EXPECT_EQ(script.shown()[1].title, "Change Dalvo Password");
}

// The picker gets its databases from a function it calls with the server's name. That function is
// asked when a server is chosen, and OK is refused while the database is empty.
TEST(ServerPicker, ListsTheDatabasesOfTheChosenServerAndInsistsOnBoth) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    QStringList asked;
    corvane::ServerPicker picker("Rusko", {"HOST\\CORVANE", "FIRE1"}, [&](const QString& server) {
        asked << server;
        return server == "FIRE1" ? QStringList{"fire_a", "fire_b"} : QStringList{"local_db"};
    });
    EXPECT_EQ(picker.windowTitle(), "RUSKO Server and Database Selection");
    whenModal([](QDialog* d) {
        auto* server = d->findChild<QComboBox*>("cboServer");
        auto* database = d->findChild<QComboBox*>("cboDatabase");
        EXPECT_EQ(server->count(), 2);
        server->setCurrentIndex(1);
        // In Qt setCurrentIndex does not send activated, which stands for a choice made by the
        // user, so the test sends it by hand.
        Q_EMIT server->activated(1);
        ASSERT_EQ(database->count(), 2);
        EXPECT_EQ(database->itemText(1), "fire_b");
        database->setCurrentText("");
        d->findChild<QPushButton*>("cmdOK")->click(); // no database yet
        EXPECT_TRUE(d->isVisible());
        database->setCurrentIndex(1);
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(picker.server(), "FIRE1");
    EXPECT_EQ(picker.database(), "fire_b");
    // Opening the box did not list the first server, and neither click on OK listed the chosen one
    // again.
    EXPECT_EQ(asked, QStringList{"FIRE1"});
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Please select a Server and Database");
}

// Choosing another server leaves behind the database of the one before unless the new one holds it
// too, and a server that lists nothing says why under the list.
TEST(ServerPicker, AnotherServerDropsTheOldDatabaseAndAnEmptyListSaysWhy) {
    // Two servers have "shared" in common and otherwise differ, and BARE falls through to the
    // empty list. That covers a database kept, dropped and not to be had.
    corvane::ServerPicker picker("Tovan", {"HOST\\CORVANE", "FIRE1", "BARE"}, [](const QString& server) {
        if (server == "HOST\\CORVANE") return QStringList{"local_db", "shared"};
        if (server == "FIRE1") return QStringList{"fire_a", "shared"};
        return QStringList();
    });
    picker.setEmptyListHint([](const QString& server) { return "No password is kept for " + server; });
    // Starts on a server with a database of its own, so the first step has something to drop.
    picker.preset("HOST\\CORVANE", "local_db");
    auto* server = picker.findChild<QComboBox*>("cboServer");
    auto* database = picker.findChild<QComboBox*>("cboDatabase");
    auto* hint = picker.findChild<QLabel*>("lblHint");
    ASSERT_TRUE(hint);
    const auto choose = [&](int index) {
        server->setCurrentIndex(index);
        Q_EMIT server->activated(index);
    };
    struct Step {
        int server;
        const char* typed; // typed into the database box first, when not null
        const char* database;
        const char* hint;
    };
    // The steps build on each other, each starting from the server and text the one before left.
    // In the second, "shared" is typed while FIRE1 is chosen and survives the move to the other
    // server; the last shows the hint going away again.
    const Step steps[] = {
        {1, nullptr, "", ""},        // local_db is not FIRE1's
        {0, "shared", "shared", ""}, // both hold "shared"
        {2, nullptr, "", "No password is kept for BARE"},
        {1, nullptr, "", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.server);
        if (step.typed) {
            // Cleared first, since the keys would otherwise be added to the text already there.
            // Key clicks go through the line edit as a user's typing does.
            database->lineEdit()->clear();
            QTest::keyClicks(database->lineEdit(), step.typed);
        }
        choose(step.server);
        EXPECT_EQ(picker.database(), step.database);
        EXPECT_EQ(hint->text(), step.hint);
        // isHidden is asked instead of isVisible because the picker is not shown in this test, so
        // isVisible would be false in every step.
        EXPECT_EQ(hint->isHidden(), QString(step.hint).isEmpty());
    }
}

// The hint comes while the box is open: the box grows until its lines show whole, and takes
// its height back once the hint goes.
TEST(ServerPicker, AHintThatComesWhileOpenShowsWhole) {
    // FIRE1 lists a database and so needs no hint; BARE lists none and brings up a text of several
    // lines.
    corvane::ServerPicker picker("Fennic", {"FIRE1", "BARE"}, [](const QString& server) {
        return server == "FIRE1" ? QStringList{"incident"} : QStringList();
    });
    picker.setEmptyListHint([](const QString& server) -> QString {
        return "No password is kept for the login QELMS on the server " + server +
               ". Its administrator keeps one for every user of this computer with:\n"
               "corvane-server set-password --machine '" +
               server + "' QELMS";
    });
    picker.preset("FIRE1", "");
    picker.show();
    // Lets the layout settle, so that the height taken next is the one the box really has.
    QApplication::processEvents();
    const int plain = picker.height();
    auto* server = picker.findChild<QComboBox*>("cboServer");
    auto* hint = picker.findChild<QLabel*>("lblHint");
    auto* ok = picker.findChild<QPushButton*>("cmdOK");
    const auto choose = [&](int index) {
        server->setCurrentIndex(index);
        Q_EMIT server->activated(index);
        QApplication::processEvents();
    };
    choose(1);
    ASSERT_TRUE(hint->isVisible());
    // heightForWidth gives the height the wrapped text needs at the label's present width;
    // anything less would cut lines off.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    // The hint must not run into the OK button, nor push the button out of the box.
    EXPECT_LE(hint->geometry().bottom(), ok->geometry().top());
    EXPECT_LE(ok->geometry().bottom(), picker.contentsRect().bottom());
    choose(0);
    EXPECT_FALSE(hint->isVisible());
    // Compared exactly, so that choosing back and forth does not leave the box a little taller
    // each time.
    EXPECT_EQ(picker.height(), plain);
}

// The box closes with a server typed and not yet listed: nothing is asked of a server then.
TEST(ServerPicker, ClosingWithAServerTypedListsNothing) {
    int listed = 0;
    // Made with new because the test itself destroys the picker halfway and then looks at the
    // count.
    auto* picker = new corvane::ServerPicker("Dalvo", {"FIRE1"}, [&listed](const QString&) {
        ++listed;
        return QStringList{"incident"};
    });
    picker->show();
    // The line edit can take the focus only in the active window, and the focus is what this test
    // is about.
    QApplication::setActiveWindow(picker);
    auto* server = picker->findChild<QComboBox*>("cboServer");
    server->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(server->lineEdit()->hasFocus());
    QTest::keyClicks(server->lineEdit(), "CAMP2");
    // Taken after the typing, so only a call made while the picker is destroyed can change the
    // count.
    const int before = listed;
    // Destroying the picker takes the focus from the line edit, and a QLineEdit can send
    // editingFinished on losing it. The list function must not run from there.
    delete picker;
    EXPECT_EQ(listed, before);
}

// The preset server "B" is not among the servers offered and is accepted all the same; its
// database is "y", the second one listed.
TEST(ServerPicker, PresetFillsBothFields) {
    corvane::ServerPicker picker("Tovan", {"A"}, [](const QString&) { return QStringList{"x", "y"}; });
    picker.preset("B", "y");
    EXPECT_EQ(picker.server(), "B");
    EXPECT_EQ(picker.database(), "y");
    whenModal([](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
}

// There is one wait box for the whole program: showWaitBox makes it or changes its text, and
// hideWaitBox removes it together with the busy pointer.
TEST(WaitBox, ShowsTheTextAndTheBusyPointerUntilHidden) {
    corvane::showWaitBox("Processing Request Please Wait...");
    ASSERT_NE(corvane::waitBox(), nullptr);
    EXPECT_TRUE(corvane::waitBox()->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(corvane::waitBox()->findChild<QLabel*>("lblMessage")->text(),
              "Processing Request Please Wait...");
    // Shown again without a hide between. Qt stacks override cursors, so a second one set here
    // would outlast the single hide below.
    corvane::showWaitBox("Saving New Resources Please Wait...");
    EXPECT_EQ(corvane::waitBox()->findChild<QLabel*>("lblMessage")->text(),
              "Saving New Resources Please Wait...");
    corvane::hideWaitBox();
    EXPECT_EQ(corvane::waitBox(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is the arrow again";
    corvane::hideWaitBox(); // nothing loaded: nothing happens
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The library's windows drawn to PNG beside the test, for a person to look at.
TEST(Windows, RenderForALook) {
    corvane::ServerPicker picker("Tovan", {"HOST\\CORVANE", "FIRE1\\CORVANE"}, [](const QString&) {
        return QStringList{"cx_fire_2024", "cx_complex"};
    });
    picker.preset("HOST\\CORVANE", "cx_fire_2024");
    // The function is left empty because OK is not pressed in these dialogs.
    corvane::PasswordDialog change(corvane::PasswordDialog::Mode::Change, {});
    corvane::PasswordDialog set(corvane::PasswordDialog::Mode::Set, {});
    corvane::SupportBox support(corvane::supportInfo());
    const std::pair<QWidget*, const char*> windows[] = {
        {&picker, "picker"}, {&change, "password-change"}, {&set, "password-set"}, {&support, "support"}};
    for (const auto& [w, name] : windows) {
        // The windows are drawn without being shown, so each is first brought to the size its
        // contents ask for.
        w->adjustSize();
        const QPixmap image = w->grab();
        // A rough check that something was drawn; how it looks is left to the person opening the
        // picture.
        EXPECT_GT(image.width(), 100) << name;
        EXPECT_TRUE(image.save(QString("corvane-%1.png").arg(name))) << name;
    }
    corvane::showWaitBox("Processing Request Please Wait...");
    // Drawn before hideWaitBox, after which there is no box to draw.
    const QPixmap wait = corvane::waitBox()->grab();
    corvane::hideWaitBox();
    EXPECT_GT(wait.width(), 100);
    EXPECT_TRUE(wait.save("corvane-wait.png"));
}
