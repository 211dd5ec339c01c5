#include "platform/forms/dialogs.h"
#include "platform/forms/application.h"
#include "platform/forms/dismiss.h"
#include "platform/forms/keys.h"
#include "platform/forms/printers.h"
#include "platform/forms/screen.h"
#include "platform/forms/startfocus.h"
#include "platform/forms/useraction.h"

#include "platform/ado/connection.h"
#include "platform/profile/profile.h"

#include <utility>

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <vector>

namespace forms {

namespace {

// The innermost living script, or null when boxes are real. Each script saves the one before it
// and puts it back when destroyed, so scripts must end in the reverse order of their creation.
DialogScript* g_script = nullptr;

QString kindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message:
        return QStringLiteral("message box");
    case DialogKind::Input:
        return QStringLiteral("input box");
    case DialogKind::Confirm:
        return QStringLiteral("confirm dialog");
    case DialogKind::OpenFile:
        return QStringLiteral("open dialog");
    case DialogKind::SaveFile:
        return QStringLiteral("save dialog");
    case DialogKind::Folder:
        return QStringLiteral("folder dialog");
    case DialogKind::Colour:
        return QStringLiteral("colour dialog");
    case DialogKind::Font:
        return QStringLiteral("font dialog");
    case DialogKind::Print:
        return QStringLiteral("print dialog");
    case DialogKind::OpenDocument:
        return QStringLiteral("desktop opener");
    }
    return {};
}

// Builds the wording used in failure messages. A message box titled Stock with the text Full
// gives: message box "Stock": Full. The text and question parts are left out when empty.
QString describe(const ShownDialog& box) {
    QString d = kindName(box.kind) % QStringLiteral(" \"") % box.title % QStringLiteral("\"");
    if (!box.text.isEmpty()) d += QStringLiteral(": ") % box.text;
    if (!box.question.isEmpty()) d += QStringLiteral(" / ") % box.question;
    return d;
}

// Message and input boxes take this fallback; the other dialogs use the title they are given, even
// an empty one.
QString titleOr(const QString& title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// Without a script a box on a headless display would wait forever for a click.
void refuseHeadless(const ShownDialog& box) {
    // These two Qt platforms draw to no screen. qFatal ends the process, so a forgotten script
    // stops the run with the box's kind, title and text instead of hanging it.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        qFatal("unscripted %s shown headless", qPrintable(describe(box)));
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The answer Escape gives for a button set.
Answer escapeAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::OK:
        return Answer::OK;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    // The sets that reach this, OKCancel, YesNoCancel and RetryCancel, all have a Cancel button.
    // YesNo has none, which is why it answers No above.
    default:
        return Answer::Cancel;
    }
}

// The window the user last pressed a button or a key in. A click in a window of the program
// while another program has the keyboard is handled before the window system makes the window
// active: a box it raises belongs to the window clicked in, not to one left open behind it.
class PressedWindow : public QObject {
public:
    // Watches the application's presses from its start (made again with a new application).
    static void watch() {
        if (!s_watch && qobject_cast<QApplication*>(QCoreApplication::instance()))
            s_watch = new PressedWindow(qApp);
    }
    // The window pressed in, or the window that owns it when it has closed or gone (a list, a box
    // answered by a key).
    static QWidget* window() {
        watch();
        if (!s_watch) return nullptr;
        for (const QPointer<QWidget>& w : s_watch->m_windows)
            if (w && w->isVisible()) return w;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress)
            if (auto* pressed = qobject_cast<QWidget*>(watched)) {
                m_windows.clear();
                for (QWidget* w = pressed->window(); w;
                     w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
                    m_windows.emplace_back(w);
            }
        return false;
    }

private:
    explicit PressedWindow(QObject* app)
        : QObject(app) {
        app->installEventFilter(this);
    }
    static inline QPointer<PressedWindow> s_watch;
    // The window pressed in and the windows that own it, nearest first.
    std::vector<QPointer<QWidget>> m_windows;
};

void watchPresses() {
    PressedWindow::watch();
}
Q_COREAPP_STARTUP_FUNCTION(watchPresses)

// The window a box belongs to, so that it opens over it: the active one, or while none is
// (a box raised as the focus moves, or before the window system tells which one is active) the
// window with the focus, the window last pressed in, or the program's first window.
QWidget* parentWindow() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = BoxesOver::window()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (QWidget* f = QApplication::focusWidget()) return f->window();
    if (QWidget* w = PressedWindow::window()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window) return w;
    return nullptr;
}

} // namespace

// The order matters: a default button is given as an index into this list, and the recorded
// captions follow it. For YesNoCancel, index 1 is No.
std::vector<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::OK:
        return {Answer::OK};
    case Buttons::OKCancel:
        return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::OK};
}

// Serves both as the button caption on screen and as the word in script records and failure
// messages. None is not a button and gives an empty string.
QString answerName(Answer answer) {
    switch (answer) {
    case Answer::OK:
        return QStringLiteral("OK");
    case Answer::Cancel:
        return QStringLiteral("Cancel");
    case Answer::Abort:
        return QStringLiteral("Abort");
    case Answer::Retry:
        return QStringLiteral("Retry");
    case Answer::Ignore:
        return QStringLiteral("Ignore");
    case Answer::Yes:
        return QStringLiteral("Yes");
    case Answer::No:
        return QStringLiteral("No");
    case Answer::None:
        break;
    }
    return {};
}

// ---- the script ----

DialogScript::DialogScript(FailureHandler onFailure)
    : m_onFailure(std::move(onFailure))
    , m_previous(g_script) {
    g_script = this;
}

DialogScript::~DialogScript() {
    // Restored before the checks, so the outer script is current again on every way out, also
    // while the failure handler runs.
    g_script = m_previous;
    // While an exception unwinds the test has already failed; the leftovers say nothing more.
    if (m_queue.empty() || m_allowUnused || std::uncaught_exceptions() > 0) return;
    // Only the oldest leftover is described, as that is where script and program parted. With two
    // left and Yes in front: 2 scripted answer(s) left unused, the first (Yes) for a message box
    // that never came.
    const Entry& next = m_queue.front();
    QString answer = next.cancelled ? QStringLiteral("cancel") : next.value.toString();
    // A message answer is queued as the number of its enum value, so it is turned back into its
    // word for the report.
    if (!next.cancelled && next.kinds.front() == DialogKind::Message)
        answer = answerName(static_cast<Answer>(next.value.toInt()));
    fail(QStringLiteral("%1 scripted answer(s) left unused, the first (%2) for a %3 that never came")
             .arg(m_queue.size())
             .arg(answer, kindName(next.kinds.front())));
}

// Turns off only the report of leftovers in the destructor; a box that finds no entry or the wrong
// one still fails.
DialogScript& DialogScript::allowUnused() {
    m_allowUnused = true;
    return *this;
}

DialogScript* DialogScript::current() {
    return g_script;
}

// An entry lists the kinds of dialog it may answer. The list must not be empty, because the
// destructor reads its first element.
DialogScript& DialogScript::push(std::vector<DialogKind> kinds, QVariant value, bool cancelled) {
    m_queue.push_back(Entry{std::move(kinds), std::move(value), cancelled});
    return *this;
}

DialogScript& DialogScript::answer(Answer a) {
    return push({DialogKind::Message}, static_cast<int>(a));
}
DialogScript& DialogScript::input(const QString& text) {
    return push({DialogKind::Input}, text);
}
DialogScript& DialogScript::confirm(int button) {
    return push({DialogKind::Confirm}, button);
}
DialogScript& DialogScript::file(const QString& path) {
    // One entry fits the open, save and folder dialogs alike, so a script need not say which of
    // them the program will use.
    return push({DialogKind::OpenFile, DialogKind::SaveFile, DialogKind::Folder}, path);
}
DialogScript& DialogScript::colour(const QColor& c) {
    return push({DialogKind::Colour}, c);
}
DialogScript& DialogScript::font(const QFont& f) {
    return push({DialogKind::Font}, f);
}
DialogScript& DialogScript::print(const PrintChoice& c) {
    // The order is a contract with printDialog, which reads the list by position: 0 printer name,
    // 1 copies, 2 collate, 3 first page, 4 last page, 5 orientation.
    return push({DialogKind::Print}, QVariant::fromValue(QVariantList{c.printerName, c.copies, c.collate,
                                                                      c.fromPage, c.toPage, c.orientation}));
}
DialogScript& DialogScript::opened(bool handled) {
    return push({DialogKind::OpenDocument}, handled);
}
DialogScript& DialogScript::cancel() {
    // Message, confirm and opener entries are not covered, as they have their own way to decline:
    // answer(Answer::None), confirm(-1) and opened(false).
    return push({DialogKind::Input, DialogKind::OpenFile, DialogKind::SaveFile, DialogKind::Folder,
                 DialogKind::Colour, DialogKind::Font, DialogKind::Print},
                {}, true);
}

const ShownDialog& DialogScript::last() const {
    // A script that has recorded nothing yet returns this shared empty box, so the reference is
    // valid even before the first dialog.
    static const ShownDialog none;
    return m_shown.empty() ? none : m_shown.back();
}

void DialogScript::fail(const QString& message) {
    // A handler may return, so the callers carry on after a failure with the answer of a dismissed
    // or cancelled box. Without a handler the process ends here.
    if (m_onFailure)
        m_onFailure(message);
    else
        qFatal("%s", qPrintable(message));
}

std::optional<DialogScript::Entry> DialogScript::take(const ShownDialog& box) {
    if (m_queue.empty()) {
        fail(QStringLiteral("no scripted answer for ") % describe(box));
        return std::nullopt;
    }
    Entry e = m_queue.front();
    // Removed before its kind is checked, so an entry that does not fit is used up as well. With
    // an input and then an OK queued, a message box fails on the input and the next box meets the
    // OK.
    m_queue.pop_front();
    if (std::find(e.kinds.begin(), e.kinds.end(), box.kind) == e.kinds.end()) {
        fail(QStringLiteral("the next scripted answer does not fit ") % describe(box));
        return std::nullopt;
    }
    return e;
}

// ---- message box ----

namespace {

// A box raised while a window holds its painting back (a tab widget moving the focus to the page
// chosen, whose first box reads as it gets the focus) stood over that page half painted until it
// was answered: the windows behind paint while the box is up, and are held back again after it.
// The window holding its painting back is the one the box came up in: above the focus or the
// box's parent, not among every widget of the program.
class PaintBehind {
public:
    explicit PaintBehind(QWidget* over) {
        for (QWidget* from : {QApplication::focusWidget(), over})
            for (QWidget* w = from; w; w = w->parentWidget())
                if (w->testAttribute(Qt::WA_ForceUpdatesDisabled) &&
                    std::find(m_held.cbegin(), m_held.cend(), w) == m_held.cend())
                    m_held.emplace_back(w);
        // Outermost first: a widget under one still held back takes no painting of its own.
        const auto depth = [](const QWidget* w) {
            int d = 0;
            for (; w; w = w->parentWidget())
                ++d;
            return d;
        };
        std::stable_sort(
            m_held.begin(), m_held.end(),
            [&](const QPointer<QWidget>& a, const QPointer<QWidget>& b) { return depth(a) < depth(b); });
        for (const QPointer<QWidget>& w : m_held)
            w->setUpdatesEnabled(true);
    }
    ~PaintBehind() {
        for (const QPointer<QWidget>& w : m_held)
            if (w) w->setUpdatesEnabled(false);
    }
    PaintBehind(const PaintBehind&) = delete;
    PaintBehind& operator=(const PaintBehind&) = delete;

private:
    std::vector<QPointer<QWidget>> m_held;
};

// A box's loop running: its presses belong to the action that raised it, and the windows behind
// it paint.
// The window a BoxesOver names is brought to the front, with the keyboard, as its box comes: the
// box stands over it in sight, and the window an answer keeps is the one asked about.
struct OwnerInFront {
    explicit OwnerInFront(QWidget* over) {
        if (over && over == BoxesOver::window()) showWindowAsked(BoxesOver::asked());
    }
};

struct BoxUp {
    explicit BoxUp(QWidget* over)
        : front(over)
        , open(over)
        , paint(over) {}
    const OwnerInFront front;
    const BoxOpen open;
    const PaintBehind paint;
};

} // namespace

// Whether a HeldBoxes holds this box; keeps it when it does.
bool holdBox(Buttons buttons, const QString& text);
// Whether the box says again what a box of this action said: the link was lost.
bool lostLinkToldBefore(Buttons buttons, const QString& text);

namespace {

// Escape and the box's own close, taken before the box turns them into its escape button.
class Dismissal : public QObject {
public:
    explicit Dismissal(QDialog* box)
        : m_box(box) {
        // With a null box the filter is never installed and dismissed stays false, which is how
        // showMessage switches this off.
        if (box) box->installEventFilter(this);
    }
    // Read by showMessage after exec returns, to tell Escape or the close button from a press on a
    // real button.
    bool dismissed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
        // Both ways out are caught here, the Escape key and the close event; everything else goes
        // on to the box untouched.
        if (watched != m_box || (!escape && event->type() != QEvent::Close)) return false;
        dismissed = true;
        // Ends exec directly. Returning true then keeps the event from the box, which would
        // otherwise report its escape button as clicked.
        m_box->done(QDialog::Rejected);
        return true;
    }

private:
    QDialog* m_box;
};

// Counts the message boxes that got past the hold and the told-before check, scripted ones
// included. tellFailureOnce compares two readings to see whether a box came up in between.
quint64 g_messageBoxes = 0;
// The innermost living HeldBoxes, or null. Only this one is asked, so an inner one hides the outer
// until it is destroyed.
HeldBoxes* g_heldBoxes = nullptr;

// A text taller than the screen has room for (a paste's results for a crew of sixty) scrolls
// inside the box: the box grows with its text no further than the screen, its buttons in reach.
void scrollTallText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!label || !grid) return;
    const QRect screen = availableArea(box.parentWidget() ? box.parentWidget() : &box);
    const int room = screen.height() * 2 / 3;
    const QSize needed = label->sizeHint();
    if (needed.height() <= room) return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("scrMessage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    scroll->setMinimumSize(std::min(needed.width() + bar, screen.width() / 2), room);
    grid->addWidget(scroll, row, column, rows, columns);
}

// A lost link is told in the data layer's words, the same in every program: the routine, the
// error number and the title a handler puts around them tell the user nothing.
QString lostLinkWords(const QString& text) {
    // When the data layer's latest message stands somewhere in the text, that message alone is
    // kept and whatever a handler put around it is dropped.
    const QString last = ado::lostLinkMessage();
    if (text.contains(last)) return last;
    static const QRegularExpression start(QStringLiteral("The connection to the server .* was lost"));
    // Matches a number of six or more digits at the very end, with an optional minus sign. A
    // shorter one, such as 1433, stays in the text.
    static const QRegularExpression number(QStringLiteral("\\s*-?\\d{6,}\\s*$"));
    // Cuts what stands before the sentence. indexOf gives -1 when it is absent, and the lower
    // bound of 0 then keeps the whole text. "Load: The connection to the server X was lost
    // -1234567" becomes "The connection to the server X was lost".
    QString words = text.mid(std::max(0, static_cast<int>(text.indexOf(start))));
    words.remove(number);
    return words.trimmed();
}

Answer showMessage(const QString& given, Buttons buttons, Icon askedIcon, const QString& askedTitle,
                   int defaultButton, bool dismissable) {
    // A refusal of the server is told in the data layer's words as a lost link is, whichever
    // window met it.
    const QString asked = buttons == Buttons::OK ? ado::inWords(given) : given;
    if (holdBox(buttons, asked) || lostLinkToldBefore(buttons, asked)) return Answer::OK;
    ++g_messageBoxes;
    const bool lost = buttons == Buttons::OK && ado::namesLostLink(asked);
    const bool failure = lost || (buttons == Buttons::OK && ado::namesRefusal(asked));
    const QString text = lost ? lostLinkWords(asked) : asked;
    // Titled with the program's name, not the routine or window a handler names.
    const QString title = failure ? QString() : askedTitle;
    const Icon icon = failure ? Icon::Exclamation : askedIcon;
    const std::vector<Answer> answers = answersOf(buttons);
    ShownDialog box;
    box.kind = DialogKind::Message;
    box.title = titleOr(title);
    box.text = text;
    box.icon = icon;
    for (Answer a : answers)
        box.buttons << answerName(a);
    box.defaultButton =
        (defaultButton >= 0 && defaultButton < static_cast<int>(answers.size())) ? defaultButton : 0;

    if (DialogScript* s = DialogScript::current()) {
        const Answer escape = dismissable ? Answer::None : escapeAnswer(buttons);
        Answer result = escape;
        if (auto e = s->take(box)) {
            const auto a = static_cast<Answer>(e->value.toInt());
            if (a == Answer::None)
                result = escape;
            else if (std::find(answers.begin(), answers.end(), a) != answers.end())
                result = a;
            else
                s->fail(QStringLiteral("scripted answer ") % answerName(a) %
                        QStringLiteral(" is not a button of ") % describe(box));
        }
        box.answer = static_cast<int>(result);
        s->record(box);
        return result;
    }
    // A stopped program's windows are closed: a box now would stand with nobody to answer it.
    if (sessionEnded()) {
        debugLog(QStringLiteral("not shown, the program is ending: ") + text);
        return escapeAnswer(buttons);
    }
    refuseHeadless(box);

    QMessageBox mb(qtIcon(icon), box.title, text, QMessageBox::NoButton, parentWindow());
    std::vector<std::pair<QAbstractButton*, Answer>> map;
    for (Answer a : answers) {
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (a == Answer::Cancel || a == Answer::No || a == Answer::Abort) role = QMessageBox::RejectRole;
        if (a == Answer::Retry || a == Answer::Ignore || a == Answer::Yes) role = QMessageBox::YesRole;
        QString caption = answerName(a);
        if (a == Answer::Yes || a == Answer::No || a == Answer::Retry || a == Answer::Ignore ||
            a == Answer::Abort)
            caption.prepend(QLatin1Char('&'));
        map.emplace_back(mb.addButton(caption, role), a);
    }
    mb.setDefaultButton(qobject_cast<QPushButton*>(map[static_cast<size_t>(box.defaultButton)].first));
    // The box sizes itself to its text and buttons; a longer title would be cut in the title bar.
    // The window manager's title font is not known: the application's font, a size larger, and
    // room for the title bar's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(mb.layout())) {
        QFont titleFont = QApplication::font();
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.title) + 140;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    for (auto& [button, a] : map)
        if (a == escapeAnswer(buttons)) mb.setEscapeButton(button);
    scrollTallText(mb);
    Dismissal dismissal(dismissable ? &mb : nullptr);
    const BoxUp up(mb.parentWidget());
    // A box of the program's own (a start that failed, a step that ended) for a user typing in
    // another program: an Enter meant there would answer it unread.
    execOpenedByItself(&mb);
    if (dismissal.dismissed) return Answer::None;
    for (auto& [button, a] : map)
        if (mb.clickedButton() == button) return a;
    return escapeAnswer(buttons);
}

} // namespace

namespace {
BoxesOver* g_boxesOver = nullptr;
} // namespace

BoxesOver::BoxesOver(QWidget* window)
    : m_window(window)
    , m_outer(g_boxesOver) {
    g_boxesOver = this;
}

BoxesOver::~BoxesOver() {
    g_boxesOver = m_outer;
}

QWidget* BoxesOver::window() {
    QWidget* asked = BoxesOver::asked();
    return asked ? asked->window() : nullptr;
}

QWidget* BoxesOver::asked() {
    QWidget* w = g_boxesOver ? g_boxesOver->m_window.data() : nullptr;
    return w && w->window()->isVisible() ? w : nullptr;
}

void showWindowAsked(QWidget* window) {
    if (!window) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
        window = frame->window();
    }
    window->raise();
    window->activateWindow();
}

// While this object lives, its function is asked anew for each OK box, and that box is swallowed
// when it returns true. Objects nest like scripts and must be destroyed in reverse order.
HeldBoxes::HeldBoxes(std::function<bool()> hold)
    : m_hold(std::move(hold))
    , m_outer(g_heldBoxes) {
    g_heldBoxes = this;
}

HeldBoxes::~HeldBoxes() {
    g_heldBoxes = m_outer;
}

namespace {
// The action and the link's losses when a failure was last told: a new loss is news again.
std::pair<quint64, quint64> g_failureTold;
// Two equal pairs mean the same action with no further loss. After telling at action 7 with 2
// losses, a third loss makes it (7, 3), which differs and may be told again.
std::pair<quint64, quint64> failureMoment() {
    return {currentAction(), ado::lostLinkCount()};
}
} // namespace

bool failureToldInAction() {
    return g_failureTold == failureMoment();
}

bool tellFailureOnce(const std::function<void()>& tell) {
    // When the failure was told already, tell is not run at all and the caller gets false.
    if (failureToldInAction()) return false;
    const quint64 shown = g_messageBoxes;
    tell();
    // A box held for the one its step shows after is not told yet.
    if (g_messageBoxes != shown) g_failureTold = failureMoment();
    return true;
}

bool runTellingFailure(const std::function<void()>& step, const QString& where) {
    const quint64 failures = ado::serverFailures();
    try {
        step();
    } catch (const std::exception& e) {
        if (ado::serverFailures() == failures) throw;
        // Told below in words, not as an error.
        debugLog(QStringLiteral("server failure in ") + where + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
    }
    if (ado::serverFailures() == failures) return true;
    tellFailureOnce([] { msgBox(ado::failureMessage(), Buttons::OK, Icon::Exclamation); });
    return false;
}

bool lostLinkToldBefore(Buttons buttons, const QString& text) {
    // A refusal is told once in the action as a lost link is: its further steps are refused alike.
    if (buttons != Buttons::OK || (!ado::namesLostLink(text) && !ado::namesRefusal(text))) return false;
    // Not a pure question: the first call for a failure marks it as told and lets the box through,
    // and later ones in the same moment return true. Ask it once per box, and only when the box
    // will really go on.
    if (failureToldInAction()) return true;
    g_failureTold = failureMoment();
    return false;
}

bool holdBox(Buttons buttons, const QString& text) {
    HeldBoxes* held = g_heldBoxes;
    if (!held || buttons != Buttons::OK || !held->m_hold()) return false;
    ++held->m_held;
    held->m_texts << text;
    return true;
}

QString HeldBoxes::heldWords() {
    QStringList words;
    for (const QString& text : std::as_const(m_texts)) {
        if (lostLinkToldBefore(Buttons::OK, text)) continue;
        words << (ado::namesLostLink(text) ? lostLinkWords(text) : text);
    }
    m_texts.clear();
    words.removeDuplicates();
    return words.join(QStringLiteral("\n\n"));
}

quint64 messageBoxesShown() {
    return g_messageBoxes;
}

// Escape or closing gives the set's escape answer, so the caller always gets one of its own
// buttons: Abort for AbortRetryIgnore, No for YesNo.
Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton) {
    return showMessage(text, buttons, icon, title, defaultButton, false);
}

// For callers that must tell a deliberate No or Cancel from a box that was merely closed; the
// latter comes back as None when the box is shown.
Answer msgBoxOrDismiss(const QString& text, Buttons buttons, Icon icon, const QString& title,
                       int defaultButton) {
    return showMessage(text, buttons, icon, title, defaultButton, true);
}

// ---- input box ----

std::optional<QString> inputBoxOrCancel(const QString& prompt, const QString& title,
                                        const QString& defaultText) {
    ShownDialog box;
    box.kind = DialogKind::Input;
    box.title = titleOr(title);
    box.text = prompt;
    box.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    box.defaultButton = 0;
    box.defaultText = defaultText;
    if (DialogScript* s = DialogScript::current()) {
        std::optional<QString> result;
        if (auto e = s->take(box); e && !e->cancelled) result = e->value.toString();
        box.answer = result ? QVariant(*result) : QVariant();
        s->record(box);
        return result;
    }
    refuseHeadless(box);
    bool ok = false;
    const BoxUp up(parentWindow());
    const QString text =
        QInputDialog::getText(parentWindow(), box.title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    // Folds Cancel into an empty string; callers that need the difference use inputBoxOrCancel.
    return inputBoxOrCancel(prompt, title, defaultText).value_or(QString());
}

// ---- confirm dialog ----

QStringList confirmCaptions(bool equipmentSet, bool yesNoOnly) {
    // There are always four slots, and the slot number is the value confirmBox returns; an empty
    // caption hides its button. With yesNoOnly, No is still 2, not 1. The equipment set wins when
    // both flags are given.
    if (equipmentSet)
        return {QString(), QStringLiteral("Post Anyway"), QStringLiteral("Overwrite"),
                QStringLiteral("Cancel Post")};
    if (yesNoOnly) return {QStringLiteral("&Yes"), QString(), QStringLiteral("&No"), QString()};
    return {QStringLiteral("&Yes"), QStringLiteral("Yes to &All"), QStringLiteral("&No"),
            QStringLiteral("N&o to All")};
}

namespace {

class ConfirmDialog : public QDialog {
public:
    ConfirmDialog(const QString& caption, const QString& text, const QString& question, int icon,
                  const QStringList& captions, int defaultButton)
        : QDialog(parentWindow()) {
        setObjectName(QStringLiteral("frmConfirm"));
        setWindowTitle(caption);
        auto* top = new QHBoxLayout;
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("imgIcon"));
        // Icon numbers other than 2, 3 and 4 show the information icon, matching the icon
        // confirmBox records.
        QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
        if (icon == 2) sp = QStyle::SP_MessageBoxQuestion;
        if (icon == 3) sp = QStyle::SP_MessageBoxWarning;
        if (icon == 4) sp = QStyle::SP_MessageBoxCritical;
        iconLabel->setPixmap(style()->standardIcon(sp).pixmap(32, 32));
        iconLabel->setAlignment(Qt::AlignTop);
        // A read-only text field rather than a label, so a long message scrolls inside the fixed
        // starting size and its text is shown as plain text.
        auto* textArea = new QPlainTextEdit(text, this);
        textArea->setObjectName(QStringLiteral("txtMessage"));
        textArea->setReadOnly(true);
        top->addWidget(iconLabel);
        top->addWidget(textArea, 1);
        auto* questionLabel = new QLabel(question, this);
        questionLabel->setObjectName(QStringLiteral("lblQuestion"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        for (int i = 0; i < captions.size(); ++i) {
            // A hidden button is created all the same, so a position in m_buttons equals the slot
            // number that press and the default button use.
            auto* b = new QPushButton(captions[i].isEmpty() ? QStringLiteral("-") : captions[i], this);
            b->setObjectName(QStringLiteral("cmdButton(%1)").arg(i));
            b->setVisible(!captions[i].isEmpty());
            // Otherwise Qt would make whichever button has the focus the default one, and Enter
            // would no longer go to the button chosen below.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
            buttons->addWidget(b);
            m_buttons.push_back(b);
        }
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top, 1);
        layout->addWidget(questionLabel);
        layout->addLayout(buttons);
        resize(460, 220);
        // The dialog is not shown yet, so isVisible would be false for every button; isVisibleTo
        // tells whether the button will show with the dialog. A default that is out of range or
        // hidden is ignored.
        if (defaultButton >= 0 && defaultButton < m_buttons.size() &&
            m_buttons[defaultButton]->isVisibleTo(this)) {
            m_buttons[defaultButton]->setDefault(true);
            m_buttons[defaultButton]->setFocus();
        }
    }
    int choice() const { return m_choice; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Plain letters work without Alt, each tied to a slot rather than to a caption. A key
        // whose button is hidden goes on to the normal dialog handling, as does Escape.
        const QString k = e->text().toLower();
        const int i = k == QLatin1String("y")   ? 0
                      : k == QLatin1String("a") ? 1
                      : k == QLatin1String("n") ? 2
                      : k == QLatin1String("o") ? 3
                                                : -1;
        if (i >= 0 && i < m_buttons.size() && m_buttons[i]->isVisibleTo(this)) {
            press(i);
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    void press(int i) {
        // Stored before accept ends exec, since confirmBox reads the choice right afterwards.
        m_choice = i;
        accept();
    }
    QList<QPushButton*> m_buttons;
    // Stays -1 when the dialog is closed or left with Escape, which is what confirmBox then
    // returns.
    int m_choice = -1;
};

} // namespace

int confirmBox(const QString& caption, const QString& text, const QString& question, int icon,
               int defaultButton, bool equipmentSet, bool yesNoOnly) {
    const QStringList captions = confirmCaptions(equipmentSet, yesNoOnly);
    ShownDialog box;
    box.kind = DialogKind::Confirm;
    box.title = caption;
    box.text = text;
    box.question = question;
    box.confirmIcon = icon;
    box.icon = icon == 2   ? Icon::Question
               : icon == 3 ? Icon::Exclamation
               : icon == 4 ? Icon::Critical
                           : Icon::Information;
    for (const QString& c : captions)
        if (!c.isEmpty()) box.buttons << c;
    box.defaultButton = defaultButton;
    if (DialogScript* s = DialogScript::current()) {
        int result = -1;
        if (auto e = s->take(box)) {
            const int b = e->value.toInt();
            if (b == -1 || (b >= 0 && b < captions.size() && !captions[b].isEmpty()))
                result = b;
            else
                s->fail(QStringLiteral("scripted button %1 is not shown by ").arg(b) % describe(box));
        }
        box.answer = result;
        s->record(box);
        return result;
    }
    refuseHeadless(box);
    ConfirmDialog dlg(caption, text, question, icon, captions, defaultButton);
    const BoxUp up(dlg.parentWidget());
    dlg.exec();
    return dlg.choice();
}

// ---- common dialogs ----

QStringList qtNameFilters(const QString& filter) {
    // Turns pairs of description and patterns into Qt's form: "Text|*.txt;*.log|All|*.*" gives
    // "Text (*.txt *.log)" and "All (*)". A last part without a partner is dropped.
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1].trimmed();
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // In Qt the pattern *.* would match only names that contain a dot; * takes them all.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // A description that names its patterns already ("PDF Files (*.pdf)") shows them once.
        QString description = parts[i].trimmed();
        // Only a bracket holding a * is cut, so a description like "Report (old)" keeps its own.
        if (description.endsWith(QLatin1Char(')')))
            if (const qsizetype open = description.lastIndexOf(QStringLiteral(" ("));
                open > 0 && description.indexOf(QLatin1Char('*'), open) > 0)
                description.truncate(open);
        out << description % QStringLiteral(" (") % pattern % QStringLiteral(")");
    }
    return out;
}

namespace {

// Each type's extensions, lower case, without the "*." ("*.*" and other wildcards give none).
QList<QStringList> typeExtensions(const QString& filter) {
    QList<QStringList> out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList extensions;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'))) {
            const QString p = pattern.trimmed().toLower();
            if (p.startsWith(QStringLiteral("*.")) && p.size() > 2 && !p.mid(2).contains(QLatin1Char('*')) &&
                !p.contains(QLatin1Char('?')))
                extensions << p.mid(2);
        }
        // Added even when empty, so the position in the result stays the type's number less one.
        // "Text|*.txt|All|*.*" gives a list with txt and then an empty list.
        out << extensions;
    }
    return out;
}

} // namespace

QString withChosenType(const QString& path, const QString& filter, int chosen) {
    const QList<QStringList> types = typeExtensions(filter);
    // The chosen type counts from 1. Zero, a number past the end and a type without a fixed
    // extension, such as all files, leave the path alone.
    if (chosen < 1 || chosen > types.size() || types[chosen - 1].isEmpty()) return path;
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.isEmpty()) return path;
    // The extension of any listed type counts, not just the chosen one: with Text and CSV offered,
    // report.csv stays even while Text is chosen. An unlisted ending does not count, so report.v2
    // becomes report.v2.txt. A name that is nothing but an extension is not taken as complete.
    for (const QStringList& extensions : types)
        for (const QString& extension : extensions)
            if (name.endsWith(QLatin1Char('.') + extension) && name.size() > extension.size() + 1)
                return path;
    const QString extension = types[chosen - 1].constFirst();
    // A name typed with a trailing dot gets no second one: "report." becomes "report.txt".
    return path.endsWith(QLatin1Char('.')) ? QString(path + extension)
                                           : QString(path + QLatin1Char('.') + extension);
}

namespace {

// A save dialog gives a typed name the chosen type's extension before it looks for a file of that
// name, so the replace question is asked of the file that will be written.
class FileDialog : public QFileDialog {
public:
    // saveFilter: the save dialog's types; empty for an open dialog.
    FileDialog(QWidget* parent, const QString& title, QString saveFilter)
        : QFileDialog(parent, title)
        , m_filter(std::move(saveFilter)) {}

    void accept() override {
        const QStringList files = selectedFiles();
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A folder is left alone because accepting it opens that folder in the dialog. Several
        // files, or a dialog without Qt's own name field, also go through unchanged.
        if (edit && files.size() == 1 && !QFileInfo(files.constFirst()).isDir()) {
            // indexOf gives -1 for an unknown filter, so chosen becomes 0 and the name stays. In
            // an open dialog m_filter is empty, which likewise leaves no type to add.
            const int chosen = static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1;
            const QString named = withChosenType(files.constFirst(), m_filter, chosen);
            // Only ever a suffix is added, so the typed text takes it as it stands.
            if (named != files.constFirst())
                edit->setText(edit->text() + named.mid(files.constFirst().size()));
        }
        // Must come after the text is changed: the base class reads the field again and asks about
        // replacing the file with that name.
        QFileDialog::accept();
    }

private:
    QString m_filter;
};

// A scripted common dialog: the queued value, or nothing when cancelled or unscripted.
std::optional<QVariant> scripted(DialogScript* s, ShownDialog box) {
    std::optional<QVariant> result;
    // Cancelled, missing and unfitting entries all give no value, so callers treat a script
    // failure as a cancelled dialog.
    if (auto e = s->take(box); e && !e->cancelled) result = e->value;
    box.answer = result.value_or(QVariant());
    s->record(box);
    return result;
}

// A common dialog that answers with OK or Cancel.
ShownDialog okCancelBox(DialogKind kind, const QString& title, const QString& text,
                        const QString& defaultText, const QString& ok = QStringLiteral("OK")) {
    ShownDialog box;
    box.kind = kind;
    box.title = title;
    box.text = text;
    box.defaultText = defaultText;
    box.buttons = {ok, QStringLiteral("Cancel")};
    box.defaultButton = 0;
    return box;
}

// The folder a save went to last is kept for the user, for every program's save dialogs alike.
const QString kFileDialogs = QStringLiteral("File Dialogs");
const QString kLastSaveFolder = QStringLiteral("LastSaveFolder");

QString fileDialogSettings() {
    return profile::resolvePath(QStringLiteral("corvane.ini"));
}

void keepSaveFolder(const QString& saved) {
    profile::WritePrivateProfileString(kFileDialogs, kLastSaveFolder, QFileInfo(saved).absolutePath(),
                                       fileDialogSettings());
}

// The folder the user saved in last (from any program), while it is there, else the documents folder.
QString saveFolder() {
    QString kept;
    profile::GetPrivateProfileString(kFileDialogs, kLastSaveFolder, QString(), &kept, 4096,
                                     fileDialogSettings());
    if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
    return documentsFolder();
}

// A save dialog given no folder proposes the one the user saved in last, else the user's
// documents: not the folder the program happens to run in, nor the home folder.
FileDialogOptions withStartFolder(DialogKind kind, FileDialogOptions o) {
    if (kind != DialogKind::SaveFile || !o.initDir.isEmpty() || QFileInfo(o.fileName).isAbsolute()) return o;
    o.initDir = saveFolder();
    return o;
}

QString runFileDialog(DialogKind kind, const FileDialogOptions& options) {
    const FileDialogOptions o = withStartFolder(kind, options);
    ShownDialog box =
        okCancelBox(kind, o.title, o.initDir, o.fileName,
                    kind == DialogKind::SaveFile ? QStringLiteral("Save") : QStringLiteral("Open"));
    box.filter = o.filter;
    if (DialogScript* s = DialogScript::current()) return scripted(s, box).value_or(QVariant()).toString();
    refuseHeadless(box);
    FileDialog dlg(parentWindow(), o.title, kind == DialogKind::SaveFile ? o.filter : QString());
    dlg.setAcceptMode(kind == DialogKind::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(kind == DialogKind::SaveFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilters(o.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(filters.value(std::clamp(o.filterIndex, 1, int(filters.size())) - 1));
    }
    if (!o.initDir.isEmpty()) dlg.setDirectory(o.initDir);
    if (!o.fileName.isEmpty()) dlg.selectFile(o.fileName);
    // Room for the detail view's name, size, type and date columns, each as wide as its
    // texts: the name takes what is left, sizes and dates are never cut.
    dlg.resize(dlg.size().expandedTo(QSize(860, 520)));
    if (auto* details = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const BoxUp up(dlg.parentWidget());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    const QString chosen = dlg.selectedFiles().constFirst();
    if (kind == DialogKind::SaveFile) keepSaveFolder(chosen);
    return chosen;
}

} // namespace

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A new account has none yet: made, as the desktop makes it, rather than saving in the home.
    if (documents.isEmpty() || !QDir().mkpath(documents)) return QDir::homePath();
    return documents;
}

bool openDocument(const QString& path) {
    ShownDialog box;
    box.kind = DialogKind::OpenDocument;
    box.text = path;
    // An opener entry carries whether the desktop took the document. A missing or unfitting entry
    // counts as not handled.
    if (DialogScript* s = DialogScript::current()) {
        bool handled = false;
        if (auto e = s->take(box)) handled = e->value.toBool();
        box.answer = handled;
        s->record(box);
        return handled;
    }
    // fromLocalFile escapes characters with a meaning in a URL, so a file name containing # or %
    // still opens.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString openFileDialog(const FileDialogOptions& options) {
    return runFileDialog(DialogKind::OpenFile, options);
}
QString saveFileDialog(const FileDialogOptions& options) {
    return runFileDialog(DialogKind::SaveFile, options);
}

QString folderDialog(const QString& title, const QString& initDir) {
    const ShownDialog box = okCancelBox(DialogKind::Folder, title, initDir, {});
    if (DialogScript* s = DialogScript::current()) return scripted(s, box).value_or(QVariant()).toString();
    refuseHeadless(box);
    const BoxUp up(parentWindow());
    return QFileDialog::getExistingDirectory(parentWindow(), title, initDir);
}

std::optional<QColor> colourDialog(const QColor& initial, const QString& title) {
    const ShownDialog box = okCancelBox(DialogKind::Colour, title, {}, initial.name());
    if (DialogScript* s = DialogScript::current()) {
        if (auto v = scripted(s, box)) return v->value<QColor>();
        return std::nullopt;
    }
    refuseHeadless(box);
    const BoxUp up(parentWindow());
    const QColor c = QColorDialog::getColor(initial, parentWindow(), title);
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QFont> fontDialog(const QFont& initial, const QString& title) {
    const ShownDialog box = okCancelBox(DialogKind::Font, title, {}, initial.toString());
    if (DialogScript* s = DialogScript::current()) {
        if (auto v = scripted(s, box)) return v->value<QFont>();
        return std::nullopt;
    }
    refuseHeadless(box);
    bool ok = false;
    const BoxUp up(parentWindow());
    const QFont f = QFontDialog::getFont(&ok, initial, parentWindow(), title);
    if (!ok) return std::nullopt;
    return f;
}

int printerOrientation(const QPrinter& printer) {
    // The same numbers, 1 for portrait and 2 for landscape, are used in a scripted PrintChoice.
    return printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

bool printDialog(QPrinter& printer, const QString& title, const PrintDialogOptions& options) {
    const QString accept = options.acceptCaption.isEmpty() ? QStringLiteral("Print") : options.acceptCaption;
    ShownDialog box = okCancelBox(DialogKind::Print, title, {}, printer.printerName(), accept);
    box.copies = printer.copyCount();
    box.orientation = printerOrientation(printer);
    box.printToFile = !options.hidePrintToFile;
    box.selection = !options.hideSelection;
    if (DialogScript* s = DialogScript::current()) {
        const auto v = scripted(s, box);
        if (!v) return false;
        const QVariantList c = v->toList();
        const QString name = c.value(0).toString();
        if (name == kPdfFilePrinter) {
            // The PDF file output, as the dialog offers it: the file is asked when printing.
            printer.setPrinterName(QString());
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString());
        } else if (!name.isEmpty()) {
            printer.setPrinterName(name);
        }
        printer.setCopyCount(std::max(1, c.value(1).toInt()));
        printer.setCollateCopies(c.value(2).toBool());
        if (c.value(3).toInt() > 0 || c.value(4).toInt() > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.value(3).toInt(), c.value(4).toInt());
        }
        if (const int o = c.value(5).toInt(); o == 1 || o == 2)
            printer.setPageOrientation(o == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        return true;
    }
    refuseHeadless(box);
    QPrintDialog dlg(&printer, parentWindow());
    if (!title.isEmpty()) dlg.setWindowTitle(title);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, !options.hidePrintToFile);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, !options.hideSelection);
    if (!options.acceptCaption.isEmpty())
        if (auto* buttons = dlg.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(options.acceptCaption);
    const BoxUp up(dlg.parentWidget());
    return dlg.exec() == QDialog::Accepted;
}

} // namespace forms
