#pragma once
// Sweeps a window through a lost server: typing put into its first entry box, the server gone,
// then its refresh, the first pick in each of its lists and its save, each pressed as a user
// presses them. Each press says why in at most one box, and a box that is no question names the
// lost link; the window shows what it showed before. The server back, the next refresh (or pick)
// says nothing and fills the window again, the typing still there. Each offender is one line
// naming the window, so that a failing sweep lists them all.

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>

namespace testsupport {

// What the window shows: one line per list, box, label and check under it, in a fixed order.
// The current row of a list is left out: a pick may move it.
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
        } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
            out << name + QStringLiteral(": ") + plain->toPlainText();
        } else if (auto* rich = qobject_cast<const QTextEdit*>(w)) {
            out << name + QStringLiteral(": ") + rich->toPlainText();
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

// The window's refresh, the first row of each list, and its save, as presses of the mouse.
inline std::vector<Press> sweepPresses(QWidget* window, bool withSave = true) {
    std::vector<Press> presses;
    if (QAbstractButton* refresh = buttonNamed(window, {QStringLiteral("cmdRefresh")}))
        presses.push_back(
            {QStringLiteral("refresh"), [refresh] { QTest::mouseClick(refresh, Qt::LeftButton); }});
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!usable(view, window) || !view->model() || qobject_cast<QComboBox*>(view->parentWidget()))
            continue;
        if (view->parentWidget() && view->parentWidget()->inherits("QComboBoxPrivateContainer")) continue;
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
        presses.push_back({QStringLiteral("pick in ") + name, [view, cell] {
                               QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                           }});
    }
    if (withSave)
        if (QAbstractButton* save = buttonNamed(window, {QStringLiteral("cmdSave"), QStringLiteral("cmdOk")}))
            presses.push_back({QStringLiteral("save"), [save] { QTest::mouseClick(save, Qt::LeftButton); }});
    return presses;
}

// A pick of another row in each list box of the window that shows and has one, as the box's
// open list chooses it.
inline std::vector<Press> comboPicks(QWidget* window) {
    std::vector<Press> presses;
    for (forms::DataCombo* combo : window->findChildren<forms::DataCombo*>()) {
        if (!usable(combo, window)) continue;
        const int row = combo->selectedRow() != 0 ? 0 : 1;
        if (row >= combo->list()->rowCount()) continue;
        presses.push_back({QStringLiteral("pick in ") + combo->objectName(), [combo, row] {
                               combo->setFocus();
                               combo->setCurrentIndex(row);
                               Q_EMIT combo->activated(row);
                           }});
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

// How a sweep takes the server away and brings it back.
struct ServerLoss {
    std::function<void()> lose;       // the server goes, unknown to the program until it next asks
    std::function<bool()> found;      // the program's connection has found its link lost
    std::function<void()> nextAction; // a new user action: the next statement may open it again
    std::function<void()> restore;    // the link open again before the next press is tried
    QString lostText = QStringLiteral("was lost"); // what a box naming the lost link says
    QStringList live; // lists that change by themselves (the server's processes): not compared
};

// The server gone as a stopped server ends the program's session (testsupport::endSessions):
// `connection` is the program's, on `db`.
inline ServerLoss endedSessions(const TestDatabase& db, const ado::ConnectionPtr& connection) {
    ServerLoss server;
    server.lose = [&db] { endSessions(db); };
    server.found = [connection] { return connection->LinkLost(); };
    server.nextAction = [] { ado::beginAction(); };
    server.restore = [connection] {
        ado::beginAction();
        if (!connection->LinkLost()) connection->Execute(QStringLiteral("SELECT 1"));
        ado::beginAction();
        if (connection->LinkLost()) connection->Reopen();
    };
    return server;
}

// One window through the lost server, each press on its own: the link open, what the window
// shows kept, the server gone, the press. A press that reached the server shows exactly one box,
// naming the lost link, and leaves what the window shows; one that reached it not is a step of
// the window's own. `boxes` answers the message boxes (OK, or the escape answer of a question).
// `own`: the program's presses beside the window's buttons (a menu's Refresh and Save); one
// named "refresh" comes first.
inline QStringList sweepWindow(QWidget* shownWindow, const QString& name, forms::DialogScript& boxes,
                               const ServerLoss& server, const std::vector<Press>& own = {}) {
    QStringList offenders;
    const QPointer<QWidget> window(shownWindow);
    QApplication::processEvents();
    std::vector<Press> presses = sweepPresses(window);
    const auto showing = [&] {
        QStringList lines = shownState(window);
        lines.removeIf([&](const QString& line) {
            return std::any_of(server.live.cbegin(), server.live.cend(),
                               [&](const QString& name) { return line.startsWith(name + QLatin1Char(' ')); });
        });
        return lines;
    };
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
    const auto boxTexts = [&](size_t from) {
        QStringList texts;
        for (size_t i = from; i < boxes.shown().size(); ++i)
            texts << boxes.shown()[i].text.left(90);
        return texts.join(QStringLiteral(" / "));
    };
    for (const Press& p : presses) {
        server.restore();
        QApplication::processEvents();
        const QStringList before = showing();
        server.lose();
        const size_t shown = boxes.shown().size();
        p.press();
        QApplication::processEvents();
        if (!window || !window->isVisible()) {
            offenders << name + QStringLiteral(": ") + p.what + QStringLiteral(" closed the window");
            return offenders;
        }
        // Questions (a save first?) are the window's own; the boxes that tell count.
        size_t count = 0;
        for (size_t i = shown; i < boxes.shown().size(); ++i)
            if (boxes.shown()[i].buttons.size() <= 1) ++count;
        if (!server.found()) {
            // A step of the window's own: what it shows may change (a pick loads its row).
            if (typed) typing = typed->text();
            continue;
        }
        reached = true;
        if (count != 1 || !boxes.shown().back().text.contains(server.lostText))
            offenders << name + QStringLiteral(": ") + p.what + QStringLiteral(" shows ") +
                             QString::number(count) +
                             QStringLiteral(" boxes, one naming the lost link wanted: ") + boxTexts(shown);
        const QStringList now = showing();
        if (now != before)
            offenders << name + QStringLiteral(": ") + p.what + QStringLiteral(" changed what it shows: ") +
                             shownChanges(before, now);
    }
    if (!reached) offenders << name + QStringLiteral(": no press reached the server");
    // Back: the press after the one that found the server gone says nothing and fills the
    // window as it was, the typing still there.
    server.restore();
    if (presses.front().what == QLatin1String("refresh")) presses.front().press();
    QApplication::processEvents();
    const QStringList before = showing();
    server.lose();
    presses.front().press();
    server.nextAction();
    const size_t shown = boxes.shown().size();
    presses.front().press();
    QApplication::processEvents();
    // A question before a reload that would replace typing is asked, as it always is.
    bool said = false;
    for (size_t i = shown; i < boxes.shown().size(); ++i)
        said = said || boxes.shown()[i].buttons.size() <= 1;
    if (said && presses.front().what != QLatin1String("save"))
        offenders << name + QStringLiteral(": the server back, ") + presses.front().what +
                         QStringLiteral(" says: ") + boxTexts(shown);
    if (server.found())
        offenders << name + QStringLiteral(": the server back, ") + presses.front().what +
                         QStringLiteral(" did not open the connection again");
    // A pick loads its row over the typing, as it always does; a refresh keeps it.
    if (presses.front().what == QLatin1String("refresh")) {
        if (showing() != before)
            offenders << name + QStringLiteral(": the server back, refresh shows other rows: ") +
                             shownChanges(before, showing());
        if (typed && typed->text() != typing)
            offenders << name + QStringLiteral(": the typing went: [") + typing +
                             QStringLiteral("] became [") + typed->text() + QLatin1Char(']');
    }
    return offenders;
}

} // namespace testsupport
