// The server box on a real X display: the database list opened by its arrow and an entry
// clicked, as after a database name that could not be opened.

#include "corvane/serverpicker.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void clickEntry(QComboBox* combo, int row) {
    ASSERT_TRUE(
        testsupport::clickOpenListRow(combo->view(), combo->model()->index(row, combo->modelColumn())))
        << "the list closed";
}

} // namespace

// The box comes back with the name that failed, or the user types one over the entry shown:
// the entry then chosen from the list, by a click or by the arrow keys, is what the box holds.
TEST(ServerPickerOnScreen, AnEntryChosenFromTheListReplacesATypedName) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    enum class Choose { Click, Down, AltDownEnter };
    struct Case {
        const char* preset;
        const char* typed; // typed over the box first, when not null
        Choose how;
    } const cases[] = {
        {"wildfire2", nullptr, Choose::Click},        {"wildfire2", nullptr, Choose::Down},
        {"wildfire2", nullptr, Choose::AltDownEnter}, {"", "wildfire2", Choose::Down},
        {"incident", "incidentx", Choose::Click},     {"incident", "incidentx", Choose::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " / " + (c.typed ? c.typed : "-") + " / " +
                     std::to_string(static_cast<int>(c.how)));
        corvane::ServerPicker picker("Dalvo", {"FIRE1"},
                                     [](const QString&) { return QStringList{"incident"}; });
        picker.preset("FIRE1", c.preset);
        picker.show();
        QApplication::setActiveWindow(&picker);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        auto* database = picker.findChild<QComboBox*>("cboDatabase");
        QTest::mouseClick(database->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([database] { return database->hasFocus(); }, 2000));
        if (c.typed) {
            testsupport::pressKey(Qt::Key_A, Qt::ControlModifier);
            testsupport::typeKeys(c.typed);
        }
        ASSERT_EQ(picker.database(), c.typed ? c.typed : c.preset);
        switch (c.how) {
        case Choose::Click:
            testsupport::clickComboArrow(database);
            ASSERT_TRUE(QTest::qWaitFor([database] { return database->view()->isVisible(); }, 2000));
            clickEntry(database, 0);
            break;
        case Choose::Down:
            testsupport::pressKey(Qt::Key_Down);
            break;
        case Choose::AltDownEnter:
            testsupport::pressKey(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([database] { return database->view()->isVisible(); }, 2000));
            testsupport::pressKey(Qt::Key_Return);
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([database] { return !database->view()->isVisible(); }, 2000));
        EXPECT_EQ(picker.database(), "incident");
        EXPECT_EQ(picker.server(), "FIRE1");
    }
}

// A server that refused the login as the box listed its databases, mended meanwhile (the
// technician's run the hint names): the same server chosen again from the list reads them anew.
TEST(ServerPickerOnScreen, TheSameServerChosenAgainAfterAnEmptyListListsAnew) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    bool mended = false;
    int asked = 0;
    corvane::ServerPicker picker("Dalvo", {"FIRE1", "FIRE2"}, [&](const QString&) {
        ++asked;
        return mended ? QStringList{"incident"} : QStringList{};
    });
    picker.setEmptyListHint(
        [](const QString& server) -> QString { return "The server " + server + " refused the login."; });
    picker.preset("FIRE1", "");
    picker.show();
    QApplication::setActiveWindow(&picker);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    auto* server = picker.findChild<QComboBox*>("cboServer");
    auto* database = picker.findChild<QComboBox*>("cboDatabase");
    ASSERT_EQ(database->count(), 0);
    mended = true;
    testsupport::pickFromOpenList(server, "FIRE1");
    EXPECT_EQ(database->count(), 1);
    EXPECT_EQ(picker.database(), "incident");
    EXPECT_FALSE(picker.findChild<QLabel*>("lblHint")->isVisible());
    // A list that was read stays as it is when its server is chosen again.
    const int listings = asked;
    testsupport::pickFromOpenList(server, "FIRE1");
    EXPECT_EQ(asked, listings);
}

// The box back after the server did not answer, its server as the last try left it: OK clicked
// at once is taken, and the server is not asked again for its list. Leaving the server's box for
// OK took the preset name for a pick from the list, whose empty list was read anew inside the
// click: with the server away that took the click, and OK did nothing until clicked again.
TEST(ServerPickerOnScreen, OKClickedOverAServerThatListedNothingIsTakenAtOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    int asked = 0;
    corvane::ServerPicker picker("Fennic", {"VM\\CORVANE"}, [&](const QString&) {
        ++asked;
        return QStringList{};
    });
    picker.preset("VM\\CORVANE", "big");
    picker.show();
    QApplication::setActiveWindow(&picker);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    auto* server = picker.findChild<QComboBox*>("cboServer");
    server->lineEdit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([server] { return server->lineEdit()->hasFocus(); }, 2000));
    ASSERT_EQ(asked, 1);
    testsupport::clickAt(picker.findChild<QPushButton*>("cmdOK"));
    EXPECT_TRUE(QTest::qWaitFor([&picker] { return !picker.isVisible(); }, 15000));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(picker.server(), "VM\\CORVANE");
    EXPECT_EQ(picker.database(), "big");
}

// The box opened while the server was away lists no database; once it is back, the database list
// opened by its arrow or by Alt+Down reads the server anew, keeping the name the box holds.
TEST(ServerPickerOnScreen, AnEmptyDatabaseListOpenedOnceTheServerIsBackListsItsDatabases) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "Alt+Down" : "arrow clicked");
        bool away = true;
        corvane::ServerPicker picker("Dalvo", {"VM\\CORVANE"}, [&](const QString&) {
            return away ? QStringList{} : QStringList{"gen", "incident"};
        });
        picker.setEmptyListHint(
            [](const QString& server) -> QString { return "The server " + server + " is away."; });
        picker.preset("VM\\CORVANE", "incident");
        picker.show();
        QApplication::setActiveWindow(&picker);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        auto* database = picker.findChild<QComboBox*>("cboDatabase");
        auto* hint = picker.findChild<QLabel*>("lblHint");
        ASSERT_EQ(database->count(), 0);
        ASSERT_TRUE(hint->isVisible());
        away = false;
        if (byKeys) {
            QTest::mouseClick(database->lineEdit(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([database] { return database->hasFocus(); }, 15000));
            testsupport::pressKey(Qt::Key_Down, Qt::AltModifier);
        } else {
            testsupport::clickComboArrow(database);
        }
        ASSERT_TRUE(QTest::qWaitFor([database] { return database->view()->isVisible(); }, 15000))
            << "the list did not open";
        EXPECT_EQ(database->count(), 2);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(picker.database(), "incident");
        testsupport::pressKey(Qt::Key_Up);
        testsupport::pressKey(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([database] { return !database->view()->isVisible(); }, 15000));
        EXPECT_EQ(picker.database(), "gen");
    }
}
