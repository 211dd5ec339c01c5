#include "rusko/shell/formatting.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/forms/widgets.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <optional>

namespace rusko {

namespace {

// Rich-text fields are the controls named "rtf...".
forms::RichTextBox* richField(QWidget* control) {
    if (!control || !control->objectName().startsWith(QLatin1String("rtf"))) return nullptr;
    return qobject_cast<forms::RichTextBox*>(control);
}

template <typename Get, typename Set, typename FontGet, typename FontSet>
void toggle(QWidget* control, Get get, Set set, FontGet fontGet, FontSet fontSet) {
    if (!control) return;
    if (forms::RichTextBox* box = richField(control)) {
        // A partly formatted selection reads as not set and becomes wholly set.
        (box->*set)(!(box->*get)().value_or(false));
        return;
    }
    QFont f = control->font();
    (f.*fontSet)(!(f.*fontGet)());
    control->setFont(f);
}

forms::RichTextBox* focusedBox() {
    return qobject_cast<forms::RichTextBox*>(QApplication::focusWidget());
}

QWidget* activeControl(mdiMain& window) {
    if (IcsFormEditor* e = window.activeEditor()) return e->activeControl();
    // The 204 template's titles are rich text too.
    QWidget* form = forms::activeChild(window.area());
    return form && ShellWindowOf(form) ? form->focusWidget() : nullptr;
}

} // namespace

void ToggleBold(QWidget* control) {
    toggle(control, &forms::RichTextBox::selBold, &forms::RichTextBox::setSelBold, &QFont::bold,
           &QFont::setBold);
}

void ToggleItalic(QWidget* control) {
    toggle(control, &forms::RichTextBox::selItalic, &forms::RichTextBox::setSelItalic, &QFont::italic,
           &QFont::setItalic);
}

void ToggleUnderline(QWidget* control) {
    toggle(control, &forms::RichTextBox::selUnderline, &forms::RichTextBox::setSelUnderline,
           &QFont::underline, &QFont::setUnderline);
}

void ChooseFont(QWidget* control) {
    // The dialog keeps what it last showed for attributes a mixed selection cannot give.
    static QFont last = QApplication::font();
    QFont shown = last;
    forms::RichTextBox* box = richField(control);
    if (box) {
        if (auto name = box->selFontName()) shown.setFamilies({*name});
        if (auto bold = box->selBold()) shown.setBold(*bold);
        if (auto italic = box->selItalic()) shown.setItalic(*italic);
        if (auto size = box->selFontSize()) shown.setPointSizeF(*size);
    } else if (control) {
        const QFont f = control->font();
        shown.setFamilies(f.families().isEmpty() ? QStringList{f.family()} : f.families());
        shown.setBold(f.bold());
        shown.setItalic(f.italic());
        if (f.pointSizeF() > 0) shown.setPointSizeF(f.pointSizeF());
    }
    const std::optional<QFont> chosen = forms::fontDialog(shown);
    if (chosen) {
        last = *chosen;
        if (box) {
            box->setSelFontName(chosen->family());
            box->setSelBold(chosen->bold());
            box->setSelItalic(chosen->italic());
            if (chosen->pointSizeF() > 0) box->setSelFontSize(chosen->pointSizeF());
        } else if (control) {
            QFont f = control->font();
            f.setFamily(chosen->family());
            f.setBold(chosen->bold());
            f.setItalic(chosen->italic());
            if (chosen->pointSizeF() > 0) f.setPointSizeF(chosen->pointSizeF());
            control->setFont(f);
        }
    }
    if (control) control->setFocus();
}

void CutText() {
    QApplication::clipboard()->clear();
    if (forms::RichTextBox* box = focusedBox()) box->cutText();
}

void CopyText() {
    QApplication::clipboard()->clear();
    if (forms::RichTextBox* box = focusedBox()) box->copyText();
}

void PasteText() {
    if (forms::RichTextBox* box = focusedBox()) box->pasteText();
}

ClipboardItems ClipboardItemsNow() {
    ClipboardItems items;
    if (focusedBox()) {
        items.cut = items.copy = true;
        items.paste = !QApplication::clipboard()->text().isEmpty();
    }
    return items;
}

void InstallFormattingCommands(mdiMain& window) {
    const auto on = [&](const char* name, auto handler) {
        if (QAction* a = window.menuItem(QLatin1String(name)))
            QObject::connect(a, &QAction::triggered, &window, [&window, handler] { handler(window); });
    };
    on("mnuFont", [](mdiMain& w) { ChooseFont(activeControl(w)); });
    on("mnuUnderline", [](mdiMain& w) { ToggleUnderline(activeControl(w)); });
    for (const char* name : {"mnuCut", "mnuCt"})
        on(name, [](mdiMain&) { CutText(); });
    for (const char* name : {"mnuCpy", "mnuCp"})
        on(name, [](mdiMain&) { CopyText(); });
    for (const char* name : {"mnuPaste", "mnuPst"})
        on(name, [](mdiMain&) { PasteText(); });
    QObject::connect(window.toolbar(), &forms::Toolbar::buttonClick, &window,
                     [&window](int, const QString& key) {
                         if (key == QLatin1String("bold")) ToggleBold(activeControl(window));
                         if (key == QLatin1String("italic")) ToggleItalic(activeControl(window));
                     });

    const auto enable = [&window](const char* cut, const char* copy, const char* paste) {
        const ClipboardItems items = ClipboardItemsNow();
        for (auto [name, on] : {std::pair{cut, items.cut}, {copy, items.copy}, {paste, items.paste}})
            if (QAction* a = window.menuItem(QLatin1String(name))) a->setEnabled(on);
    };
    if (auto* edit = window.findChild<QMenu*>(QStringLiteral("mnuEdit")))
        QObject::connect(edit, &QMenu::aboutToShow, &window, [enable] {
            // A final form keeps the items as the toolbar state left them: off.
            if (State().gFormFinal) return;
            enable("mnuCut", "mnuCpy", "mnuPaste");
        });
    if (auto* popup = window.findChild<QMenu*>(QStringLiteral("mnuPopup")))
        QObject::connect(popup, &QMenu::aboutToShow, &window,
                         [enable] { enable("mnuCt", "mnuCp", "mnuPst"); });
}

} // namespace rusko
