// The Daily Record Locking window: the range locked or unlocked, the message, Cancel, and the
// menu item that opens it.

#include "fennic/daily/clsdaily.h"
#include "fennic/daily/frmlocking.h"
#include "fennic/frame/clswindow.h"
#include "platform/forms/forms.h"
#include "platform/vb/datetime.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class LockingWindow : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec("insert into daily (dailyid, resourceid, dailydate, locked) values "
                "(1, 1, '2024-06-01', 0), (2, 2, '2024-06-02', 1), (3, 1, '2024-06-03', null), "
                "(4, 1, '2024-06-04', 0)");
        fennic::RegisterDailyWindows();
    }
    QString locked() {
        return scalar("select string_agg(coalesce(locked::text, '-'), '' order by dailyid) from daily");
    }
};

TEST_F(LockingWindow, OkLocksOrUnlocksTheRangeAndSaysHowMany) {
    struct Case {
        const char* start;
        const char* end;
        bool lock;
        const char* message;
        const char* rows;
    };
    const Case cases[] = {
        {"2024-06-01", "2024-06-03", true, "3 Daily Records Have Been Locked", "1110"},
        {"2024-06-02", "2024-06-02", false, "1 Daily Records Have Been Unlocked", "1010"},
        {"2024-06-04", "2024-06-01", true, "0 Daily Records Have Been Locked", "1010"},
    };
    for (const Case& c : cases) {
        fennic::frmLocking window;
        // Opens on today, set to lock.
        EXPECT_EQ(window.ssDateStart->value().toDate(), vb::Today().date());
        EXPECT_TRUE(window.optLock->isChecked());
        window.ssDateStart->setValue(QDate::fromString(c.start, Qt::ISODate));
        window.ssDateEnd->setValue(QDate::fromString(c.end, Qt::ISODate));
        (c.lock ? window.optLock : window.optUnlock)->setChecked(true);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        window.cmdOk->click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, c.message);
        EXPECT_EQ(script.last().title, "Fennic");
        EXPECT_EQ(locked(), c.rows) << c.message;
    }
}

TEST_F(LockingWindow, AFailedLockShowsTheErrorBoxNotACount) {
    db.exec("create function refuse() returns trigger language plpgsql as $$ begin raise exception "
            "'daily rows are busy'; end $$;"
            "create trigger refuse before update on daily for each statement execute function refuse()");
    fennic::frmLocking window;
    window.ssDateStart->setValue(QDate(2024, 6, 1));
    window.ssDateEnd->setValue(QDate(2024, 6, 3));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    window.cmdOk->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("An Application Error Has Occured In Fennic"))
        << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("daily rows are busy"));
    EXPECT_EQ(locked(), "01-0");
}

TEST_F(LockingWindow, ADayFirstDateLocksNothing) {
    // Read day first, 13/06/2024 would lock the 13th of June; it is no date.
    fennic::clsDaily daily;
    EXPECT_EQ(daily.DailyLock("13/06/2024", "13/06/2024", true), 0);
    EXPECT_EQ(daily.mclsError.number, 13);
    EXPECT_EQ(daily.DailyLock("06/01/2024", "6/3/2024", true), 3);
    EXPECT_EQ(locked(), "1110");
}

TEST_F(LockingWindow, CancelChangesNothingAndTheMenuTagOpensIt) {
    QWidget* w = fennic::clsWindow::instance().ShowTag("Locking");
    auto* window = qobject_cast<QWidget*>(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Daily Record Locking");
    for (const char* name : {"lblGen(0)", "ssDateStart", "lblGen(5)", "ssDateEnd", "optLocking(0)",
                             "optLocking(1)", "cmdOk", "cmdCancel"})
        EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
    const QString path = dir.filePath("locking.png");
    EXPECT_TRUE(window->grab().save(path));
    window->findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(locked(), "01-0");
    EXPECT_EQ(fennic::clsWindow::instance().OpenWindow("Locking"), nullptr);
}

} // namespace
