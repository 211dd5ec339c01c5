#include "rusko/store/saveform.h"

#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/richtext.h"
#include "platform/forms/widgets.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/kindfilters.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"
#include "rusko/store/formstore.h"
#include "rusko/store/templates.h"
#include "rusko/store/writer.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace rusko {

namespace {

template <typename T> const T& need(const std::optional<T>& content, const QString& type) {
    if (!content)
        throw StoreError(QStringLiteral("The window holds no ICS ") + type + QStringLiteral(" form."));
    return *content;
}

SaveContext contextOf(const IcsFormEditor& editor) {
    const ProgramState& s = State();
    SaveContext c;
    c.incidentID = s.gCurIncidentID;
    c.shiftID = s.gShiftID;
    if (const QComboBox* period = editor.cboOpPeriod(); period && period->currentIndex() >= 0)
        c.shiftID = period->currentData().toInt();
    c.timePrepared = s.gTimePrepared;
    return c;
}

// What a committed save gives the windows.
struct Outcome {
    qint32 formID = 0;
    bool inserted = false;
    QString caption, partnerCaption;
};

// A shift deleted meanwhile must not be left with a form on it: the delete locks the shift
// before it looks for forms, so the save holds it the same way until it commits.
void holdShift(Writer& w, qint32 shiftID) {
    if (shiftID <= 0) return;
    if (!w.firstRow(QStringLiteral("SELECT ShiftID FROM Shift WHERE ShiftID = ? FOR SHARE"), {shiftID}))
        throw StoreError(QStringLiteral("Its operational period no longer exists in the database."));
}

Outcome store(Writer& w, IcsFormEditor& editor, IcsFormEditor* partner) {
    const QString type = editor.typeKey();
    const SaveContext c = contextOf(editor);
    holdShift(w, c.shiftID);
    const qint32 id = editor.formID();
    Outcome out;
    out.formID = id;
    const auto run = [&](auto insert, auto update, const auto& content) {
        if (IsUnsavedFormID(id)) {
            out.formID = insert(w, c, content);
            out.inserted = true;
        } else {
            update(w, c, id, content);
        }
        out.caption = DraftCaption(type, content.header);
    };
    if (type == QLatin1String("202"))
        run(Insert202, Update202, need(editor.content202(), type));
    else if (type == QLatin1String("203"))
        run(Insert203, Update203, need(editor.content203(), type));
    else if (type == QLatin1String("204"))
        run(Insert204, Update204, need(editor.content204(), type));
    else if (type == QLatin1String("205"))
        run(Insert205, Update205, need(editor.content205(), type));
    else if (type == QLatin1String("206"))
        run(Insert206, Update206, need(editor.content206(), type));
    else if (BaseType(type) == QLatin1String("220")) {
        // Page 1 first, then page 2 under the FormID page 1 has now.
        IcsFormEditor* page1 = type == QLatin1String("220") ? &editor : partner;
        IcsFormEditor* page2 = type == QLatin1String("220") ? partner : &editor;
        if (!page1) throw StoreError(QStringLiteral("Page 1 of the form is not open."));
        const std::optional<Ics220Page1Content> page1Content = page1->content220Page1();
        const Ics220Page1Content& one = need(page1Content, QStringLiteral("220"));
        const SaveContext c1 = contextOf(*page1);
        if (c1.shiftID != c.shiftID) holdShift(w, c1.shiftID);
        if (id >= kNew220Base || id == 0) {
            out.formID = Insert220(w, c1, one);
            out.inserted = true;
        } else {
            Update220Page1(w, c1, id, one);
        }
        const QString caption1 = DraftCaption(QStringLiteral("220"), one.header, 1);
        QString caption2;
        if (page2) {
            const std::optional<Ics220Page2Content> page2Content = page2->content220Page2();
            const Ics220Page2Content& two = need(page2Content, QStringLiteral("220"));
            Update220Page2(w, out.formID, two);
            caption2 = DraftCaption(QStringLiteral("220"), two.header, 2);
        }
        out.caption = page1 == &editor ? caption1 : caption2;
        out.partnerCaption = page1 == &editor ? caption2 : caption1;
    } else {
        throw StoreError(QStringLiteral("Forms of type ") + type + QStringLiteral(" are not stored here."));
    }
    return out;
}

void markSaved(IcsFormEditor& editor, IcsFormEditor* partner, const Outcome& out) {
    const FormType* type = FormTypeOf(editor.typeKey());
    const QString key = type->letter + QString::number(out.formID);
    ProgramState& s = State();
    editor.bFormChanged = false;
    if (QWidget* w = editor.window()) w->setWindowTitle(out.caption);
    if (partner) {
        partner->bFormChanged = false;
        if (QWidget* w = partner->window()) w->setWindowTitle(out.partnerCaption);
    }
    if (!out.inserted) return;
    editor.setFormKey(key);
    if (partner) partner->setFormKey(key);
    s.gFormID = out.formID;
    s.gFormKey = key;
    // The open-form entry is page 1's.
    IcsFormEditor* registered = partner && editor.typeKey() == QLatin1String("220B") ? partner : &editor;
    s.gOpenForms.insert(key, registered->window());
    if (mdiMain* main = MainForm())
        if (QAction* close = main->menuItem(QStringLiteral("mnuClose"))) close->setEnabled(true);
}

void showRefusal(const QString& what, const QString& reason) {
    forms::setHourglass(false);
    forms::msgBox(what + QStringLiteral("\n") + reason, forms::Buttons::OK, forms::Icon::Exclamation);
}

// The tree rebuilt after a save, with the saved form's node selected (none for empty).
void afterSave(const QString& key) {
    mdiMain* main = MainForm();
    if (!main) return;
    main->RefreshTreeView();
    if (!key.isEmpty() && key != QLatin1String("L0")) main->tree()->selectNode(key);
    if (QAction* close = main->menuItem(QStringLiteral("mnuClose"))) close->setEnabled(true);
    main->vsbVertical()->setValue(0);
}

} // namespace

bool SaveTemplate(ShellWindow& window) {
    const bool is203 = window.typeKey() == QLatin1String("203Template");
    forms::Hourglass wait;
    if (!is203) {
        auto* t = dynamic_cast<frm204Template*>(&window);
        if (!t || !t->designatorText().contains(QStringLiteral("ResourceName"))) {
            forms::setHourglass(false);
            forms::msgBox(QStringLiteral("You need to have Resource Name in the template in order to Save"));
            Load204KindFilters();
            return false;
        }
    }
    QString reason;
    bool stored = false;
    try {
        Writer w(State().gDbConnection);
        ado::Transaction tx(w.connection());
        if (!tx.ok()) throw StoreError(w.connection()->Errors().Description());
        if (is203) {
            auto* t = dynamic_cast<frm203Template*>(&window);
            if (!t) throw StoreError(QStringLiteral("The window is no ICS 203 template."));
            Save203Template(w, t->content());
        } else {
            Save204Template(w, dynamic_cast<frm204Template*>(&window)->content());
        }
        if (!tx.commit()) throw StoreError(w.connection()->Errors().Description());
        stored = true;
    } catch (const StoreError& e) {
        reason = e.reason();
    } catch (const std::exception& e) {
        reason = QString::fromStdString(e.what());
    }
    if (is203)
        Load203KindFilters();
    else
        Load204KindFilters();
    if (!stored) {
        showRefusal(QStringLiteral("The template was not saved."), reason);
        return false;
    }
    if (auto* t = dynamic_cast<TemplateWindow*>(&window)) t->markSaved();
    afterSave(QString());
    return true;
}

bool StoreEditor(IcsFormEditor& editor, QString* reason) {
    IcsFormEditor* partner = PartnerPage(&editor);
    try {
        Writer w(State().gDbConnection);
        ado::Transaction tx(w.connection());
        if (!tx.ok()) throw StoreError(w.connection()->Errors().Description());
        const Outcome out = store(w, editor, partner);
        if (!tx.commit()) throw StoreError(w.connection()->Errors().Description());
        markSaved(editor, partner, out);
        return true;
    } catch (const StoreError& e) {
        if (reason) *reason = e.reason();
        return false;
    } catch (const std::exception& e) {
        if (reason) *reason = QString::fromStdString(e.what());
        return false;
    }
}

bool StoreActiveForm() {
    mdiMain* main = MainForm();
    if (!main) return false;
    QMdiSubWindow* sub = main->area()->activeSubWindow();
    if (!sub || sub->isHidden()) return false;
    if (ShellWindow* w = ShellWindowOf(sub->widget())) {
        const QString type = w->typeKey();
        if (type == QLatin1String("203Template") || type == QLatin1String("204Template"))
            return SaveTemplate(*w);
        return false;
    }
    IcsFormEditor* editor = EditorOf(sub->widget());
    return editor && StoreForm(*editor);
}

bool StoreForm(IcsFormEditor& editor) {
    if (editor.isFinal()) return false;
    if (!ValidateTimePrepared(editor.rtfTimeP())) return false;
    if (!ValidateFormDate(editor.rtfDateP(), QString(editor.strDateP))) return false;
    if (!ValidateFormDate(editor.rtfOpDate(), QString(editor.strOpDate))) return false;
    IcsFormEditor* partner = PartnerPage(&editor);
    if (!editor.bFormChanged && !(partner && partner->bFormChanged)) return true;
    forms::Hourglass wait;
    QString reason;
    if (!StoreEditor(editor, &reason)) {
        showRefusal(QStringLiteral("The form was not saved."), reason);
        return false;
    }
    afterSave(editor.formKey());
    return true;
}

void RegisterStoreForms() {
    Services().saveForm = [](IcsFormEditor* editor) {
        return editor ? StoreForm(*editor) : StoreActiveForm();
    };
    RegisterTemplateForms();
}

} // namespace rusko
