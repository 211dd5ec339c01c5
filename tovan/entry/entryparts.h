// What the entry window's source files share: its widths, the roster button's captions and
// the window's own message boxes.
#pragma once

#include "tovan/entry/entryform.h"

#include "platform/ado/types.h"

#include <QString>
#include <QVariantList>

#include <concepts>
#include <functional>

namespace tovan {

inline constexpr int kFrame1Width = 7800;
inline constexpr int kDetailsWidth = 7485;
inline const QString kRosterCaption = QString(23, QLatin1Char(' ')) + QStringLiteral("Roster >>");
inline const QString kRosterCaptionDsp = QString(12, QLatin1Char(' ')) + QStringLiteral("Roster >>");
inline const QString kHideCaption = QString(22, QLatin1Char(' ')) + QStringLiteral("<< Hide");

void entrySay(const QString& text, const QString& title = {});
bool entryAsk(const QString& text);
// The rows of a read on the program's connection; a read that fails raises its error rather
// than answer no rows.
ado::RecordsetPtr entryRows(const QString& sql, const QVariantList& params = {});
// One row of a lookup table whose code equals the text (a parameter).
bool codeExists(const QString& sql, const QString& text);

// A handler of the window for a signal of any arguments, run by the window's runHandler.
template <typename Handler> auto entryHandler(frmDataEntry* window, Handler handler) {
    return [ window, handler ](auto&&... args) requires std::invocable<const Handler&, decltype(args)...> {
        window->runHandler([&] { handler(args...); });
    };
}

// A check of a box being left, run by the window's runHandler. A refusal keeps the focus in the
// box; a check that could not be made (or did not run) lets it go where the user sent it, the
// box keeping its typing for the check the next time it is left.
template <typename Check> auto entryCheck(frmDataEntry* window, Check check) {
    return [window, check](bool& cancel) {
        bool ok = true;
        window->runHandler([&] { ok = check(); });
        cancel = !ok;
    };
}

} // namespace tovan
