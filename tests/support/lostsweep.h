#pragma once
// Sweeps a window through a lost server as a user meets it: typing put into its first entry box,
// then its refresh, the first pick in each of its lists (the list opened by its arrow, the row
// clicked) and its save, each pressed with the mouse as the server's sessions end, and again one
// after another while the server is really stopped, then started. Every box is answered on the
// screen by a key, as a user answers it. Each press says why in at most one box, and a box that
// is no question names the lost link; the window shows what it showed before, its pages, tabs and
// current rows too. The server back, the next press says nothing and fills the window again, the
// typing still there. A window opened while the server is stopped says why once and shows that
// its lists could not be read, or does not open; its first save once the server is back writes
// nothing over the stored rows it could not read. Each offender is one line naming the window, so
// that a failing sweep lists them all.

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "tests/support/modal.h"
#include "tests/support/servercopy.h"
#include "tests/support/testsupport.h"
#include "tests/support/userkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <utility>

namespace testsupport {

// Whether the view is a list box's own list, whose rows and choice are its box's.
inline bool listOfABox(const QWidget* view) {
    const QWidget* parent = view->parentWidget();
    return qobject_cast<const QComboBox*>(parent) ||
           (parent && parent->inherits("QComboBoxPrivateContainer"));
}

// What the window shows: one line per list, box, label, check, tab and page under it, in a fixed
// order, a list's current row and selection too.
inline QStringList shownState(const QWidget* window) {
    QStringList out;
    int n = 0;
    for (const QWidget* w : window->findChildren<const QWidget*>()) {
        const QString name = (w->objectName().isEmpty() ? QString::number(n) : w->objectName()) +
                             QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
        ++n;
        if (w->inherits("QHeaderView")) continue; // its list's own rows
        if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            const QAbstractItemModel* m = view->model();
            if (!m) continue;
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c)
                    cells << m->index(r, c).data().toString();
                out << name + QStringLiteral(" row ") + QString::number(r) + QStringLiteral(": ") +
                           cells.join(QLatin1Char('|'));
            }
            out << name + QStringLiteral(" rows: ") + QString::number(m->rowCount());
            // An open list's own rows follow its box, whose text says which is chosen; a list out
            // of sight shows no current row.
            if (listOfABox(w) || !w->isVisibleTo(window)) continue;
            QStringList selected;
            if (const QItemSelectionModel* s = view->selectionModel())
                for (const QModelIndex& i : s->selectedRows())
                    selected << QString::number(i.row());
            out << name + QStringLiteral(" current row ") + QString::number(view->currentIndex().row()) +
                       QStringLiteral(", selected ") + selected.join(QLatin1Char(','));
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            out << name + QStringLiteral(": ") + combo->currentText() + QStringLiteral(" of ") +
                       QString::number(combo->count());
        } else if (auto* line = qobject_cast<const QLineEdit*>(w)) {
            out << name + QStringLiteral(": ") + line->text();
        } else if (auto* label = qobject_cast<const QLabel*>(w)) {
            out << name + QStringLiteral(": ") + label->text();
        } else if (auto* check = qobject_cast<const QCheckBox*>(w)) {
            out << name + QStringLiteral(": ") + (check->isChecked() ? QStringLiteral("ticked") : QString());
        } else if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
            out << name + QStringLiteral(": ") + (radio->isChecked() ? QStringLiteral("chosen") : QString());
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable()) {
            out << name + QStringLiteral(": ") + (button->isChecked() ? QStringLiteral("down") : QString());
        } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
            out << name + QStringLiteral(": ") + plain->toPlainText();
        } else if (auto* rich = qobject_cast<const QTextEdit*>(w)) {
            out << name + QStringLiteral(": ") + rich->toPlainText();
        } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            out << name + QStringLiteral(": ") + spin->text();
        } else if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
            out << name + QStringLiteral(" tab: ") + tabs->tabText(tabs->currentIndex());
        } else if (auto* pages = qobject_cast<const QStackedWidget*>(w)) {
            out << name + QStringLiteral(" page: ") + QString::number(pages->currentIndex());
        }
    }
    return out;
}

// The lines of `now` that differ from `before`, a few of them.
inline QString shownChanges(const QStringList& before, const QStringList& now) {
    QStringList changes;
    for (qsizetype i = 0; i < std::max(before.size(), now.size()) && changes.size() < 4; ++i) {
        const QString a = before.value(i), b = now.value(i);
        if (a != b)
            changes << QStringLiteral("[") + a + QStringLiteral("] became [") + b + QStringLiteral("]");
    }
    return changes.join(QStringLiteral("; "));
}

inline bool usable(const QWidget* w, const QWidget* window) {
    return w->isVisibleTo(window) && w->isEnabled();
}

// The first box the user types into: shown, enabled, not read-only, not a combo's own.
inline QLineEdit* typingBox(QWidget* window) {
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!usable(box, window) || box->isReadOnly() || !box->text().isEmpty()) continue;
        if (qobject_cast<QComboBox*>(box->parentWidget())) continue;
        if (box->echoMode() != QLineEdit::Normal || box->inputMask().size() > 0) continue;
        return box;
    }
    return nullptr;
}

// A button whose name or caption is one of the names given.
inline QAbstractButton* buttonNamed(QWidget* window, const QStringList& names) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!usable(b, window) || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) continue;
        QString caption = b->text();
        caption.remove(QLatin1Char('&'));
        for (const QString& n : names)
            if (b->objectName().compare(n, Qt::CaseInsensitive) == 0 ||
                caption.compare(n.mid(3), Qt::CaseInsensitive) == 0)
                return b;
    }
    return nullptr;
}

// What the sweep types into the box: a date box takes today's date (a 7 there is no date, which
// its own check refuses in a box of its own once a press moves the focus), any other box a 7.
inline QString typingFor(const QLineEdit* box) {
    const auto* masked = qobject_cast<const forms::MaskedEdit*>(box);
    const QString mask = masked ? masked->mask() : QString();
    if (mask == QLatin1String("99/99/9999") || mask == QLatin1String("##/##/####"))
        return QDate::currentDate().toString(QStringLiteral("MMddyyyy"));
    return QStringLiteral("7");
}

struct Press {
    QString what;
    std::function<void()> press;
};

// The window's refresh, the first row of each list, and its save, as presses of the mouse the
// window system delivers: the press reaches the window before the focus moves.
inline std::vector<Press> sweepPresses(QWidget* window, bool withSave = true) {
    std::vector<Press> presses;
    if (QAbstractButton* refresh = buttonNamed(window, {QStringLiteral("cmdRefresh")}))
        presses.push_back({QStringLiteral("refresh"), [refresh] { clickAt(refresh); }});
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!usable(view, window) || !view->model() || listOfABox(view)) continue;
        const QAbstractItemModel* m = view->model();
        // A list with a heading row in its first row picks its second.
        const int row = m->rowCount() > 1 && view->inherits("forms::FlexGrid") ? 1 : 0;
        if (m->rowCount() <= row || m->columnCount() == 0) continue;
        int col = 0;
        while (col + 1 < m->columnCount() && view->visualRect(m->index(row, col)).width() <= 0)
            ++col;
        const QRect cell = view->visualRect(m->index(row, col));
        if (!cell.isValid() || !view->viewport()->rect().contains(cell.center())) continue;
        const QString name = view->objectName().isEmpty() ? QStringLiteral("a list") : view->objectName();
        presses.push_back({QStringLiteral("pick in ") + name, [view, row, col, cell] {
                               // A click on a chosen cell that opens its editor a double click's time
                               // later picks nothing: the editor would open in whichever press comes then.
                               const QModelIndex at = view->model()->index(row, col);
                               if (view->selectionModel() && view->selectionModel()->isSelected(at) &&
                                   (view->editTriggers() & QAbstractItemView::SelectedClicked) &&
                                   (at.flags() & Qt::ItemIsEditable))
                                   return;
                               clickAt(view->viewport(), cell.center());
                           }});
    }
    if (withSave)
        if (QAbstractButton* save = buttonNamed(window, {QStringLiteral("cmdSave"), QStringLiteral("cmdOk")}))
            presses.push_back({QStringLiteral("save"), [save] { clickAt(save); }});
    return presses;
}

// Every box as a user answers it on the screen, once the window system has made it the active
// window: a box of one button by Enter, a question (more buttons, or a dialog of the kit's) by
// Escape, its escape answer. What each box said and how many buttons it offered are kept.
class SweepBoxes : public QObject {
public:
    struct Box {
        QString text;
        int buttons = 1;
    };
    // While it lives the boxes are its own: a ModalGuard of the test lets them open.
    SweepBoxes()
        : m_guards(std::exchange(ModalDriver::instance().guards, 0)) {
        connect(&m_look, &QTimer::timeout, this, &SweepBoxes::look);
        m_look.start(10);
    }
    ~SweepBoxes() override { ModalDriver::instance().guards += m_guards; }
    SweepBoxes(const SweepBoxes&) = delete;
    SweepBoxes& operator=(const SweepBoxes&) = delete;
    const std::vector<Box>& shown() const { return m_shown; }
    // Shown each box as it is answered, before its key: what a window opened as a box shows.
    std::function<void(QDialog*)> looking;

private:
    void look() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // A modal box the application does not count as its active modal widget.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) dialog = d;
        }
        if (!dialog || !dialog->isVisible()) return;
        if (dialog != m_answering) {
            if (dialog != m_waiting) {
                m_waiting = dialog;
                m_since.start();
            }
            // Answered once the window system has given it the keyboard, as a user sees it; one
            // it never gives it to is made the active window.
            if (!hasKeyboard(dialog)) {
                if (m_since.elapsed() > 1000) dialog->activateWindow();
                if (m_since.elapsed() < kOpening) return;
            }
            if (looking) looking(dialog);
            Box box{dialog->windowTitle(), 2};
            if (auto* m = qobject_cast<QMessageBox*>(dialog)) box = {m->text(), int(m->buttons().size())};
            m_shown.push_back(box);
            m_answering = dialog;
        } else if (m_since.elapsed() < 500) {
            return;
        }
        // A key the window system lost on its way is pressed again.
        m_since.start();
        // Pressed from the event loop, not from this look: a box the answer opens in its turn
        // (a window activated again reads) is looked at while the first answer is still going.
        const Qt::Key key = m_shown.back().buttons <= 1 ? Qt::Key_Return : Qt::Key_Escape;
        QMetaObject::invokeMethod(
            this,
            [box = QPointer<QDialog>(dialog), key] {
                if (box && box->isVisible()) QTest::keyClick(box->windowHandle(), key);
            },
            Qt::QueuedConnection);
    }
    int m_guards;
    QTimer m_look;
    QElapsedTimer m_since;
    QPointer<QDialog> m_answering;
    QPointer<QDialog> m_waiting;
    std::vector<Box> m_shown;
};

// The row of a list box chosen through its open list. A list that does not open (its rows could
// not be read) takes no click.
inline void pickInOpenList(QComboBox* combo, int row) {
    (void)clickInOpenList(combo, [row] { return row; });
}

// A pick of another row in each list box of the window that shows and has one, made through
// its open list.
inline std::vector<Press> comboPicks(QWidget* window) {
    std::vector<Press> presses;
    for (forms::DataCombo* combo : window->findChildren<forms::DataCombo*>()) {
        if (!usable(combo, window)) continue;
        const int row = combo->selectedRow() != 0 ? 0 : 1;
        if (row >= combo->list()->rowCount()) continue;
        presses.push_back(
            {QStringLiteral("pick in ") + combo->objectName(), [combo, row] { pickInOpenList(combo, row); }});
    }
    return presses;
}

// The offenders not named by one of the beginnings given (window and press, each with why).
inline QStringList unlisted(const QStringList& offenders, const std::map<QString, QString>& listed) {
    QStringList out;
    for (const QString& o : offenders)
        if (std::none_of(listed.cbegin(), listed.cend(),
                         [&](const auto& l) { return o.startsWith(l.first); }))
            out << o;
    return out;
}

// The beginnings listed that no offender begins with any more: a mended offender leaves its list.
inline QStringList noLongerMet(const QStringList& offenders, const std::map<QString, QString>& listed) {
    QStringList out;
    for (const auto& l : listed)
        if (std::none_of(offenders.cbegin(), offenders.cend(),
                         [&](const QString& o) { return o.startsWith(l.first); }))
            out << l.first;
    return out;
}

// Fails the test for each offender the list does not name. A listed one not met this time is
// told, not failed: one met now and then stays listed until it is mended for good.
inline void expectOnlyListed(const QStringList& offenders, const std::map<QString, QString>& listed) {
    const QStringList left = unlisted(offenders, listed);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    if (const QStringList mended = noLongerMet(offenders, listed); !mended.isEmpty())
        std::cout << "not met this time: " << mended.join(QStringLiteral(", ")).toStdString() << std::endl;
}

// How a sweep takes the server away and brings it back.
struct ServerLoss {
    std::function<void()> lose;       // the server goes, unknown to the program until it next asks
    std::function<bool()> found;      // the program's connection has found its link lost
    std::function<void()> nextAction; // a new user action: the next statement may open it again
    std::function<void()> restore;    // the link open again before the next press is tried
    // The server really stopped, and started again: every press between fails (none: the sweep
    // takes the server away by `lose` alone).
    std::function<void()> stop;
    std::function<void()> start;
    QString lostText = QStringLiteral("was lost"); // what a box naming the lost link says
    // Every row the server stores, one line each, the server there (none: not compared). A save
    // may add rows; one that changes or drops a stored row wrote over it.
    std::function<QStringList()> storedRows;
    QStringList live; // lists that change by themselves (the server's processes): not compared
};

// The server gone as a stopped server ends the program's session (testsupport::endSessions) and
// takes no new one until the next action: `connection` is the program's, on `db`.
inline ServerLoss endedSessions(const TestDatabase& db, const ado::ConnectionPtr& connection) {
    ServerLoss server;
    server.lose = [&db] {
        endSessions(db);
        takeSessions(db, false);
    };
    server.found = [connection] { return connection->LinkLost(); };
    server.nextAction = [&db] {
        takeSessions(db, true);
        ado::beginAction();
    };
    server.restore = [&db, connection] {
        takeSessions(db, true);
        ado::beginAction();
        if (!connection->LinkLost()) connection->Execute(QStringLiteral("SELECT 1"));
        ado::beginAction();
        if (connection->LinkLost()) connection->Reopen();
    };
    return server;
}

// The same on a copy of the database on the test's own server, which is also really stopped
// and started again; `connection` is the program's, moved onto the copy.
inline ServerLoss stoppedServer(ServerCopy& copy, const ado::ConnectionPtr& connection) {
    ServerLoss server;
    server.lose = [&copy] {
        copy.endSessions();
        copy.takeSessions(false);
    };
    server.found = [connection] { return connection->LinkLost(); };
    server.nextAction = [&copy] {
        copy.takeSessions(true);
        ado::beginAction();
    };
    server.restore = [&copy, connection] {
        copy.takeSessions(true);
        ado::beginAction();
        if (!connection->LinkLost()) connection->Execute(QStringLiteral("SELECT 1"));
        ado::beginAction();
        if (connection->LinkLost()) connection->Reopen();
    };
    server.stop = [&copy] { copy.stop(); };
    server.start = [&copy] { copy.start(); };
    server.storedRows = [&copy] {
        const QString rows = copy.scalar(QStringLiteral(
            "SELECT string_agg(r, E'\\x01') FROM (SELECT t.table_name || ': ' || "
            "replace(x::text, E'\\n', ' ') AS r FROM information_schema.tables t, LATERAL "
            "unnest(xpath('/table/row', query_to_xml(format('SELECT * FROM %I.%I', t.table_schema, "
            "t.table_name), true, false, ''))) AS x WHERE t.table_type = 'BASE TABLE' AND t.table_schema "
            "NOT IN ('pg_catalog', 'information_schema')) stored"));
        QStringList lines = rows.split(QChar(1), Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    };
    return server;
}

namespace detail {

// The boxes from `from` on, their texts shortened.
inline QString boxTexts(const SweepBoxes& boxes, size_t from) {
    QStringList texts;
    for (size_t i = from; i < boxes.shown().size(); ++i)
        texts << boxes.shown()[i].text.left(90);
    return texts.join(QStringLiteral(" / "));
}

// The boxes from `from` on that tell (questions, a save first?, are the window's own).
inline size_t tellingBoxes(const SweepBoxes& boxes, size_t from) {
    size_t count = 0;
    for (size_t i = from; i < boxes.shown().size(); ++i)
        if (boxes.shown()[i].buttons <= 1) ++count;
    return count;
}

inline bool namesLoss(const ServerLoss& server, const QString& text) {
    return ado::namesLostLink(text) || text.contains(server.lostText) ||
           text.contains(QLatin1String("does not answer"));
}

// What the window shows, the lists that change by themselves left out.
inline QStringList showing(const QWidget* window, const ServerLoss& server) {
    QStringList lines = shownState(window);
    lines.removeIf([&](const QString& line) {
        return std::any_of(server.live.cbegin(), server.live.cend(),
                           [&](const QString& name) { return line.startsWith(name + QLatin1Char(' ')); });
    });
    return lines;
}

enum class Pressed { WindowGone, OwnStep, Reached };

// The press, judged: one that reached the server (a failure on the lost link, the link found
// lost, or a box naming it) shows exactly one box naming it and leaves what the window shows.
inline Pressed judgedPress(const QPointer<QWidget>& window, const QString& name, const Press& p,
                           SweepBoxes& boxes, const ServerLoss& server, const QString& when,
                           QStringList& offenders) {
    const QStringList before = showing(window, server);
    const size_t shown = boxes.shown().size();
    const quint64 failures = ado::lostLinkFailures();
    const bool wasFound = server.found();
    p.press();
    QApplication::processEvents();
    if (!window || !window->isVisible()) {
        offenders << name + QStringLiteral(": ") + p.what + when + QStringLiteral(" closed the window");
        return Pressed::WindowGone;
    }
    const size_t count = tellingBoxes(boxes, shown);
    bool named = false;
    for (size_t i = shown; i < boxes.shown().size(); ++i)
        named = named || namesLoss(server, boxes.shown()[i].text);
    if (ado::lostLinkFailures() == failures && !named && (wasFound || !server.found()))
        return Pressed::OwnStep;
    if (count != 1 || !namesLoss(server, boxes.shown().back().text))
        offenders << name + QStringLiteral(": ") + p.what + when + QStringLiteral(" shows ") +
                         QString::number(count) +
                         QStringLiteral(" boxes, one naming the lost link wanted: ") + boxTexts(boxes, shown);
    const QStringList now = showing(window, server);
    if (now != before)
        offenders << name + QStringLiteral(": ") + p.what + when +
                         QStringLiteral(" changed what it shows: ") + shownChanges(before, now);
    return Pressed::Reached;
}

} // namespace detail

// One window through the lost server, each press on its own: the link open, what the window
// shows kept, the server's sessions ended, the press. A press that reached the server shows
// exactly one box, naming the lost link, and leaves what the window shows; one that reached it
// not is a step of the window's own. Where the server can be stopped, every press again one after
// another on the stopped server, each judged alike. `own`: the program's presses beside the
// window's buttons (a menu's Refresh and Save); one named "refresh" comes first.
inline QStringList sweepWindow(QWidget* shownWindow, const QString& name, SweepBoxes& boxes,
                               const ServerLoss& server, const std::vector<Press>& own = {}) {
    QStringList offenders;
    const QPointer<QWidget> window(shownWindow);
    QApplication::processEvents();
    std::vector<Press> presses = sweepPresses(window);
    for (const Press& p : own)
        presses.insert(p.what == QLatin1String("refresh") ? presses.begin() : presses.end(), p);
    if (presses.empty()) return {name + QStringLiteral(": nothing to refresh, pick or save")};
    QLineEdit* typed = typingBox(window);
    if (typed) {
        typed->setFocus();
        QTest::keyClicks(typed, typingFor(typed));
        QApplication::processEvents();
    }
    QString typing = typed ? typed->text() : QString();
    bool reached = false;
    for (const Press& p : presses) {
        server.restore();
        QApplication::processEvents();
        server.lose();
        const detail::Pressed pressed = detail::judgedPress(window, name, p, boxes, server, {}, offenders);
        if (pressed == detail::Pressed::WindowGone) return offenders;
        reached = reached || pressed == detail::Pressed::Reached;
        // A step of the window's own: what it shows may change (a pick loads its row).
        if (pressed == detail::Pressed::OwnStep && typed) typing = typed->text();
    }
    if (server.stop) {
        server.restore();
        QApplication::processEvents();
        server.stop();
        for (const Press& p : presses) {
            const detail::Pressed pressed = detail::judgedPress(
                window, name, p, boxes, server, QStringLiteral(" on the stopped server"), offenders);
            if (pressed == detail::Pressed::WindowGone) {
                server.start();
                return offenders;
            }
            reached = reached || pressed == detail::Pressed::Reached;
            if (pressed == detail::Pressed::OwnStep && typed) typing = typed->text();
        }
        server.start();
    }
    if (!reached) offenders << name + QStringLiteral(": no press reached the server");
    // Back: the press after the one that found the server gone says nothing and fills the
    // window as it was, the typing still there.
    server.restore();
    if (presses.front().what == QLatin1String("refresh")) presses.front().press();
    QApplication::processEvents();
    const QStringList before = detail::showing(window, server);
    server.lose();
    presses.front().press();
    // What the press left to do once it is handled (a pick put back) is done before the user's next.
    QApplication::processEvents();
    server.nextAction();
    const size_t shown = boxes.shown().size();
    presses.front().press();
    QApplication::processEvents();
    // A question before a reload that would replace typing is asked, as it always is.
    if (detail::tellingBoxes(boxes, shown) > 0 && presses.front().what != QLatin1String("save"))
        offenders << name + QStringLiteral(": the server back, ") + presses.front().what +
                         QStringLiteral(" says: ") + detail::boxTexts(boxes, shown);
    if (server.found())
        offenders << name + QStringLiteral(": the server back, ") + presses.front().what +
                         QStringLiteral(" did not open the connection again");
    // A pick loads its row over the typing, as it always does; a refresh keeps it.
    if (presses.front().what == QLatin1String("refresh")) {
        const QStringList now = detail::showing(window, server);
        if (now != before)
            offenders << name + QStringLiteral(": the server back, refresh shows other rows: ") +
                             shownChanges(before, now);
        if (typed && typed->text() != typing)
            offenders << name + QStringLiteral(": the typing went: [") + typing +
                             QStringLiteral("] became [") + typed->text() + QLatin1Char(']');
    }
    return offenders;
}

namespace detail {

// The rows a list holds; a grid's empty line for a new row is none of them.
inline int heldRows(const QAbstractItemView* view) {
    if (const auto* grid = qobject_cast<const forms::Grid*>(view)) return grid->rowCount();
    return view->model()->rowCount();
}

// The rows of each list of the window, by list.
inline std::map<QString, int> listRows(QWidget* window) {
    std::map<QString, int> rows;
    int n = 0;
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        if (usable(combo, window))
            rows[combo->objectName().isEmpty()
                     ? QString::fromLatin1(combo->metaObject()->className()) + QString::number(n++)
                     : combo->objectName()] = combo->count();
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!usable(view, window) || !view->model() || view->inherits("QHeaderView")) continue;
        // A list box's own rows are its box's.
        if (listOfABox(view) || view->inherits("forms::DataList")) continue;
        const QString name = view->objectName().isEmpty()
                                 ? QString::fromLatin1(view->metaObject()->className()) + QString::number(n++)
                                 : view->objectName();
        rows[name] = heldRows(view);
    }
    return rows;
}

// Whether the window shows, in a line, a list's words or its own empty text, that something could
// not be read.
inline bool saysUnread(QWidget* window) {
    const auto unread = [](const QString& text) { return text.contains(QLatin1String("could not be read")); };
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window) && unread(label->text())) return true;
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        // A box too narrow for the words shows a shorter form, its tooltip the words whole.
        if (combo->isVisibleTo(window) && (unread(combo->placeholderText()) || unread(combo->currentText()) ||
                                           (!combo->placeholderText().isEmpty() && unread(combo->toolTip()))))
            return true;
    for (QLineEdit* line : window->findChildren<QLineEdit*>())
        if (line->isVisibleTo(window) && (unread(line->placeholderText()) || unread(line->text())))
            return true;
    return false;
}

} // namespace detail

// A window a menu command opened as a dialog (not a box): its lists' rows, and whether it says
// that something could not be read.
struct OpenedDialog {
    QString title;
    std::map<QString, int> rows;
    bool saysUnread = false;
};

// Notes in `opened` each dialog the boxes meet that is no message box.
inline void noteOpenedDialogs(SweepBoxes& boxes, OpenedDialog& opened) {
    boxes.looking = [&opened](QDialog* d) {
        if (qobject_cast<QMessageBox*>(d)) return;
        opened = {d->windowTitle(), detail::listRows(d), detail::saysUnread(d)};
    };
}

// A list that held rows with the server there and stands empty without it, not saying that it
// could not be read: one offender line each, under the command's name.
inline QStringList listsEmptiedUnsaid(const QString& name, const std::map<QString, int>& there,
                                      const std::map<QString, int>& away, bool saysUnread) {
    QStringList offenders;
    if (saysUnread) return offenders;
    for (const auto& [list, count] : there) {
        const auto it = away.find(list);
        if (count > 0 && it != away.end() && it->second == 0)
            offenders << name + QStringLiteral(": ") + list +
                             QStringLiteral(" stands empty as if it had no rows");
    }
    return offenders;
}

// A window opened while the server is stopped: `open` opens it as the program opens it and answers
// it (null when it does not open), `close` closes it unasked. First opened with the server there,
// for the rows its lists hold; then on the stopped server it says why in at most one box naming
// the lost link, and a list that held rows and stands empty is shown not read, never as if it had
// none. The server started, the window's first press (`first`, else its refresh or first pick)
// reads them: each list holds rows again, and nothing is said.
inline QStringList openedStopped(const std::function<QWidget*()>& open,
                                 const std::function<void(QWidget*)>& close, const QString& name,
                                 SweepBoxes& boxes, const ServerLoss& server,
                                 const std::vector<Press>& first = {}) {
    if (!server.stop) return {};
    QStringList offenders;
    server.restore();
    QPointer<QWidget> window(open());
    if (!window) return {name + QStringLiteral(": opened nothing")};
    QApplication::processEvents();
    const std::map<QString, int> rows = detail::listRows(window);
    // The window's save, by the program's press named so, else its own button.
    const auto saveOf = [&first](QWidget* w) -> std::function<void()> {
        const auto named = std::find_if(first.cbegin(), first.cend(),
                                        [](const Press& p) { return p.what == QLatin1String("save"); });
        if (named != first.cend()) return named->press;
        if (QAbstractButton* button = buttonNamed(w, {QStringLiteral("cmdSave"), QStringLiteral("cmdOk")}))
            return [button = QPointer<QAbstractButton>(button)] {
                if (button) clickAt(button);
            };
        return {};
    };
    // What a save writes of a window as it opened (an empty box stored as empty text) is stored
    // now, so that the save below is judged on what it writes of what it could not read.
    if (server.storedRows)
        if (const std::function<void()> save = saveOf(window)) {
            save();
            QApplication::processEvents();
            server.nextAction();
        }
    if (window) close(window);
    QApplication::processEvents();
    server.stop();
    size_t shown = boxes.shown().size();
    window = open();
    QApplication::processEvents();
    const size_t told = detail::tellingBoxes(boxes, shown);
    if (told > 1 || (told == 1 && !detail::namesLoss(server, boxes.shown().back().text)))
        offenders << name + QStringLiteral(" opened on the stopped server shows ") + QString::number(told) +
                         QStringLiteral(" boxes, at most one naming the lost link wanted: ") +
                         detail::boxTexts(boxes, shown);
    if (!window) {
        if (told == 0)
            offenders << name + QStringLiteral(" opened on the stopped server did not open and said nothing");
        server.start();
        return offenders;
    }
    const std::map<QString, int> lost = detail::listRows(window);
    const bool says = detail::saysUnread(window);
    for (const auto& [list, count] : rows) {
        const auto it = lost.find(list);
        if (count > 0 && it != lost.end() && it->second == 0 && !says)
            offenders << name + QStringLiteral(" opened on the stopped server: ") + list +
                             QStringLiteral(" stands empty as if it had no rows (") + QString::number(told) +
                             QStringLiteral(" boxes)");
    }
    server.start();
    server.nextAction();
    // Its save, pressed first once the server is back, writes no blanks over the stored rows it
    // could not read: it reads them first, or refuses.
    if (server.storedRows) {
        if (const std::function<void()> save = saveOf(window)) {
            const QStringList before = server.storedRows();
            save();
            QApplication::processEvents();
            const QStringList after = server.storedRows();
            // Each row changed or dropped, from where it differs from the row after it that is
            // most like it.
            QStringList written;
            for (const QString& row : before) {
                if (std::binary_search(after.cbegin(), after.cend(), row) || written.size() >= 3) continue;
                qsizetype same = 0;
                QString like;
                for (const QString& other : after) {
                    qsizetype n = 0;
                    while (n < row.size() && n < other.size() && row[n] == other[n])
                        ++n;
                    if (n > same && !std::binary_search(before.cbegin(), before.cend(), other)) {
                        same = n;
                        like = other;
                    }
                }
                const qsizetype from = std::max<qsizetype>(0, same - 60);
                written << row.left(row.indexOf(QLatin1Char(':'))) + QStringLiteral(" [...") +
                               row.mid(from, 200) + QStringLiteral("] became [...") +
                               (like.isEmpty() ? QStringLiteral("no row") : like.mid(from, 200)) +
                               QLatin1Char(']');
            }
            if (!written.isEmpty())
                offenders << name +
                                 QStringLiteral(" opened on the stopped server: the server back, its save "
                                                "wrote over stored rows: ") +
                                 written.join(QStringLiteral(" / "));
            if (!window) {
                server.nextAction();
                return offenders;
            }
            server.nextAction();
        }
    }
    std::vector<Press> presses = first;
    if (presses.empty())
        if (QAbstractButton* refresh = buttonNamed(window, {QStringLiteral("cmdRefresh")}))
            presses.push_back({QStringLiteral("refresh"), [refresh] { clickAt(refresh); }});
    // Else the arrow of a list box that stood empty, its list closed again, as a user looks for
    // its rows.
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!presses.empty()) break;
        if (!usable(combo, window) || combo->count() > 0) continue;
        presses.push_back({QStringLiteral("the arrow of ") + combo->objectName(), [combo] {
                               clickComboArrow(combo);
                               if (QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, kOpening))
                                   combo->hidePopup();
                           }});
    }
    // Else a click into a list that stood empty: first one that held rows, else any, once the
    // window's own presses are none.
    const auto clickEmpty = [&](bool heldRows) {
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!presses.empty()) return;
            if (!usable(view, window) || !view->model() || detail::heldRows(view) > 0 ||
                view->inherits("QHeaderView") || listOfABox(view))
                continue;
            const auto it = rows.find(view->objectName());
            if (heldRows && (it == rows.end() || it->second == 0)) continue;
            presses.push_back({QStringLiteral("a click into ") + view->objectName(),
                               [view] { clickAt(view->viewport()); }});
        }
    };
    clickEmpty(true);
    if (presses.empty()) presses = sweepPresses(window, false);
    clickEmpty(false);
    shown = boxes.shown().size();
    if (!presses.empty()) {
        presses.front().press();
        QApplication::processEvents();
    }
    if (!window)
        return offenders
               << name + QStringLiteral(
                             " opened on the stopped server: the server back, its first press closed it");
    if (detail::tellingBoxes(boxes, shown) > 0)
        offenders << name + QStringLiteral(" opened on the stopped server: the server back, ") +
                         (presses.empty() ? QStringLiteral("the window") : presses.front().what) +
                         QStringLiteral(" says: ") + detail::boxTexts(boxes, shown);
    const std::map<QString, int> back = detail::listRows(window);
    for (const auto& [list, count] : rows) {
        const auto it = back.find(list);
        if (count > 0 && it != back.end() && it->second == 0)
            offenders << name + QStringLiteral(" opened on the stopped server: the server back, ") +
                             (presses.empty() ? QStringLiteral("no press") : presses.front().what) +
                             QStringLiteral(" left ") + list + QStringLiteral(" empty");
    }
    close(window);
    QApplication::processEvents();
    return offenders;
}

} // namespace testsupport
