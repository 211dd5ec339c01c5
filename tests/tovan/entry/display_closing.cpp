// The entry window's close question on the test's own X display, against the real box: Escape
// and the box's own close are "never mind", Yes and No still close.

#include "entrydb.h"

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "tests/support/modal.h"
#include "tests/support/userkeys.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/reports/designreports.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace tovan;

namespace {

using Dismiss = std::function<void(QMessageBox*)>;

const Dismiss escape = [](QMessageBox* box) {
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box), Qt::Key_Escape);
};
const Dismiss boxClose = [](QMessageBox* box) { box->close(); };
// The box's buttons are its own, found by their captions.
Dismiss press(const QString& caption) {
    return [caption](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove(QLatin1Char('&')) == caption) return b->click();
        ADD_FAILURE() << "no button " << caption.toStdString();
    };
}

class ClosingTest : public entrytest::EntryDbTest {
protected:
    // Resource 101 in the entry window, "BRING A COAT" typed into its remarks.
    QPointer<frmDataEntry> typeRemarks() {
        db.exec("UPDATE resources SET remarks = NULL, configuration = 'S' WHERE resourceid = 101");
        view->dat_tableview->refresh();
        QPointer<frmDataEntry> f(edit(101));
        if (f.isNull()) return f;
        f->show();
        QApplication::setActiveWindow(f);
        // The window manager gives it the keyboard in its own time: a window opened before that
        // news came would lose the keyboard to it again, as the keys typed there go on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(f); }, 15000))
            << "the entry window never got the keyboard";
        QTest::keyClicks(f->txt_Remarks, "BRING A COAT");
        EXPECT_TRUE(f->changes.bFormChanged);
        return f;
    }
    // Runs the road to closing, answering each box it raises; the questions asked.
    static QStringList closeAnswering(const std::function<void()>& road, const Dismiss& answer) {
        QStringList asked;
        testsupport::ModalGuard guard;
        testsupport::whenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            asked << box->text();
            answer(box);
        });
        road();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return asked;
    }
    // The window stayed with its typing; then it is closed without a question for the next case.
    static void expectKeptAndClose(const QPointer<frmDataEntry>& f) {
        ASSERT_FALSE(f.isNull());
        EXPECT_EQ(f->txt_Remarks->text(), "BRING A COAT");
        EXPECT_TRUE(f->changes.bFormChanged);
        f->changes.clean();
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString storedRemarks() {
        return db.scalar("SELECT coalesce(remarks, '') FROM resources WHERE resourceid = 101");
    }
};

const QStringList kQuestion{"Do you want to save the changes you made before closing?"};

} // namespace

TEST_F(ClosingTest, EscapeAtTheCloseQuestionKeepsTheWindowAndItsTyping) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const struct {
        const char* name;
        bool byButton; // the window's Close button, else the title bar's close
        Dismiss answer;
        bool closed;
        const char* stored;
    } cases[] = {
        {"title bar, Escape", false, escape, false, ""},
        {"title bar, the box's close", false, boxClose, false, ""},
        {"Close button, Escape", true, escape, false, ""},
        {"title bar, No", false, press("No"), true, ""},
        {"Close button, Yes", true, press("Yes"), true, "BRING A COAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<frmDataEntry> f = typeRemarks();
        ASSERT_FALSE(f.isNull());
        const auto road = [&] {
            if (c.byButton)
                QTest::mouseClick(f->cmd_close[2], Qt::LeftButton);
            else
                f->close();
        };
        EXPECT_EQ(closeAnswering(road, c.answer), kQuestion);
        EXPECT_EQ(f.isNull() || !f->isVisible(), c.closed);
        EXPECT_EQ(storedRemarks(), c.stored);
        if (!c.closed) expectKeptAndClose(f);
    }
}

// A crew's qualifications only looked at (a cell clicked, its list editor opened, the new row
// entered and left) ask nothing as the window closes; a code typed into the new row is written as
// the Close button leaves the grid, and not lost. The window opens with the keyboard in the request
// number, as a clerk finds it: leaving that box fills an empty original order number, which is
// then a change the window asks about.
TEST_F(ClosingTest, AQualificationOnlyLookedAtAsksNothingAtCloseAndOneTypedIsWritten) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    MainForm()->show();
    using Steps = std::function<void(frmDataEntry*)>;
    const auto cell = [](frmDataEntry* f, int row, int column) {
        forms::Grid* g = f->grd_quals;
        const QModelIndex at = g->model()->index(row, column);
        const QRect r = g->visualRect(at);
        ASSERT_TRUE(r.isValid());
        testsupport::clickAt(g->viewport(), r.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return g->currentIndex() == at; })) << "the cell was not entered";
    };
    // A second click on the current cell opens its list editor, a double click's time later.
    const auto twice = [&](frmDataEntry* f, int row) {
        cell(f, row, 0);
        cell(f, row, 0);
        forms::Grid* g = f->grd_quals;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QWidget* focus = QApplication::focusWidget();
            return focus && focus->parentWidget() == g->viewport();
        })) << "no editor opened: the focus is in "
            << testsupport::focusName();
    };
    const struct {
        const char* name;
        Steps steps;
        const char* stored;
        const char* original = "OR-DEF-007 C-2"; // as the window's first save stored it
        QStringList asked = {};
    } cases[] = {
        {"a stored row clicked", [&](frmDataEntry* f) { cell(f, 1, 0); }, "FFT1,ICT5"},
        {"a stored row's editor opened", [&](frmDataEntry* f) { twice(f, 1); }, "FFT1,ICT5"},
        {"a stored row's editor opened, then Remarks",
         [&](frmDataEntry* f) {
             twice(f, 1);
             testsupport::clickAt(f->txt_Remarks);
         },
         "FFT1,ICT5"},
        {"a stored row, Tab through its cells",
         [&](frmDataEntry* f) {
             cell(f, 0, 0);
             testsupport::pressKey(Qt::Key_Tab);
             testsupport::pressKey(Qt::Key_Tab);
         },
         "FFT1,ICT5"},
        {"the new row clicked", [&](frmDataEntry* f) { cell(f, f->grd_quals->rowCount(), 0); }, "FFT1,ICT5"},
        {"the new row clicked, then Remarks",
         [&](frmDataEntry* f) {
             cell(f, f->grd_quals->rowCount(), 0);
             testsupport::clickAt(f->txt_Remarks);
         },
         "FFT1,ICT5"},
        {"a code typed into the new row",
         [&](frmDataEntry* f) {
             cell(f, f->grd_quals->rowCount(), 0);
             testsupport::typeKeys("HC2");
         },
         "FFT1,HC2,ICT5"},
        {"a stored row clicked, no original number yet", [&](frmDataEntry* f) { cell(f, 1, 0); }, "FFT1,ICT5",
         nullptr, kQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(QStringLiteral("UPDATE resources SET configuration = 'S', originalorderrequest = %1 WHERE "
                               "resourceid = 101")
                    .arg(c.original ? QStringLiteral("'%1'").arg(QLatin1String(c.original)) : "NULL"));
        db.exec("DELETE FROM quals WHERE resourceid = 101 AND kindcode NOT IN ('FFT1', 'ICT5')");
        view->dat_tableview->refresh();
        QPointer<frmDataEntry> f(edit(101));
        ASSERT_FALSE(f.isNull());
        f->show();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return testsupport::hasKeyboard(f) && QApplication::focusWidget() == f->txt_RequestNum;
        })) << "the window opened with the keyboard in "
            << testsupport::focusName();
        ASSERT_EQ(f->grd_quals->rowCount(), 2);
        c.steps(f);
        QStringList asked;
        {
            testsupport::AnswerBoxes boxes({"Escape", Qt::Key_Escape});
            testsupport::clickAt(f->cmd_close[2]);
            QApplication::processEvents();
            asked = boxes.texts;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked, c.asked) << asked.join(" | ").toStdString();
        EXPECT_EQ(f.isNull() || !f->isVisible(), c.asked.isEmpty());
        EXPECT_EQ(
            db.scalar("SELECT string_agg(kindcode, ',' ORDER BY kindcode) FROM quals WHERE resourceid = 101"),
            c.stored);
        if (!f.isNull()) {
            EXPECT_EQ(f->txt_original->text(), "OR-DEF-007 C-2");
            f->grd_quals->cancelUpdate();
            f->changes.clean();
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Closing the program or its database with typing in the entry window asks the window's own
// question first; Escape there keeps the program, the window and its typing.
TEST_F(ClosingTest, ClosingTheProgramOrItsDatabaseAsksForTheEntryWindowsTypingFirst) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    frmMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    main->show();
    const auto item = [main](int index) {
        QAction* a = main->menuItem(forms::arrayName(QStringLiteral("mnu_file"), index));
        EXPECT_NE(a, nullptr);
        return a;
    };
    const std::function<void()> titleBar = [main] { main->close(); };
    const std::function<void()> exitItem = [&] { item(12)->trigger(); };
    const std::function<void()> closeDatabase = [&] { item(1)->trigger(); };
    const struct {
        const char* name;
        std::function<void()> road;
        Dismiss answer;
        bool windowStays;
        const char* stored;
    } cases[] = {
        {"title bar, Escape", titleBar, escape, true, ""},
        {"Exit, Escape", exitItem, escape, true, ""},
        {"Close Database, Escape", closeDatabase, escape, true, ""},
        {"Exit, Yes", exitItem, press("Yes"), false, "BRING A COAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<frmDataEntry> f = typeRemarks();
        ASSERT_FALSE(f.isNull());
        EXPECT_EQ(closeAnswering(c.road, c.answer), kQuestion);
        EXPECT_EQ(storedRemarks(), c.stored);
        EXPECT_EQ(!f.isNull() && f->isVisible(), c.windowStays);
        if (c.windowStays) {
            EXPECT_TRUE(main->isVisible());
            expectKeptAndClose(f);
        }
    }
}

// A report composed in Design Reports and not saved is asked about once however the designer is
// closed, the program's Exit too, each answer given with a real key or click: Yes saves it and
// closes, No closes with nothing stored, Cancel and Escape keep the designer (and the program)
// with the typing. Opened and closed untouched, or with a saved report only previewed, it asks
// nothing.
TEST_F(ClosingTest, TheReportDesignerAsksForAReportComposedAndNotSaved) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    frmMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    main->show();
    using Road = std::function<void(frmDesignReports*)>;
    const Road button = [](frmDesignReports* w) { testsupport::clickAt(w->Command3[8]); };
    const Road titleBar = [](frmDesignReports* w) { w->close(); };
    const Road exitItem = [main](frmDesignReports*) {
        testsupport::clickMenu(main->menuBar(), {"File", "Exit"});
    };
    const testsupport::BoxAnswer escape{"Escape", Qt::Key_Escape},
        cancel{"Cancel", Qt::Key_unknown, "Cancel"}, no{"No", Qt::Key_unknown, "No"},
        yes{"Yes", Qt::Key_unknown, "Yes"};
    // The program's Exit that closes comes last: the program does not start again.
    const struct {
        const char* name;
        Road close;
        testsupport::BoxAnswer answer;
        bool closes;
        const char* stored;
    } cases[] = {
        {"its Close button", button, escape, false, "0"}, {"its Close button", button, cancel, false, "0"},
        {"its Close button", button, no, true, "0"},      {"its Close button", button, yes, true, "1"},
        {"the title bar", titleBar, escape, false, "0"},  {"the title bar", titleBar, no, true, "0"},
        {"File > Exit", exitItem, escape, false, "0"},    {"File > Exit", exitItem, cancel, false, "0"},
        {"File > Exit", exitItem, yes, true, "1"},
    };
    const auto stored = [this] {
        return db.scalar("SELECT count(*) FROM customreports WHERE title = 'CREW LIST'");
    };
    {
        // A saved report previewed from the list shows its title in the Title box: no typing.
        db.exec("INSERT INTO customreports (report_id, title, fields, report_type, line_spacing) VALUES "
                "(90, 'SAVED LIST', 'Name', 'R', 1)");
        const QPointer<frmDesignReports> w = ShowDesignReports();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTabBar* tabs = w->tab1->tabBar();
        testsupport::clickAt(tabs, tabs->tabRect(frmDesignReports::RunList).center());
        ASSERT_EQ(w->tab1->currentIndex(), frmDesignReports::RunList);
        testsupport::clickAt(w->Command3[1]);
        QWidget* preview = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle().contains(QLatin1String("SAVED LIST"))) preview = t;
            return preview != nullptr;
        }));
        preview->close();
        EXPECT_EQ(w->txt_title->text(), "SAVED LIST");
        testsupport::AnswerBoxes boxes({"Escape", Qt::Key_Escape});
        testsupport::clickAt(w->Command3[8]);
        QTest::qWait(300);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
        EXPECT_TRUE(w.isNull() || !w->isVisible());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.answer.name);
        db.exec("DELETE FROM customreports");
        QPointer<frmDesignReports> w = ShowDesignReports();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        testsupport::clickAt(w->txt_title);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->txt_title; }))
            << testsupport::focusName();
        testsupport::typeKeys("CREW LIST");
        testsupport::clickAt(w->Command1[0]);
        ASSERT_EQ(w->lst_fields->count(), 1);
        QStringList asked;
        {
            testsupport::AnswerBoxes boxes(c.answer);
            c.close(w);
            QTest::qWait(300);
            asked = boxes.texts;
        }
        EXPECT_EQ(asked, kQuestion);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.isNull() || !w->isVisible(), c.closes);
        EXPECT_EQ(stored(), c.stored);
        if (!c.closes && !w.isNull()) {
            EXPECT_TRUE(main->isVisible());
            EXPECT_EQ(w->txt_title->text(), "CREW LIST");
            EXPECT_EQ(w->lst_fields->count(), 1);
            testsupport::AnswerBoxes no({"No", Qt::Key_unknown, "No"});
            w->close();
            QTest::qWait(300);
            EXPECT_EQ(no.texts.size(), 1);
        }
    }
}

// The program's Exit with typing in the entry window and in Design Reports asks both windows before
// it closes either, each answer a real click: Cancel (or Escape) at the designer's question keeps
// both windows with their typing, whatever the entry window was answered, and the program (the
// entry window answered No had closed, its typing lost). No at both closes the program with
// nothing stored.
TEST_F(ClosingTest, ExitAsksEveryWindowBeforeItClosesAnyAndCancelKeepsThemAll) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    frmMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    main->show();
    const testsupport::BoxAnswer escape{"Escape", Qt::Key_Escape},
        cancel{"Cancel", Qt::Key_unknown, "Cancel"}, no{"No", Qt::Key_unknown, "No"},
        yes{"Yes", Qt::Key_unknown, "Yes"};
    // The case that closes the program comes last: it does not start again.
    const struct {
        const char* name;
        QList<testsupport::BoxAnswer> answers; // the entry window's, then the designer's
        bool closes;
        const char* remarks;
    } cases[] = {
        {"No, then Cancel", {no, cancel}, false, ""},
        {"No, then Escape", {no, escape}, false, ""},
        {"Yes, then Cancel", {yes, cancel}, false, "BRING A COAT"},
        {"No, then No", {no, no}, true, ""},
    };
    const auto reports = [this] {
        return db.scalar("SELECT count(*) FROM customreports WHERE title = 'CREW LIST'");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM customreports");
        const QPointer<frmDataEntry> entry = typeRemarks();
        ASSERT_FALSE(entry.isNull());
        const QPointer<frmDesignReports> designer = ShowDesignReports();
        // Typed into once the window system has given it the keyboard, as a user sees it: the
        // toolkit may take it for active before.
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(designer); }, 15000))
            << "the designer never got the keyboard";
        testsupport::clickAt(designer->txt_title);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == designer->txt_title; }))
            << testsupport::focusName();
        testsupport::typeKeys("CREW LIST");
        ASSERT_EQ(designer->txt_title->text(), "CREW LIST")
            << "the keys went on in " << testsupport::focusName();
        testsupport::clickAt(designer->Command1[0]);
        ASSERT_EQ(designer->lst_fields->count(), 1);
        QStringList asked;
        QList<QWidget*> owners;
        QList<bool> inFront;
        {
            testsupport::AnswerBoxes boxes(c.answers);
            testsupport::clickMenu(main->menuBar(), {"File", "Exit"});
            QTest::qWait(300);
            asked = boxes.texts;
            for (const QPointer<QWidget>& o : boxes.owners)
                owners << o.data();
            inFront = boxes.ownersInFront;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked, kQuestion + kQuestion);
        // Each question stands over the window it asks about, brought in front of the main window
        // the Exit was chosen in.
        EXPECT_EQ(owners, (QList<QWidget*>{entry.data(), designer.data()}));
        EXPECT_EQ(inFront, (QList<bool>{true, true}));
        EXPECT_EQ(storedRemarks(), c.remarks);
        EXPECT_EQ(reports(), "0");
        EXPECT_EQ(!entry.isNull() && entry->isVisible(), !c.closes);
        EXPECT_EQ(!designer.isNull() && designer->isVisible(), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(main->isVisible());
            if (entry) {
                EXPECT_EQ(entry->txt_Remarks->text(), "BRING A COAT");
            }
            if (designer) {
                EXPECT_EQ(designer->txt_title->text(), "CREW LIST");
                EXPECT_EQ(designer->lst_fields->count(), 1);
            }
        }
        // What is left closes without a question for the next case.
        testsupport::AnswerBoxes drop(no);
        if (designer) designer->close();
        if (entry) {
            entry->changes.clean();
            entry->close();
        }
        QTest::qWait(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A report composed, then Edit pressed on the list of saved reports with none there to load: the
// composed report is still asked about at the designer's Close, and Escape keeps it (Edit counted
// it as saved though it loaded nothing, and the designer closed without a word).
TEST_F(ClosingTest, EditWithNoSavedReportKeepsTheComposedReportAskedAbout) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    frmMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    main->show();
    db.exec("DELETE FROM customreports");
    const QPointer<frmDesignReports> w = ShowDesignReports();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    testsupport::clickAt(w->txt_title);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->txt_title; }))
        << testsupport::focusName();
    testsupport::typeKeys("CREW LIST");
    testsupport::clickAt(w->Command1[0]);
    ASSERT_EQ(w->lst_fields->count(), 1);
    QTabBar* tabs = w->tab1->tabBar();
    testsupport::clickAt(tabs, tabs->tabRect(frmDesignReports::RunList).center());
    ASSERT_EQ(w->tab1->currentIndex(), frmDesignReports::RunList);
    ASSERT_EQ(w->grd_rptlist->rowCount(), 0);
    testsupport::clickAt(w->Command3[5]);
    QStringList asked;
    {
        testsupport::AnswerBoxes boxes({"Escape", Qt::Key_Escape});
        testsupport::clickAt(w->Command3[8]);
        QTest::qWait(300);
        asked = boxes.texts;
    }
    EXPECT_EQ(asked, kQuestion);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txt_title->text(), "CREW LIST");
    EXPECT_EQ(w->lst_fields->count(), 1);
    testsupport::AnswerBoxes drop({"No", Qt::Key_unknown, "No"});
    w->close();
    QTest::qWait(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A request number typed into a new resource, then the window closed by the keys a clerk uses: its
// Close button's Alt letter leaves the box as a click on it does, so the typing is asked about
// (the letter pressed the button with the keyboard still in the box, and the window closed with
// the typing gone unasked). Escape keeps window and typing; N closes and stores nothing.
TEST_F(ClosingTest, TheCloseButtonsLetterAsksAboutARequestNumberStillBeingTyped) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    MainForm()->show();
    const auto count = [&] { return db.scalar("SELECT count(*) FROM resources"); };
    const QString stored = count();
    const struct {
        const char* name;
        testsupport::BoxAnswer answer;
        bool closed;
    } cases[] = {
        {"Escape", {"Escape", Qt::Key_Escape}, false},
        {"N", {"N", Qt::Key_N}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<frmDataEntry> f(add());
        ASSERT_FALSE(f.isNull());
        f->show();
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        testsupport::clickAt(f->txt_RequestNum);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->txt_RequestNum->hasFocus(); }, 15000))
            << testsupport::focusName();
        testsupport::typeKeys(QStringLiteral("C-77"));
        testsupport::AnswerBoxes boxes(c.answer);
        testsupport::pressKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return boxes.texts.size() == 1 || f.isNull() || !f->isVisible(); }, 15000));
        EXPECT_EQ(boxes.texts, kQuestion);
        EXPECT_TRUE(QTest::qWaitFor([&] { return (f.isNull() || !f->isVisible()) == c.closed; }, 15000));
        EXPECT_EQ(count(), stored);
        if (!c.closed) {
            ASSERT_FALSE(f.isNull());
            EXPECT_EQ(f->txt_RequestNum->text(), "C-77");
            f->changes.clean();
            f->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
