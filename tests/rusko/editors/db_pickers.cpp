// The channel pickers of the ICS 205 and ICS 204 on a real X display: a click on the row's
// button drops the list down as a window of its own, Escape ends the pick, and what the 204's
// list offers of the period's ICS 205.
#include "platform/ado/connection.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frm204.h"
#include "rusko/editors/frm205.h"
#include "rusko/editors/masterfreq.h"
#include "rusko/store/templates.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/userkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>

#include <functional>
#include <utility>

using namespace rusko;

namespace ruskotest {
namespace {

class PickerTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        db.exec(
            "INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx) VALUES "
            "(12, 1, 'King', 1, 5, 'Tac', '168.050', '170.000'), "
            "(14, 1, 'Cache', 2, 1, 'Cmd', '155.205', '155.205')");
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need a real X display";
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    // The period's ICS 205 with the channels given as (master id, RX, TX).
    void plan(const QList<std::tuple<int, QString, QString>>& channels) {
        form("205", 80, 10, "2026-07-04", "1");
        int row = 0;
        for (const auto& [master, rx, tx] : channels) {
            db.exec(QStringLiteral(
                        "INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, rx, tx) "
                        "VALUES (%1, 80, %2, %3, '%4', '%5')")
                        .arg(800 + row)
                        .arg(row)
                        .arg(master)
                        .arg(rx, tx));
            ++row;
        }
    }
    frm204* dated204() {
        auto* e = newEditor<frm204>("204");
        if (!e) return nullptr;
        e->rtfOpDate()->setText("07/04/26");
        e->strOpDate = "07/04/26";
        e->cboOpPeriod()->setCurrentIndex(e->cboOpPeriod()->findData(10));
        return e;
    }
    static bool listOpen(forms::DataCombo* combo) {
        return QTest::qWaitFor(
            [combo] { return combo->view()->isVisible() && QApplication::activePopupWidget(); }, 2000);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

TEST_F(PickerTest, The205ArrowDropsTheListDownAndEscapeEndsThePick) {
    auto* e = newEditor<frm205>("205");
    ASSERT_NE(e, nullptr);
    auto* arrow = e->findChild<QToolButton*>("cmdRadio(0)");
    ASSERT_NE(arrow, nullptr);
    QWidget* band = e->findChild<QWidget*>("picPosition");
    forms::DataCombo* combo = e->channelList();

    click(arrow);
    ASSERT_TRUE(listOpen(combo)) << "the click drops the list down";
    EXPECT_TRUE(band->isVisible());
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([combo] { return !combo->view()->isVisible(); }, 2000));
    EXPECT_FALSE(combo->isVisible()) << "Escape ends the pick";
    EXPECT_FALSE(band->isVisible());
    EXPECT_TRUE(arrow->isVisible());

    // With no entry to list the box opens without a list and says why in its place; Escape on it
    // ends the pick as well.
    closeAll();
    db.exec("UPDATE masterfrequency SET show = 0");
    auto* bare = newEditor<frm205>("205");
    ASSERT_NE(bare, nullptr);
    auto* bareArrow = bare->findChild<QToolButton*>("cmdRadio(0)");
    click(bareArrow);
    ASSERT_TRUE(bare->channelList()->isVisible());
    EXPECT_FALSE(bare->channelList()->view()->isVisible());
    EXPECT_EQ(bare->channelList()->lineEdit()->placeholderText(),
              "No channel of the Master Frequency List is marked Show.");
    EXPECT_EQ(bare->channelList()->currentText(), "");
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_FALSE(bare->channelList()->isVisible());
    EXPECT_FALSE(bare->findChild<QWidget*>("picPosition")->isVisible());
    EXPECT_TRUE(bareArrow->isVisible());
}

// By keyboard alone: Tab from a row's Radio Type/Cache goes to its arrow, Space drops the list
// down, Down and Enter pick the first entry, and the focus goes on to the next row.
TEST_F(PickerTest, The205ArrowIsReachedAndPressedByKeyboard) {
    auto* e = newEditor<frm205>("205");
    ASSERT_NE(e, nullptr);
    auto* arrow = e->findChild<QToolButton*>("cmdRadio(0)");
    ASSERT_NE(arrow, nullptr);
    click(box(e, "rtfCache", 0));
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(arrow->hasFocus()) << (QApplication::focusWidget()
                                           ? QApplication::focusWidget()->objectName().toStdString()
                                           : "");
    testsupport::pressKey(Qt::Key_Space);
    ASSERT_TRUE(listOpen(e->channelList())) << "Space drops the list down";
    testsupport::pressKey(Qt::Key_Down);
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([e] { return box(e, "rtfCache", 0)->text() == "King"; }, 2000));
    EXPECT_EQ(box(e, "rtfRX", 0)->text(), "RX 168.050");
    EXPECT_TRUE(QTest::qWaitFor([e] { return box(e, "rtfCache", 1)->hasFocus(); }, 2000));
    // Back from the channel to the arrow and the first field.
    click(box(e, "rtfChannel", 1));
    testsupport::pressKey(Qt::Key_Backtab);
    EXPECT_TRUE(e->findChild<QToolButton*>("cmdRadio(1)")->hasFocus());
    testsupport::pressKey(Qt::Key_Backtab);
    EXPECT_TRUE(box(e, "rtfCache", 1)->hasFocus());
    e->bFormChanged = false;
}

// The list opened and escaped on a stored 205 changes nothing: Exit has nothing to ask, on a
// row filled from the list (its values bare, as a propagation stores them) or an empty one.
TEST_F(PickerTest, The205ListOpenedAndEscapedLeavesTheFormUnchanged) {
    plan({{12, "168.050", "170.000"}});
    db.exec("UPDATE \"205_channels\" SET cache = 'King', rtfrx = rx, rtftx = tx WHERE formid = 80");
    auto* e = openForm<frm205>("205", 80);
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->bFormChanged);
    forms::DataCombo* combo = e->channelList();
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        click(e->findChild<QToolButton*>(QStringLiteral("cmdRadio(%1)").arg(row)));
        ASSERT_TRUE(listOpen(combo));
        testsupport::pressKey(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([combo] { return !combo->isVisible(); }, 2000));
        EXPECT_FALSE(e->bFormChanged);
    }
}

// The list is read as the arrow opens it: new rows of the Master Frequency List start with Show
// unticked, so the plan's arrow first says so whole in the list's place; once Show is ticked by a
// click in the list window, the next arrow offers the row, the plan open all the while.
TEST_F(PickerTest, The205ArrowOffersTheRowsTickedShowSinceThePlanOpened) {
    db.exec("UPDATE masterfrequency SET show = 0");
    auto* e = newEditor<frm205>("205");
    ASSERT_NE(e, nullptr);
    forms::DataCombo* combo = e->channelList();
    auto* arrow = e->findChild<QToolButton*>("cmdRadio(0)");
    click(arrow);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_FALSE(combo->view()->isVisible());
    QLineEdit* text = combo->lineEdit();
    ASSERT_EQ(text->placeholderText(), "No channel of the Master Frequency List is marked Show.");
    const QMargins margins = text->textMargins();
    EXPECT_GE(text->width() - margins.left() - margins.right() - 4,
              text->fontMetrics().horizontalAdvance(text->placeholderText()))
        << "the text is cut at " << text->width();
    EXPECT_LE(combo->geometry().right(), combo->parentWidget()->width()) << "within the form";
    testsupport::pressKey(Qt::Key_Escape);
    ASSERT_FALSE(combo->isVisible());

    main->mnuMasterFreq_Click();
    auto* list = dynamic_cast<frmMasterFreq*>(forms::activeChild(main->area()));
    ASSERT_NE(list, nullptr);
    forms::Grid* g = list->grid();
    ASSERT_EQ(g->rowCount(), 2);
    const int show = 1; // the Show column, after the key
    const QRect tick = g->visualRect(g->model()->index(0, show));
    // The box is drawn at the cell's left.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(tick.left() + 9, tick.center().y()));
    // Back to the plan, which stores the ticked row as the list is left.
    click(box(e, "rtfRemarks", 0));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return count("SELECT count(*) FROM masterfrequency WHERE show = 1") == 1; }, 2000));
    click(arrow);
    ASSERT_TRUE(listOpen(combo)) << "the row ticked is offered";
    EXPECT_EQ(combo->list()->rowCount(), 1);
    EXPECT_EQ(combo->list()->fieldValue(0, "System").toString(), "King");
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([combo] { return !combo->isVisible(); }, 2000));
    e->bFormChanged = false;
}

TEST_F(PickerTest, The204CommandRowButtonDropsThePeriodsChannelsDown) {
    plan({{12, "RX 168.050", "TX 170.000"}});
    frm204* e = dated204();
    ASSERT_NE(e, nullptr);
    auto* button = e->findChild<QWidget*>("cmdFrequency(0)");
    ASSERT_NE(button, nullptr);
    click(button);
    ASSERT_TRUE(listOpen(e->cboFrequency())) << "the click drops the list down";
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([e] { return !e->cboFrequency()->isVisible(); }, 2000));
    EXPECT_TRUE(button->isVisible());
}

// Each list under a cell of the 204 and the 220 opens from its cell by Alt+Down or F4, as a
// click on its arrow opens it: the arrows take no Tab, so the keyboard alone never reached the
// resources, the operations personnel or the frequencies. Escape ends each pick (the operations
// personnel's empty list kept its yellow marker over the next position and its arrow hidden).
TEST_F(PickerTest, TheListsOfThe204And220OpenFromTheirCellsByKeyboard) {
    plan({{12, "RX 168.050", "TX 170.000"}});
    const struct {
        const char* type;
        const char* cell;
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"204", "rtfStrike", "cmdResource", Qt::Key_Down, Qt::AltModifier},
        {"204", "rtfName", "cmdOperations", Qt::Key_F4, Qt::NoModifier},
        {"204", "rtfRX", "cmdFrequency", Qt::Key_Down, Qt::AltModifier},
        {"220", "rtfAM", "cmdFrequency", Qt::Key_F4, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.cell);
        FormEditor* e = QLatin1String(c.type) == QLatin1String("204") ? dated204() : newEditor(c.type);
        ASSERT_NE(e, nullptr);
        if (QLatin1String(c.type) == QLatin1String("220")) {
            e->rtfOpDate()->setText("07/04/26");
            e->cboOpPeriod()->setCurrentIndex(e->cboOpPeriod()->findData(10));
        }
        auto* button = e->findChild<QWidget*>(QString::fromLatin1(c.button) + "(0)");
        ASSERT_NE(button, nullptr);
        click(box(e, c.cell, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return box(e, c.cell, 0)->hasFocus(); }, 15000));
        testsupport::pressKey(c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isVisible(); }, 15000))
            << "no list opened; the keys went to " << testsupport::focusName();
        // Escape ends the pick, also where the list is empty and none dropped down.
        testsupport::pressKey(Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return button->isVisible(); }, 2000))
            testsupport::pressKey(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 15000)) << "Escape ended no pick";
        // Both pages of a 220 hold the date typed.
        for (IcsFormEditor* open : OpenEditors())
            open->bFormChanged = false;
        CloseAllForms();
    }
}

// A list opened from its cell by the keyboard and closed without a choice, by Escape or by Enter
// on no row, gives the keyboard back to that cell: the next letters typed land where the user
// was. They went to the form's first field (the 204's branch, often scrolled out of sight).
TEST_F(PickerTest, AListClosedWithoutAChoiceGivesTheKeyboardBackToItsCell) {
    plan({{12, "RX 168.050", "TX 170.000"}});
    const struct {
        const char* type;
        const char* cell;
        const char* button;
    } cases[] = {
        {"204", "rtfStrike", "cmdResource"},
        {"204", "rtfName", "cmdOperations"},
        {"204", "rtfRX", "cmdFrequency"},
        {"220", "rtfAM", "cmdFrequency"},
    };
    for (const auto& c : cases)
        for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(c.type) + " " + c.cell +
                         (closing == Qt::Key_Escape ? " Escape" : " Enter"));
            FormEditor* e = QLatin1String(c.type) == QLatin1String("204") ? dated204() : newEditor(c.type);
            ASSERT_NE(e, nullptr);
            if (QLatin1String(c.type) == QLatin1String("220")) {
                e->rtfOpDate()->setText("07/04/26");
                e->cboOpPeriod()->setCurrentIndex(e->cboOpPeriod()->findData(10));
            }
            auto* button = e->findChild<QWidget*>(QString::fromLatin1(c.button) + "(0)");
            forms::RichTextBox* cell = box(e, c.cell, 0);
            ASSERT_TRUE(button && cell);
            click(cell);
            ASSERT_TRUE(QTest::qWaitFor([&] { return cell->hasFocus(); }, 15000));
            testsupport::pressKey(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isVisible(); }, 15000)) << "no list opened";
            const QString before = cell->text();
            testsupport::pressKey(closing);
            // An empty list drops none down: its box takes the key, and Escape there ends the pick.
            if (!QTest::qWaitFor([&] { return button->isVisible(); }, 2000))
                testsupport::pressKey(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 15000))
                << "the pick did not end";
            EXPECT_TRUE(QTest::qWaitFor([&] { return cell->hasFocus(); }, 15000))
                << "the keyboard went to " << testsupport::focusName();
            testsupport::typeKeys("x");
            EXPECT_EQ(cell->text(), before + "x");
            // Taken back, so that no frequency check asks about it as the form closes.
            testsupport::pressKey(Qt::Key_Backspace);
            EXPECT_EQ(cell->text(), before);
            for (IcsFormEditor* open : OpenEditors())
                open->bFormChanged = false;
            CloseAllForms();
        }
}

// A channel typed on the ICS 205 that the master list lacks is offered on the 204 by its own
// frequencies; a plan without channels says so in the list's place.
TEST_F(PickerTest, The204OffersTheChannelsTypedOnThe205AndSaysWhenThereAreNone) {
    plan({{12, "RX 168.050", "TX 170.000"}, {-1, "RX 160.100", "TX 161.100"}});
    frm204* e = dated204();
    ASSERT_NE(e, nullptr);
    e->cmdFrequency_GotFocus(1);
    e->cmdFrequency_Click(1);
    e->cboFrequency()->setText("160.100");
    e->cboFrequency_Close(true);
    EXPECT_EQ(e->cell("rtfRX", 1)->text(), "160.100");
    EXPECT_EQ(e->cell("rtfTX", 1)->text(), "161.100");
    EXPECT_EQ(e->lblHiddenCaption(1), "-1");
    closeAll();

    db.exec("DELETE FROM \"205_channels\"");
    frm204* empty = dated204();
    ASSERT_NE(empty, nullptr);
    empty->cmdFrequency_GotFocus(0);
    empty->cmdFrequency_Click(0);
    EXPECT_TRUE(empty->cboFrequency()->isVisible());
    EXPECT_EQ(empty->cboFrequency()->lineEdit()->placeholderText(),
              "The ICS205 of this period lists no channels.");
    EXPECT_EQ(empty->cboFrequency()->currentText(), "");
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_FALSE(empty->cboFrequency()->isVisible());
    EXPECT_TRUE(empty->findChild<QWidget*>("cmdFrequency(0)")->isVisible());
}

// A frequency button reads the period's channels as it takes the focus. A read the link to the
// server could not make says so once: the focus the box gives back as it closes reads nothing
// (each OK brought the box back for as long as the server was away).
TEST_F(PickerTest, AFrequencyButtonSaysOnceThatThePeriodsChannelsCouldNotBeRead) {
    plan({{12, "RX 168.050", "TX 170.000"}});
    for (const char* type : {"204", "220"}) {
        SCOPED_TRACE(type);
        FormEditor* e = newEditor(QLatin1String(type));
        ASSERT_NE(e, nullptr);
        for (IcsFormEditor* page : OpenEditors())
            if (auto* withButtons = dynamic_cast<FormEditor*>(page);
                withButtons && withButtons->findChild<QWidget*>("cmdFrequency(0)"))
                e = withButtons;
        e->rtfOpDate()->setText("07/04/26");
        e->strOpDate = "07/04/26";
        e->cboOpPeriod()->setCurrentIndex(e->cboOpPeriod()->findData(10));
        auto* button = e->findChild<QWidget*>("cmdFrequency(0)");
        ASSERT_NE(button, nullptr);
        {
            const ServerAway away(db);
            int boxes = 0;
            // Each box is closed by a click on its OK, the box the active window as a window
            // manager makes it.
            for (int i = 0; i < 3; ++i)
                testsupport::whenModal([&](QDialog* box) {
                    ++boxes;
                    QApplication::setActiveWindow(box);
                    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                        if (b->text().remove('&') == QLatin1String("OK")) click(b);
                });
            button->setFocus(Qt::TabFocusReason);
            // The box gone, the window manager makes the program's window active again.
            for (int i = 0; i < 2; ++i) {
                QApplication::setActiveWindow(main.get());
                QApplication::processEvents();
            }
            EXPECT_EQ(boxes, 1);
            testsupport::ModalDriver::instance().clear();
        }
        closeAll();
    }
}

// The arrows whose list is read again as it opens, pressed while the server stays away, each box
// answered by Enter: each press says why once and opens no list on the rows read before (a pick
// from them could not be checked against the stored forms and did nothing, without a word); the
// row keeps what it shows. The server back, the next press opens the list and the pick fills the
// row.
TEST_F(PickerTest, AnArrowWhoseListCannotBeReadOpensNoListUntilTheServerIsBack) {
    plan({{12, "RX 168.050", "TX 170.000"}});
    const struct {
        const char* type;
        const char* arrow;
        const char* cell;   // the row's field the pick fills
        const char* column; // the list's column that names the entry picked
        const char* entry;
    } cases[] = {
        {"205", "cmdRadio(1)", "rtfCache", "System", "Cache"},
        {"204", "cmdFrequency(0)", "rtfRX", "RX", "168.050"},
        {"220", "cmdFrequency(0)", "rtfAM", "RX", "168.050"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const bool ics205 = QLatin1String(c.type) == QLatin1String("205");
        FormEditor* e = newEditor(QLatin1String(c.type));
        ASSERT_NE(e, nullptr);
        for (IcsFormEditor* page : OpenEditors())
            if (auto* withArrow = dynamic_cast<FormEditor*>(page);
                withArrow && withArrow->findChild<QWidget*>(QLatin1String(c.arrow)))
                e = withArrow;
        if (!ics205) {
            e->rtfOpDate()->setText("07/04/26");
            e->strOpDate = "07/04/26";
            e->cboOpPeriod()->setCurrentIndex(e->cboOpPeriod()->findData(10));
        }
        const int row = ics205 ? 1 : 0;
        auto* arrow = e->findChild<QWidget*>(QLatin1String(c.arrow));
        auto* combo = e->findChild<forms::DataCombo*>(ics205 ? "cboChannel" : "cboFrequency");
        forms::RichTextBox* cell = box(e, c.cell, row);
        ASSERT_TRUE(arrow && combo && cell);
        // The frequencies of a 204 lie below the window: the user scrolls down to them first.
        QScrollBar* bar = main->vsbVertical();
        while (!arrow->visibleRegion().contains(arrow->rect().center()) && bar->value() < bar->maximum())
            bar->setValue(bar->value() + bar->singleStep());
        ASSERT_TRUE(arrow->visibleRegion().contains(arrow->rect().center())) << "scrolled out of sight";
        // Read once with the server there, so that the list holds rows.
        testsupport::clickAt(arrow);
        ASSERT_TRUE(listOpen(combo));
        testsupport::pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->isVisible(); }, 15000));
        // The boxes are answered on the screen, by a key, not by a step queued for them.
        const int guards = std::exchange(testsupport::ModalDriver::instance().guards, 0);
        const auto guardsBack =
            qScopeGuard([guards] { testsupport::ModalDriver::instance().guards += guards; });
        testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
        {
            const ServerAway away(db);
            for (int press = 1; press <= 3; ++press) {
                SCOPED_TRACE(press);
                // From the row's field, as a user comes back to the arrow.
                testsupport::clickAt(cell);
                testsupport::clickAt(arrow);
                EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() >= press; }, 15000))
                    << "no box said why";
                EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 15000));
                QApplication::processEvents();
                EXPECT_EQ(boxes.texts.size(), press) << boxes.texts.join(" | ").toStdString();
                EXPECT_FALSE(combo->view()->isVisible()) << "a list of the rows read before";
                EXPECT_FALSE(combo->isVisible());
                EXPECT_TRUE(arrow->isVisible());
                EXPECT_EQ(cell->text(), "");
            }
        }
        const qsizetype told = boxes.texts.size();
        testsupport::clickAt(cell);
        testsupport::clickAt(arrow);
        ASSERT_TRUE(listOpen(combo)) << "the server back, the list opens";
        const int r = combo->list()->findRow(QLatin1String(c.column), QLatin1String(c.entry));
        ASSERT_GE(r, 0);
        ASSERT_TRUE(
            testsupport::clickOpenListRow(combo->view(), combo->model()->index(r, combo->modelColumn())));
        EXPECT_TRUE(QTest::qWaitFor([&] { return cell->text().contains(QLatin1String(c.entry)); }, 15000))
            << cell->text().toStdString();
        EXPECT_EQ(boxes.texts.size(), told) << boxes.texts.join(" | ").toStdString();
        for (IcsFormEditor* open : OpenEditors())
            open->bFormChanged = false;
        CloseAllForms();
    }
}

// A kind picked in a template's list, then the list opened again and another picked instead: only
// the one picked last joins the position's kinds as the picker is left (the list's opening added
// the first as well).
TEST_F(PickerTest, ATemplatesKindPickedAgainAddsOnlyTheLastPick) {
    db.exec("INSERT INTO l_kind (kindid, kindcode, kinddesc) VALUES (9001, 'SOF1', 'Safety Officer'), "
            "(9002, 'SOF2', 'Safety Officer 2') ON CONFLICT DO NOTHING");
    for (const char* item : {"mnu203Template", "mnu204Template"}) {
        SCOPED_TRACE(item);
        main->menuItem(QLatin1String(item))->trigger();
        QWidget* w = forms::activeChild(main->area());
        QWidget* button = nullptr;
        forms::DataCombo* combo = nullptr;
        std::function<QString()> kinds;
        if (auto* t = dynamic_cast<frm203Template*>(w)) {
            t->txtName[7]->setText(QString());
            button = t->cmdName[7];
            combo = t->TDBCombo1;
            kinds = [t] { return t->txtName[7]->text(); };
        } else if (auto* t = dynamic_cast<frm204Template*>(w)) {
            t->rtf204[0]->setText(QString());
            button = t->cmdOperations[0];
            combo = t->cboKindCode;
            kinds = [t] { return t->rtf204[0]->text(); };
        }
        ASSERT_NE(combo, nullptr) << "no template in front";
        testsupport::clickAt(button);
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->hasFocus(); })) << testsupport::focusName();
        testsupport::pickFromOpenList(combo, "SOF1");
        testsupport::pickFromOpenList(combo, "SOF2");
        EXPECT_EQ(kinds(), "");
        testsupport::pressKey(Qt::Key_Tab);
        EXPECT_EQ(kinds(), "SOF2");
        dynamic_cast<TemplateForm*>(w)->bFormChanged = false;
        LiveFrame(w)->close();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace ruskotest
