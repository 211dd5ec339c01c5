#pragma once
// The common controls where Qt's own lacks what the screens rely on: index tabs with the
// captions in one "|" list, a toolbar of keyed buttons, a status bar of panels, a tree of
// keyed nodes, a date picker that can hold no date, and the validate step when a control is
// left. List views, progress bars, timers and the clipboard are Qt's own (QTreeWidget,
// QProgressBar, QTimer, QClipboard).

#include <QDateEdit>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

class QAction;
class QTimer;
class QToolButton;

namespace forms {

// Gives a tab widget one page per caption of "A|B|C" (existing pages are renamed, missing
// ones added as empty pages). "&&" stands for an "&".
void setTabCaptions(QTabWidget* tabs, const QString& captions);

// Runs check when the control loses the focus to another control of its window; a check
// that sets cancel keeps the focus in the control.
void onValidate(QWidget* control, std::function<void(bool& cancel)> check);

// Enter in the window presses the focused button, or else its default button.
void pressDefaultOnEnter(QWidget* window);

class Toolbar : public QToolBar {
    Q_OBJECT
public:
    enum class Style { Default, Check, ButtonGroup, Separator, Placeholder };
    explicit Toolbar(QWidget* parent = nullptr);
    // Buttons are numbered from 1 in the order added; key may be empty.
    QAction* addButton(const QString& key, const QString& caption, Style style = Style::Default,
                       const QIcon& icon = {});
    QAction* button(const QString& key) const;
    QAction* button(int index) const;
    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    int indexOf(const QAction* button) const;
    QString keyOf(const QAction* button) const;
    // Pressed state of a check or group button.
    bool isPressed(int index) const;
    void setPressed(int index, bool pressed);

Q_SIGNALS:
    void buttonClick(int index, const QString& key);

private:
    std::vector<std::pair<QString, QAction*>> m_buttons;
    QActionGroup* m_group = nullptr;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Panels are numbered from 1; the first stretches.
    QLabel* addPanel(const QString& key = {}, const QString& text = {}, double widthTwips = 0);
    QLabel* panel(int index) const;
    QLabel* panel(const QString& key) const;
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    // Panels the bar keeps current itself: today's date ("M/d/yyyy") and the time ("h:mm AP").
    QLabel* addDatePanel(const QString& key = {}, double widthTwips = 0);
    QLabel* addTimePanel(const QString& key = {}, double widthTwips = 0);
    // Brings the date and time panels up to the clock (the bar does so every second).
    void refreshClock();
    // One text across the bar instead of the panels (empty returns to the panels).
    void setSimpleText(const QString& text);

private:
    std::vector<std::pair<QString, QLabel*>> m_panels;
    std::vector<QLabel*> m_datePanels, m_timePanels;
    QTimer* m_clock = nullptr;
};

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    // Adds a node under the node of relativeKey (top level when empty); null when the key is
    // taken or the parent does not exist.
    QTreeWidgetItem* addNode(const QString& relativeKey, const QString& key, const QString& text);
    QTreeWidgetItem* node(const QString& key) const;
    QString keyOf(const QTreeWidgetItem* node) const;
    bool removeNode(const QString& key);
    void clearNodes();
    QString selectedKey() const;
    bool selectNode(const QString& key);

    // Check boxes: with them on, every node added afterwards has one, unchecked.
    void setCheckboxes(bool on) { m_checkboxes = on; }
    bool checkboxes() const { return m_checkboxes; }
    static bool isChecked(const QTreeWidgetItem* node);
    // Sets a node's box by code: raises no nodeCheck.
    void setChecked(QTreeWidgetItem* node, bool checked);
    bool isCheckedKey(const QString& key) const;
    bool setCheckedKey(const QString& key, bool checked); // false for an unknown key
    // A text each node carries for the program (empty unless set).
    static QString tagOf(const QTreeWidgetItem* node);
    static void setTag(QTreeWidgetItem* node, const QString& tag);
    // Every node in index order: each node before its children, siblings in order.
    QList<QTreeWidgetItem*> allNodes() const;

Q_SIGNALS:
    void nodeClick(const QString& key);
    // The user changed a node's box (a click or the space key); never raised by code.
    void nodeCheck(QTreeWidgetItem* node);

private:
    void noteCheck(QTreeWidgetItem* node);
    QHash<QString, QTreeWidgetItem*> m_nodes;
    bool m_checkboxes = false;
    bool m_byCode = false;
};

// A date box with a calendar that may also hold no date (value() Null, shown empty).
// The day before the earliest selectable date stands for no date, so bounding the box
// never turns its earliest date into an empty one.
class DatePicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ value WRITE setValue)
public:
    explicit DatePicker(QWidget* parent = nullptr);
    QVariant value() const;
    // A date, a text date, or Null; a date outside the bounds takes the nearer bound.
    void setValue(const QVariant& value);
    bool isNull() const { return date() == minimumDate(); }
    // The selectable range; an empty box stays empty, a date outside moves to the nearer bound.
    void setSelectableRange(const QDate& earliest, const QDate& latest);
    QDate earliestDate() const { return minimumDate().addDays(1); }
    QDate latestDate() const { return maximumDate(); }
    // The month the calendar opens on while the box is empty (its value stays as it is); without
    // one, today's month.
    QDate proposedDate() const { return m_proposed; }
    void setProposedDate(const QDate& date) { m_proposed = date; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A date typed whole ("7/2/2024", "07/02/24") is taken when the box is left or Enter is
    // pressed, beside the calendar and the arrow keys.
    // F4 and Alt+Down open the calendar, as on a drop-down list.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // A text typed that is no date is said, and the focus comes back to it.
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QDateTime dateTimeFromText(const QString& text) const override;

Q_SIGNALS:
    void changed();

private:
    void openCalendar();
    QDate m_proposed;
    bool m_typing = false; // a date is being typed since the box was entered
};

} // namespace forms
