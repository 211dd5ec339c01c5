/*
 * Keeps the table of ICS form types and lets the shell find, create, save and close form editors
 * through their interface alone. Factories and services sit in function-local statics that other
 * code fills at run time; until then, creating windows gives an empty list and saving gives false.
 * Open editors are not tracked: a query walks the main window's child forms and keeps the live
 * ones. The two pages of an ICS 220 find each other through a window property or, without one, by
 * key and time text, and closing one closes the other.
 */
#include "rusko/shell/editor.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/mainwindow.h"

#include <QComboBox>
#include <QMap>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace rusko {

// Built on the first call and kept until the program ends, so the pointers FormTypeOf hands out
// into it stay valid.
const QList<FormType>& FormTypes() {
    static const QList<FormType> types = {
        {QStringLiteral("202"), QLatin1Char('J'), QStringLiteral("ICS202"), {}, QStringLiteral("ICS202")},
        {QStringLiteral("203"),
         QLatin1Char('K'),
         QStringLiteral("ICS203"),
         {QStringLiteral("203_Assignments")},
         QStringLiteral("ICS203")},
        // The radio rows go with the form as its resource rows do.
        {QStringLiteral("204"),
         QLatin1Char('L'),
         QStringLiteral("ICS204"),
         {QStringLiteral("204_Resources"), QStringLiteral("204_Com")},
         QStringLiteral("ICS204")},
        {QStringLiteral("205"),
         QLatin1Char('M'),
         QStringLiteral("ICS205"),
         {QStringLiteral("205_Channels")},
         QStringLiteral("ICS205")},
        {QStringLiteral("206"),
         QLatin1Char('N'),
         QStringLiteral("ICS206"),
         {QStringLiteral("206_Medical")},
         QStringLiteral("ICS206")},
        {QStringLiteral("220"),
         QLatin1Char('O'),
         QStringLiteral("ICS220"),
         {QStringLiteral("220_Helicopters"), QStringLiteral("220_PersFreq"), QStringLiteral("220_Task")},
         QStringLiteral("ICS220")},
    };
    return types;
}

QString BaseType(const QString& type) {
    return type == QLatin1String("220B") ? QStringLiteral("220") : type;
}

const FormType* FormTypeOf(const QString& type) {
    const QString base = BaseType(type);
    for (const FormType& t : FormTypes())
        if (t.type == base) return &t;
    return nullptr;
}

// The letter is skipped unchecked: "J12" gives 12, while "J", an empty key or a number too large
// for 32 bits gives 0, the same value a new form has.
qint32 FormIDOfKey(const QString& key) {
    bool ok = false;
    const qint32 id = key.mid(1).toInt(&ok);
    return ok ? id : 0;
}

RichText RichOf(const forms::RichTextBox* box) {
    return box ? RichText{box->text(), box->textRTF()} : RichText{};
}

// A control the editor lacks (null) leaves its part of the header empty, so this works for editors
// without a period box or incident name.
FormHeader HeaderOf(const IcsFormEditor& editor, const forms::RichTextBox* incidentName) {
    FormHeader h;
    h.incidentName = RichOf(incidentName);
    h.datePrepared = RichOf(editor.rtfDateP());
    h.timePrepared = RichOf(editor.rtfTimeP());
    h.opDate = RichOf(editor.rtfOpDate());
    h.page = RichOf(editor.rtfPg());
    h.numPages = RichOf(editor.rtfNumPg());
    if (const QComboBox* period = editor.cboOpPeriod()) h.opPeriod = period->currentText();
    return h;
}

IcsFormEditor::~IcsFormEditor() = default;

// Asks the editor's own window, not the application, so it still names the last focused control
// while another window is active.
QWidget* IcsFormEditor::activeControl() const {
    QWidget* w = const_cast<IcsFormEditor*>(this)->window();
    return w ? w->focusWidget() : nullptr;
}

ShellWindow::~ShellWindow() = default;

// IcsFormEditor is no QObject, so qobject_cast cannot reach it; the dynamic_cast crosses from the
// widget to its other base and gives null for other windows.
IcsFormEditor* EditorOf(QWidget* window) {
    return dynamic_cast<IcsFormEditor*>(window);
}

ShellWindow* ShellWindowOf(QWidget* window) {
    return dynamic_cast<ShellWindow*>(window);
}

QMdiSubWindow* LiveFrame(QWidget* window) {
    auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    // A minimised window is not hidden.
    return frame && !frame->isHidden() ? frame : nullptr;
}

QList<IcsFormEditor*> OpenEditors() {
    QList<IcsFormEditor*> editors;
    mdiMain* main = MainForm();
    if (!main) return editors;
    for (QWidget* form : forms::childForms(main->area()))
        if (IcsFormEditor* e = EditorOf(form); e && LiveFrame(form)) editors << e;
    return editors;
}

// Any count but two is ignored, so a form with a single window never gets the property. The
// QPointer turns null when the partner is destroyed, but the property itself stays valid, which is
// how PartnerPage tells a closed partner from pages that were never linked.
void LinkPages(const QList<QWidget*>& pages) {
    if (pages.size() != 2) return;
    pages[0]->setProperty("partnerPage", QVariant::fromValue(QPointer<QWidget>(pages[1])));
    pages[1]->setProperty("partnerPage", QVariant::fromValue(QPointer<QWidget>(pages[0])));
}

IcsFormEditor* PartnerPage(IcsFormEditor* page) {
    if (!page || BaseType(page->typeKey()) != QLatin1String("220")) return nullptr;
    const QString key = page->formKey();
    // The page opened with it, while it is open under the same key.
    if (const QWidget* w = page->window(); w && w->property("partnerPage").isValid()) {
        const QPointer<QWidget> linked = w->property("partnerPage").value<QPointer<QWidget>>();
        // A non-null pointer is not enough: a closed window lingers hidden until deleted, hence
        // the check against OpenEditors.
        IcsFormEditor* other = linked ? EditorOf(linked) : nullptr;
        // A page whose partner has closed has none: another open pair of the form is not it.
        return other && other->formKey() == key && OpenEditors().contains(other) ? other : nullptr;
    }
    // Unlinked pages are matched by text: with key "O7" on both, a page timed 0800 does not pair
    // with one timed 0900. A missing time box counts as empty text.
    const QString time = page->rtfTimeP() ? page->rtfTimeP()->text() : QString();
    for (IcsFormEditor* other : OpenEditors()) {
        if (other == page || other->typeKey() == page->typeKey()) continue;
        if (BaseType(other->typeKey()) != QLatin1String("220")) continue;
        if (other->formKey() != key) continue;
        if ((other->rtfTimeP() ? other->rtfTimeP()->text() : QString()) != time) continue;
        return other;
    }
    return nullptr;
}

namespace {

QMap<QString, EditorFactory>& editors() {
    static QMap<QString, EditorFactory> factories;
    return factories;
}

} // namespace

// A second registration for a key replaces the first. Lookups turn "220B" into "220", so the
// factory for both pages must be registered under "220".
void RegisterEditor(const QString& type, EditorFactory factory) {
    editors().insert(type, std::move(factory));
}

void UnregisterEditor(const QString& type) {
    editors().remove(type);
}

bool IsEditorRegistered(const QString& type) {
    return editors().contains(BaseType(type));
}

QList<QWidget*> CreateEditorWindows(const QString& type) {
    const auto it = editors().constFind(BaseType(type));
    // Calling an empty std::function would throw, so an empty factory is treated like a missing
    // one.
    if (it == editors().constEnd() || !*it) return {};
    return (*it)();
}

FormServices& Services() {
    static FormServices services;
    return services;
}

bool SaveForm(IcsFormEditor* editor) {
    return Services().saveForm ? Services().saveForm(editor) : false;
}

bool EditorMayClose(IcsFormEditor& editor) {
    // Taken before the prompt, because a save may clear the mark and the partner step below still
    // needs to know whether this page was changed.
    const bool changed = editor.bFormChanged;
    if (changed) {
        const FormType* type = FormTypeOf(editor.typeKey());
        const QString name = type ? type->prompt : editor.typeKey();
        const auto save = [&editor] {
            try {
                return SaveForm(&editor);
            } catch (const std::exception& e) {
                // The editor stays with its typing, and the user hears why it did not close.
                forms::tellFailureOnce(
                    [&] { forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical); });
                // An exception counts as a failed save, so it does not escape into the close
                // handling.
                return false;
            }
        };
        if (!forms::mayCloseAsking(
                QStringLiteral("Do you want to save form ") + name + QStringLiteral(" before closing?"),
                forms::Icon::None, {}, save, LiveFrame(editor.window()) ? editor.window() : nullptr))
            return false;
    }
    // Shared by nested calls to stop the pages closing each other endlessly: page 1 enters itself
    // and closes page 2; if that close comes back here, page 2 finds page 1 listed, skips this
    // block and returns true.
    static QList<IcsFormEditor*> closing;
    IcsFormEditor* partner = PartnerPage(&editor);
    if (partner && !closing.contains(partner)) {
        closing << &editor;
        // The answer given for this page stands for both, so the partner closes without a second
        // prompt.
        if (changed) partner->bFormChanged = false;
        // The partner asks for itself when only it was changed; it closes after this page.
        QPointer<QWidget> other = partner->window();
        // Cleared before the partner closes, so another close request for this page does not ask
        // again.
        editor.bFormChanged = false;
        if (other) {
            QWidget* frame = other->parentWidget();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
                sub->close();
            else
                other->close();
        }
        // A leftover entry would make a later close skip the partner, even for a new editor that
        // happened to get the same address.
        closing.removeAll(&editor);
    }
    return true;
}

} // namespace rusko
