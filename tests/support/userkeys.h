#pragma once
// Keys as a keyboard sends them: to the window that has the keyboard, which hands them to an open
// list or popup, else to its focus widget. A key typed after Tab lands where the focus went, and a
// key typed while a list is open reaches the list, as on a user's screen.

#include "tests/support/testdisplay.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QList>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// The window system tells the application of a focus change only later; the window of the
// focus widget is where the next key goes.
inline QWindow* keyboardWindow() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
    if (QWidget* focus = QApplication::focusWidget()) return focus->window()->windowHandle();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->windowHandle();
    return QGuiApplication::focusWindow();
}

// The window system tells of a closed list's keyboard grab let go only later, on a busy machine
// so late that the window is first taken for one that lost the keyboard: the next key waits for
// the news, and for the window to be back.
inline QWindow* waitForKeyboardWindow() {
    (void)QTest::qWaitFor([] { return grabNewsIn() && keyboardWindow() != nullptr; });
    return keyboardWindow();
}

// The focus widget's name, or its nearest named parent's, so that a failure says where the
// keys would go.
inline std::string focusName() {
    const QWidget* w = QApplication::focusWidget();
    for (; w && w->objectName().isEmpty(); w = w->parentWidget()) {
    }
    return w ? w->objectName().toStdString() : "none";
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = waitForKeyboardWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    QTest::keyClick(window, key, modifiers);
}

inline void typeKeys(const QString& text) {
    for (const QChar c : text) {
        QWindow* window = waitForKeyboardWindow();
        ASSERT_NE(window, nullptr) << "no window has the keyboard";
        QTest::keyClick(window, c.toLatin1());
    }
}

// A click of the mouse as the window system delivers it: to the window first, which hands it to
// the widget under the pointer (a click given to the widget itself skips the window's own steps,
// and the focus moves before the application's watch sees the press).
inline void clickAt(QWidget* widget, QPoint at = {}) {
    // A user's click comes after the news the window system sent before it: a test's click is
    // handed over at once, ahead of what the program has not read yet (the keyboard given back
    // after a box closed, while the test held the program busy).
    (void)QTest::qWaitFor([] { return focusNewsIn(); }, 2000);
    QWidget* window = widget->window();
    if (at.isNull()) at = widget->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

// A click on a drop-down's arrow, as a user opens its list with the mouse.
inline void clickComboArrow(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    // The pointer is on the arrow as the hand clicks: the list that opens takes it for where its
    // opening press was.
    QCursor::setPos(combo->mapToGlobal(arrow.center()));
    clickAt(combo, arrow.center());
}

// A row of a drop-down's open list clicked as a user clicks it: the pointer goes from the arrow
// to the row, which lights under it, then clicks. Until the pointer has moved off the press that
// opened it, the list takes a release as that press's own, not as a pick. False, with no click,
// when the list closed first.
inline bool clickOpenListRow(QAbstractItemView* list, const QModelIndex& cell) {
    QWidget* popup = list->window();
    QWidget* viewport = list->viewport();
    const QPoint at = list->visualRect(cell).center();
    const auto moveTo = [&](QPoint p) { QTest::mouseMove(popup->windowHandle(), viewport->mapTo(popup, p)); };
    // A row right under the arrow is reached by a hand that moved on the list first.
    const QPoint start = viewport->mapFromGlobal(QCursor::pos());
    if ((at - start).manhattanLength() <= 10)
        moveTo(QPoint(at.x(), at.y() + (at.y() > viewport->height() / 2 ? -12 : 12)));
    moveTo(at);
    (void)QTest::qWaitFor([&] { return list->currentIndex() == cell || !list->isVisible(); }, 5000);
    if (!list->isVisible()) return false;
    EXPECT_EQ(list->currentIndex(), cell) << "the row did not light under the pointer";
    clickAt(viewport, at);
    return true;
}

// A click on an option's or a check box's caption, where a user points: the rest of a button laid
// out wider than its caption takes no click.
inline void clickCaption(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect caption = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(caption.left() + 4, caption.center().y()));
}

// Chooses a menu item with the mouse: the menu bar's title, then each item of the path in the
// menu that opened ("Utilities", "Database Tools", "SQL Query..."; captions without their '&').
inline void clickMenu(QMenuBar* bar, const QStringList& path) {
    const auto find = [](const QList<QAction*>& actions, const QString& caption) -> QAction* {
        for (QAction* a : actions)
            if (a->text().remove(QLatin1Char('&')) == caption) return a;
        return nullptr;
    };
    ASSERT_FALSE(path.isEmpty());
    QAction* title = find(bar->actions(), path.first());
    ASSERT_NE(title, nullptr) << "no menu " << path.first().toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* parent = nullptr;
    QPoint parentAt;
    for (int i = 1; i < path.size(); ++i) {
        QMenu* menu = nullptr;
        const auto opened = [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible() && find(menu->actions(), path[i]);
        };
        // A submenu's item clicked while the menu still judges the pointer's way from the item
        // chosen before may leave it shut: the user clicks it again.
        if (parent && !QTest::qWaitFor(opened, 3000)) QTest::mouseClick(parent, Qt::LeftButton, {}, parentAt);
        ASSERT_TRUE(QTest::qWaitFor(opened, 15000))
            << "the menu with " << path[i].toStdString() << " did not open";
        QAction* item = find(menu->actions(), path[i]);
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        parent = menu;
        parentAt = at;
    }
    QApplication::processEvents();
}
// How a user answers a box: a key pressed on it (Enter, Space on its button, Escape), or a click
// of the mouse on its button of that caption.
struct BoxAnswer {
    const char* name;
    Qt::Key key = Qt::Key_unknown;
    QString click;
};
inline void PrintTo(const BoxAnswer& a, std::ostream* os) {
    *os << a.name;
}

// While it lives, answers every message box as it opens, once the window system has given it the
// keyboard, as `how` says (or each box as the next of `each` says, the last for any after); keeps
// what each said.
class AnswerBoxes : public QObject {
public:
    explicit AnswerBoxes(BoxAnswer how)
        : AnswerBoxes(QList<BoxAnswer>{std::move(how)}) {}
    explicit AnswerBoxes(QList<BoxAnswer> each)
        : m_each(std::move(each)) {
        connect(&m_look, &QTimer::timeout, this, &AnswerBoxes::look);
        m_look.start(10);
    }
    // The boxes from now on are answered as `how` says.
    void answerWith(BoxAnswer how) { m_each = {std::move(how)}; }
    // The boxes from now on that ask (more than one button) are answered as `how` says, the others
    // as before: a Yes pressed where a box with OK alone may come first.
    void answerQuestionsWith(BoxAnswer how) { m_questions = std::move(how); }
    QStringList texts;
    QStringList titles;
    QList<QMessageBox::Icon> icons;
    // The window each opened over.
    QList<QPointer<QWidget>> owners;
    // Whether that window stood in front of the program's other windows as the box came.
    QList<bool> ownersInFront;
    // Looks at the screen as each box stands up, before it is answered.
    std::function<void()> atEach;

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_answering || !box->isVisible() || !hasKeyboard(box)) return;
        m_answering = box;
        texts << box->text();
        titles << box->windowTitle();
        icons << box->icon();
        QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        owners << owner;
        bool front = owner != nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (front && w != owner && w != box && w->isVisible() && w->windowType() == Qt::Window)
                front = stackedAbove(owner, w);
        ownersInFront << front;
        if (atEach) atEach();
        const BoxAnswer& how = m_questions && box->buttons().size() > 1
                                   ? *m_questions
                                   : m_each.at(std::min<qsizetype>(texts.size(), m_each.size()) - 1);
        if (how.click.isEmpty()) {
            QTest::keyClick(box->windowHandle(), how.key);
            return;
        }
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == how.click) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "the box has no button " << how.click.toStdString();
        box->reject();
    }
    QList<BoxAnswer> m_each;
    std::optional<BoxAnswer> m_questions;
    QTimer m_look;
    QPointer<QMessageBox> m_answering;
};

// A list that opens shows within this, however busy the machine.
constexpr int kOpening = 15000;

// How a pick through a drop-down's open list went.
enum class OpenListPick { NotOpened, NoSuchRow, ClosedByItself, Picked };

// A row of a drop-down chosen as a user chooses it: its list opened by the arrow, the row that
// `rowOf` names once the list is open (opening may sort it) clicked. A row the list does not
// have closes it by Escape.
inline OpenListPick clickInOpenList(QComboBox* combo, const std::function<int()>& rowOf) {
    clickComboArrow(combo);
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, kOpening)) return OpenListPick::NotOpened;
    const int row = rowOf();
    if (row < 0 || row >= list->model()->rowCount()) {
        QTest::keyClick(list, Qt::Key_Escape);
        return OpenListPick::NoSuchRow;
    }
    int column = 0;
    while (column + 1 < list->model()->columnCount() &&
           list->visualRect(list->model()->index(row, column)).width() <= 0)
        ++column;
    const QModelIndex cell = list->model()->index(row, column);
    list->scrollTo(cell);
    if (!clickOpenListRow(list, cell)) return OpenListPick::ClosedByItself;
    (void)QTest::qWaitFor([list] { return !list->isVisible(); }, kOpening);
    QApplication::processEvents();
    return OpenListPick::Picked;
}

// The entry of a drop-down that shows `text`, chosen through its open list.
inline void pickFromOpenList(QComboBox* combo, const QString& text) {
    const OpenListPick pick =
        clickInOpenList(combo, [combo, text] { return combo->findText(text, Qt::MatchFixedString); });
    const std::string name = combo->objectName().toStdString();
    ASSERT_NE(pick, OpenListPick::NotOpened) << name << ": the list did not open";
    ASSERT_NE(pick, OpenListPick::NoSuchRow) << text.toStdString() << " is not in " << name;
    ASSERT_NE(pick, OpenListPick::ClosedByItself) << name << ": the list closed by itself";
}

// Where a user clicks to close a child window: its title bar's close button.
inline QPoint closeButtonOf(QMdiSubWindow* sub) {
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = sub->windowState();
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    option.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    return sub->style()
        ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, sub)
        .center();
}

// Moves the pointer over the point of the window as a user does, and waits until the window has
// seen it there: the server reports a moved pointer in its own time, under load after a click
// sent at once, and a title bar marks the button under the pointer only when it sees it.
inline void pointAt(QWidget* window, QPoint pos) {
    struct Seen : QObject {
        std::optional<QPoint> last;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove ||
                event->type() == QEvent::HoverEnter)
                last = static_cast<QSinglePointEvent*>(event)->position().toPoint();
            return false;
        }
    } seen;
    window->installEventFilter(&seen);
    const auto moveTo = [&](QPoint local) {
        seen.last.reset();
        QCursor::setPos(window->mapToGlobal(local));
        const bool came = QTest::qWaitFor([&] { return seen.last == local; }, kOpening);
        EXPECT_TRUE(came) << "the pointer never came to (" << local.x() << "," << local.y()
                          << "); the window last saw it at "
                          << (seen.last
                                  ? std::to_string(seen.last->x()) + "," + std::to_string(seen.last->y())
                                  : std::string("no point"));
        return came;
    };
    // A pointer already there moves nowhere and is never reported, nor is one moved back to where
    // the program last saw it (a click sent there at once, or a program read late that gets the
    // step away and the step back together and keeps only the last): it comes from beside the
    // point, and the step beside is waited for.
    QPoint beside = pos + QPoint(3, 3);
    if (!window->rect().contains(beside) || QCursor::pos() == window->mapToGlobal(beside))
        beside = pos - QPoint(3, 3);
    if (!moveTo(beside)) {
        window->removeEventFilter(&seen);
        return;
    }
    moveTo(pos);
    window->removeEventFilter(&seen);
}

} // namespace testsupport
