#pragma once
// The access letters of a program's menus: items of one menu that share a letter, where a press
// of the letter only moves between them and Enter is needed. Header-only.

#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// Every menu under the bar, the bar itself included, each with the items that share a letter:
// "&Edit > R: &Resources... / &Rates". Hidden items and separators have no letter.
inline QStringList sharedMenuLetters(const QMenuBar* bar) {
    QStringList shared;
    const std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& items,
                                                                                 const QString& path) {
        QMap<QString, QStringList> byLetter;
        for (const QAction* a : items) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            if (!letter.isEmpty()) byLetter[letter.toString()] << a->text();
            if (const QMenu* sub = a->menu())
                walk(sub->actions(), path.isEmpty() ? a->text() : path + QStringLiteral(" > ") + a->text());
        }
        for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
            if (it->size() > 1)
                shared << (path.isEmpty() ? QStringLiteral("the bar") : path) + QStringLiteral(" > ") +
                              QString(it.key()).remove(QStringLiteral("Alt+")) + QStringLiteral(": ") +
                              it->join(QStringLiteral(" / "));
    };
    walk(bar->actions(), {});
    return shared;
}

} // namespace testsupport
