#pragma once
// The window manager: every window of the program opens through it under its tag. It keeps the
// windows it showed, gives each the program's icon, puts it back where it was when it last
// closed (section WINDOWS of Fennic.INI) and records its placement when it closes.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QDialog;
class QMdiArea;
class QWidget;

namespace fennic {

// top, left, height, width (twips) and window state (0 normal, 1 minimised, 2 maximised).
struct Placement {
    int top = 0, left = 0, height = 0, width = 0, state = 0;
};
// Five whole numbers separated by commas, each within 16 bits; nothing for anything else.
std::optional<Placement> ParsePlacement(const QString& text);
QString PlacementText(const Placement& p);

class clsWindow {
public:
    static clsWindow& instance();

    // The area child windows open in (the main window's). A child window made active there is
    // told so (its activation handler names it in the status line).
    void SetArea(QMdiArea* area);
    QMdiArea* area() const { return m_area; }
    void SetDefaultIcon(const QIcon& icon) { m_icon = icon; }

    // Shows a window modeless under its tag: one already open is only brought forward.
    void ShowWindow(QWidget* window);
    void ShowWindowModal(QDialog* window);
    // Records the window's placement and forgets it; called when it closes.
    void HideWindow(QWidget* window);
    // The open window of a tag, or null.
    QWidget* OpenWindow(const QString& tag) const;
    QList<QWidget*> OpenWindows() const;

    // Windows of later parts register how to make them; an unregistered tag opens nothing.
    using Factory = std::function<QWidget*()>;
    static void RegisterWindow(const QString& tag, Factory factory);
    static void UnregisterWindow(const QString& tag);
    static bool IsRegistered(const QString& tag);
    static QStringList RegisteredTags();
    // Shows the window of the tag, made by its factory unless one is open; null when none.
    QWidget* ShowTag(const QString& tag);

    // Forgets everything (tests).
    void Reset();

private:
    void restorePlacement(QWidget* window);
    QPointer<QMdiArea> m_area;
    QIcon m_icon;
    std::map<QString, QPointer<QWidget>> m_open;
};

} // namespace fennic
