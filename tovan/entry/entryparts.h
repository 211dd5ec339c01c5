// What the entry window's source files share: its widths, the roster button's captions and
// the window's own message boxes.
#pragma once

#include <QString>

namespace tovan {

inline constexpr int kFrame1Width = 7800;
inline constexpr int kDetailsWidth = 7485;
inline const QString kRosterCaption = QString(23, QLatin1Char(' ')) + QStringLiteral("Roster >>");
inline const QString kRosterCaptionDsp = QString(12, QLatin1Char(' ')) + QStringLiteral("Roster >>");
inline const QString kHideCaption = QString(22, QLatin1Char(' ')) + QStringLiteral("<< Hide");

void entrySay(const QString& text, const QString& title = {});
bool entryAsk(const QString& text);
// One row of a lookup table whose code equals the text (a parameter).
bool codeExists(const QString& sql, const QString& text);

} // namespace tovan
