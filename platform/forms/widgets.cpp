#include "platform/forms/widgets.h"

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"

#include "platform/forms/format.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"
#include "platform/vb/datetime.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace forms {

void setTabCaptions(QTabWidget* tabs, const QString& captions) {
    const QStringList list = captions.split(QLatin1Char('|'));
    for (int i = 0; i < list.size(); ++i) {
        if (i < tabs->count())
            tabs->setTabText(i, list[i]);
        else
            tabs->addTab(new QWidget(tabs), list[i]);
    }
}

QStringList entryValues(const QWidget* root, const QList<const QWidget*>& skip) {
    QStringList out;
    const auto skipped = [&](const QWidget* w) {
        for (const QWidget* s : skip)
            if (s == w || s->isAncestorOf(w)) return true;
        return false;
    };
    for (const QWidget* w : root->findChildren<const QWidget*>()) {
        if (skipped(w)) continue;
        // A masked box is read as its content: what it shows changes as the focus comes and goes
        // (every place, or the display format).
        if (auto* masked = qobject_cast<const MaskedEdit*>(w)) {
            out << masked->text();
        } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // A combo's own line edit is read through the combo.
            if (!qobject_cast<const QComboBox*>(w->parentWidget()) &&
                !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
                out << edit->text();
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            out << combo->currentText();
        } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            out << spin->text();
        } else if (auto* text = qobject_cast<const QTextEdit*>(w)) {
            out << text->toPlainText();
        } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
            out << plain->toPlainText();
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable()) {
            out << QString::number(button->isChecked());
        } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
            // The items a user put into a list box, in their order.
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            out << QString::number(list->count());
        }
    }
    return out;
}

namespace {
class ValidateFilter : public QObject {
public:
    ValidateFilter(QWidget* control, std::function<void(bool&)> check)
        : QObject(control)
        , m_control(control)
        , m_check(std::move(check)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_control || !focusLeaves(m_control, event) || m_running) return false;
        m_running = true;
        bool cancel = false;
        const quint64 failures = ado::serverFailures();
        m_check(cancel);
        m_running = false;
        if (ado::serverFailures() != failures) failedLeavingBox();
        if (cancel) {
            QPointer<QWidget> c = m_control;
            QTimer::singleShot(0, c, [c] {
                if (c) c->setFocus(Qt::OtherFocusReason);
            });
        }
        return false;
    }

private:
    QWidget* m_control;
    std::function<void(bool&)> m_check;
    bool m_running = false;
};
} // namespace

void onValidate(QWidget* control, std::function<void(bool& cancel)> check) {
    control->installEventFilter(new ValidateFilter(control, std::move(check)));
}

namespace {

// Enter presses the button with the focus, anywhere else the window's default button: a window
// that is no dialog does neither by itself.
class EnterPressesDefault : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent()) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* window = static_cast<QWidget*>(parent());
        auto* button = qobject_cast<QPushButton*>(window->focusWidget());
        if (!button)
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->isDefault() && b->isVisibleTo(window)) {
                    button = b;
                    break;
                }
        if (!button || !button->isEnabled()) return false;
        button->click();
        return true;
    }
};

} // namespace

void pressDefaultOnEnter(QWidget* window) {
    window->installEventFilter(new EnterPressesDefault(window));
}

// ---- toolbar ----

Toolbar::Toolbar(QWidget* parent)
    : QToolBar(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

QAction* Toolbar::addButton(const QString& key, const QString& caption, Style style, const QIcon& icon) {
    QAction* a = nullptr;
    if (style == Style::Separator) {
        a = addSeparator();
    } else {
        a = addAction(icon, caption);
        if (style == Style::Placeholder) a->setEnabled(false);
        if (style == Style::Check || style == Style::ButtonGroup) a->setCheckable(true);
        if (style == Style::ButtonGroup) {
            if (!m_group) {
                m_group = new QActionGroup(this);
                m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            m_group->addAction(a);
        }
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, a] { Q_EMIT buttonClick(indexOf(a), keyOf(a)); });
    }
    m_buttons.emplace_back(key, a);
    return a;
}

QAction* Toolbar::button(const QString& key) const {
    for (const auto& [k, a] : m_buttons)
        if (!key.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

QAction* Toolbar::button(int index) const {
    return index >= 1 && index <= buttonCount() ? m_buttons[static_cast<size_t>(index - 1)].second : nullptr;
}

int Toolbar::indexOf(const QAction* button) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].second == button) return static_cast<int>(i) + 1;
    return 0;
}

QString Toolbar::keyOf(const QAction* button) const {
    const int i = indexOf(button);
    return i > 0 ? m_buttons[static_cast<size_t>(i - 1)].first : QString();
}

bool Toolbar::isPressed(int index) const {
    const QAction* a = button(index);
    return a && a->isChecked();
}

void Toolbar::setPressed(int index, bool pressed) {
    if (QAction* a = button(index); a && a->isCheckable()) a->setChecked(pressed);
}

// ---- status bar ----

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent) {}

QLabel* StatusBar::addPanel(const QString& key, const QString& text, double widthTwips) {
    auto* label = new QLabel(text, this);
    label->setObjectName(key);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    if (widthTwips > 0) label->setMinimumWidth(twipsToPixelsX(static_cast<int>(widthTwips), this));
    addPermanentWidget(label, m_panels.empty() ? 1 : 0);
    m_panels.emplace_back(key, label);
    return label;
}

QLabel* StatusBar::addDatePanel(const QString& key, double widthTwips) {
    QLabel* label = addPanel(key, {}, widthTwips);
    m_datePanels.push_back(label);
    refreshClock();
    return label;
}

QLabel* StatusBar::addTimePanel(const QString& key, double widthTwips) {
    QLabel* label = addPanel(key, {}, widthTwips);
    m_timePanels.push_back(label);
    refreshClock();
    return label;
}

void StatusBar::refreshClock() {
    const QDateTime now = QDateTime::currentDateTime();
    for (QLabel* l : m_datePanels)
        l->setText(now.date().toString(QStringLiteral("M/d/yyyy")));
    for (QLabel* l : m_timePanels)
        l->setText(now.time().toString(QStringLiteral("h:mm AP")));
    if (!m_clock) {
        m_clock = new QTimer(this);
        m_clock->setInterval(1000);
        connect(m_clock, &QTimer::timeout, this, &StatusBar::refreshClock);
        m_clock->start();
    }
}

QLabel* StatusBar::panel(int index) const {
    return index >= 1 && index <= panelCount() ? m_panels[static_cast<size_t>(index - 1)].second : nullptr;
}

QLabel* StatusBar::panel(const QString& key) const {
    for (const auto& [k, l] : m_panels)
        if (!key.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) return l;
    return nullptr;
}

void StatusBar::setSimpleText(const QString& text) {
    for (const auto& p : m_panels)
        p.second->setVisible(text.isEmpty());
    if (text.isEmpty())
        clearMessage();
    else
        showMessage(text);
}

// ---- tree ----

namespace {
// The box state last seen, to tell a box change from other data changes.
constexpr int kNotedCheck = Qt::UserRole + 2;
} // namespace

TreeView::TreeView(QWidget* parent)
    : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Q_EMIT nodeClick(keyOf(item)); });
    // Every box change passes here; those the program makes are marked while they run.
    // A node's other data changes pass here too: only a box that changed from what was noted counts.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || m_byCode || !(item->flags() & Qt::ItemIsUserCheckable)) return;
        const int state = item->checkState(0);
        if (item->data(0, kNotedCheck).toInt() == state) return;
        noteCheck(item);
        Q_EMIT nodeCheck(item);
    });
}

bool TreeView::isChecked(const QTreeWidgetItem* node) {
    return node && node->checkState(0) == Qt::Checked;
}

void TreeView::setChecked(QTreeWidgetItem* node, bool checked) {
    if (!node || !(node->flags() & Qt::ItemIsUserCheckable)) return;
    const bool was = m_byCode;
    m_byCode = true;
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    noteCheck(node);
    m_byCode = was;
}

void TreeView::noteCheck(QTreeWidgetItem* node) {
    const bool was = m_byCode;
    m_byCode = true;
    node->setData(0, kNotedCheck, static_cast<int>(node->checkState(0)));
    m_byCode = was;
}

bool TreeView::isCheckedKey(const QString& key) const {
    return isChecked(m_nodes.value(key));
}

bool TreeView::setCheckedKey(const QString& key, bool checked) {
    QTreeWidgetItem* item = m_nodes.value(key);
    if (!item) return false;
    setChecked(item, checked);
    return true;
}

QString TreeView::tagOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, Qt::UserRole + 1).toString() : QString();
}

void TreeView::setTag(QTreeWidgetItem* node, const QString& tag) {
    if (node) node->setData(0, Qt::UserRole + 1, tag);
}

QList<QTreeWidgetItem*> TreeView::allNodes() const {
    QList<QTreeWidgetItem*> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        out << n;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return out;
}

QTreeWidgetItem* TreeView::addNode(const QString& relativeKey, const QString& key, const QString& text) {
    if (!key.isEmpty() && m_nodes.contains(key)) return nullptr;
    QTreeWidgetItem* item = nullptr;
    if (relativeKey.isEmpty()) {
        item = new QTreeWidgetItem(this, QStringList{text});
    } else {
        QTreeWidgetItem* parent = m_nodes.value(relativeKey);
        if (!parent) return nullptr;
        item = new QTreeWidgetItem(parent, QStringList{text});
    }
    const bool was = m_byCode;
    m_byCode = true;
    item->setData(0, Qt::UserRole, key);
    if (m_checkboxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        noteCheck(item);
    }
    m_byCode = was;
    if (!key.isEmpty()) m_nodes.insert(key, item);
    return item;
}

QTreeWidgetItem* TreeView::node(const QString& key) const {
    return m_nodes.value(key);
}

QString TreeView::keyOf(const QTreeWidgetItem* node) const {
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

bool TreeView::removeNode(const QString& key) {
    QTreeWidgetItem* item = m_nodes.value(key);
    if (!item) return false;
    // Forget the keys of the node and everything under it.
    std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* n) {
        m_nodes.remove(keyOf(n));
        for (int i = 0; i < n->childCount(); ++i)
            forget(n->child(i));
    };
    forget(item);
    delete item;
    return true;
}

void TreeView::clearNodes() {
    m_nodes.clear();
    clear();
}

QString TreeView::selectedKey() const {
    return keyOf(currentItem());
}

bool TreeView::selectNode(const QString& key) {
    QTreeWidgetItem* item = m_nodes.value(key);
    if (!item) return false;
    setCurrentItem(item);
    return true;
}

// ---- date picker ----

DatePicker::DatePicker(QWidget* parent)
    : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // The lowest date stands for no date and shows as an empty box.
    setMinimumDate(QDate(1752, 9, 14));
    setMaximumDate(QDate(9999, 12, 31));
    setSpecialValueText(QStringLiteral(" "));
    // A typed date counts once it is whole: "7/2/20" is not yet 2020 while "24" follows.
    setKeyboardTracking(false);
    setDate(minimumDate());
    setProperty("dumpProperty", QStringLiteral("Value"));
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::changed);
    calendarWidget()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
    // An empty box would open the calendar on its lowest date (September 1752): it opens on the
    // proposed month, else on today's.
    if (watched == calendarWidget() && event->type() == QEvent::Show && isNull()) {
        const QDate page = m_proposed.isValid() ? m_proposed : vb::Today().date();
        calendarWidget()->setCurrentPage(page.year(), page.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::focusInEvent(QFocusEvent* event) {
    m_typing = false;
    QDateEdit::focusInEvent(event);
}

namespace {

// A date as a user types it: month, day and year with "/", "-" or "." between, or the digits
// alone as the other programs' date boxes take them (mmddyyyy, mmddyy); a two-digit year is
// 2000-2029 below 30, else 1930-1999.
std::optional<QDate> typedDate(const QString& text) {
    static const QRegularExpression whole(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})\\s*$"));
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4}|\\d{2})\\s*$"));
    QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch()) m = digits.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
    const QDate d(year, m.captured(1).toInt(), m.captured(2).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

bool partialDate(const QString& text) {
    static const QRegularExpression partial(QStringLiteral("^\\s*[0-9/.-]{0,10}\\s*$"));
    return partial.match(text).hasMatch();
}

} // namespace

void DatePicker::openCalendar() {
    // Pressed as a click on the drop-down arrow would be: the box has no call that opens it.
    QStyleOptionComboBox arrow;
    arrow.initFrom(this);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    const QRect at = style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, this);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at.center()), mapToGlobal(QPointF(at.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (m_typing && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        const QString typed = text().trimmed();
        QString copy = text();
        int at = 0;
        // The box's own reading moves a day past the month's end into the month ("2/30" as
        // 02/28): only a text it takes as it stands is a date.
        const bool ownDate =
            QDateEdit::validate(copy, at) == QValidator::Acceptable && copy.trimmed() == typed;
        if (!typed.isEmpty() && !typedDate(typed) && !ownDate) {
            // Said and kept for mending, not put back to the date it held without a word.
            QWidget::focusOutEvent(event);
            msgBox(typed + QStringLiteral(" is not a valid date. Type it as mm/dd/yyyy."), Buttons::OK,
                   Icon::Exclamation);
            QPointer<DatePicker> self = this;
            QTimer::singleShot(0, this, [self] {
                if (self) self->setFocus(Qt::OtherFocusReason);
            });
            return;
        }
    }
    QDateEdit::focusOutEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        openCalendar();
        return;
    }
    // Digits and separators go into the text as typed; the sections of the box would take
    // them one field at a time and lose a date typed over a selection.
    const QString t = event->text();
    if (!t.isEmpty() && (t.at(0).isDigit() || t == QLatin1String("/") || t == QLatin1String("-") ||
                         t == QLatin1String("."))) {
        // The first key typed after entering the box starts a new date: typed into the date
        // shown, wherever the click put the cursor, it made no date and was refused.
        if (!m_typing) lineEdit()->selectAll();
        m_typing = true;
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) m_typing = true;
    QDateEdit::keyPressEvent(event);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const {
    if (typedDate(input)) return QValidator::Acceptable;
    if (input.trimmed().isEmpty()) return QValidator::Intermediate;
    QString copy = input;
    int at = pos;
    const QValidator::State own = QDateEdit::validate(copy, at);
    // Taken only as typed: the box's own reading would move a day past the month's end into the
    // month ("2/30" becomes 02/28) under the user's hands.
    if (own == QValidator::Acceptable && copy == input) {
        pos = at;
        return own;
    }
    return partialDate(input) ? QValidator::Intermediate : own;
}

QDateTime DatePicker::dateTimeFromText(const QString& text) const {
    if (const auto d = typedDate(text)) return d->startOfDay();
    return QDateEdit::dateTimeFromText(text);
}

QVariant DatePicker::value() const {
    // A date typed whole counts before the box is left: a button pressed by its key takes no
    // focus from it.
    if (hasFocus())
        if (const auto d = typedDate(text()); d && *d >= earliestDate() && *d <= latestDate()) return *d;
    return isNull() ? QVariant() : QVariant(date());
}

bool DatePicker::focusNextPrevChild(bool next) {
    // Tab leaves the box: a date is typed whole, not section by section.
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::setValue(const QVariant& value) {
    if (value.isNull() || formatValue(value, {}).trimmed().isEmpty()) {
        setDate(minimumDate());
        return;
    }
    if (auto dt = toDateTime(value)) setDate(std::clamp(dt->date(), earliestDate(), latestDate()));
}

void DatePicker::setSelectableRange(const QDate& earliest, const QDate& latest) {
    if (!earliest.isValid() || !latest.isValid() || latest < earliest) return;
    const bool wasNull = isNull();
    const QDate was = date();
    const QVariant before = value();
    {
        const QSignalBlocker quiet(this);
        setDateRange(earliest.addDays(-1), latest);
        setDate(wasNull ? minimumDate() : std::clamp(was, earliest, latest));
    }
    if (value() != before) Q_EMIT changed();
}

} // namespace forms
