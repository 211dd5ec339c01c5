#include "tovan/entry/register.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/useraction.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entryparts.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tovan {

namespace {

// Runs a step of the user's in the entry window, shown for it. A window the step opened, whose
// presets could not be read, does not stand blank: it opens at the next step that shows it.
void RunInEntryWindow(const std::function<void()>& step) {
    const bool shown = gEntryForm && gEntryForm->isVisible();
    ShowEntryForm();
    if (gEntryForm->runHandler(step) || shown) return;
    frmDataEntry* f = gEntryForm;
    gEntryForm.clear();
    f->hide();
    f->deleteLater();
}

// A scanned record fills the window for a new resource; what it holds is written by the save.
void FillFormFromScan(const ScannedRecord& record) {
    frmDataEntry* f = gEntryForm;
    // A stored resource with unsaved changes is not overwritten without asking.
    if (f && f->isVisible() && !f->txt_resourceid->text().isEmpty() && f->changes.bFormChanged &&
        forms::msgBox(QStringLiteral("Do you want to save the changes you made?"), forms::Buttons::YesNo,
                      forms::Icon::Question, ProgramTitle()) == forms::Answer::Yes) {
        if (!RequiredItemsForSave(f)) {
            forms::msgBox(QStringLiteral("In order to save, required items must be completed."),
                          forms::Buttons::OK, forms::Icon::None, ProgramTitle());
            return;
        }
        if (!SaveResource(gEntryMode)) return;
    }
    ShowEntryForm();
    f = gEntryForm;
    if (!(gEntryMode == QLatin1String("add") && f->windowTitle() == QLatin1String("Add Resource")))
        AddResource(false);
    f->DropHeldScan();
    for (const auto& [name, value] : record.controls) {
        if (value.isEmpty()) continue;
        if (auto* combo = f->findChild<forms::DataCombo*>(name))
            combo->setText(value);
        else if (auto* box = f->findChild<QLineEdit*>(name))
            box->setText(value);
    }
    QStringList unknown;
    for (const auto& [code, trainee] : record.qualifications) {
        // A kind that could not be looked up is no unknown kind: the failure ends the scan.
        auto rs = entryRows(QStringLiteral("SELECT KindCode FROM L_Kind WHERE KindCode = ?"), {code});
        if (!rs->Eof())
            f->heldQuals.emplace_back(code, trainee);
        else
            unknown << code;
    }
    if (!unknown.isEmpty())
        forms::msgBox(QStringLiteral("The scanned qualification(s) ") + unknown.join(QStringLiteral(", ")) +
                          QStringLiteral(" are not kind codes and were left out."),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    AddScannedPerson(record.ssn);
    SetEntryControlState(f);
}

} // namespace

void RegisterEntry() {
    FrameHooks& h = Hooks();
    // Opening the window is a part of the user's action: a read that fails is told once and
    // leaves the window as the action found it.
    h.EditResource = [](qint32 id) { LoadEntryForm()->runHandler([id] { EditResource(id); }); };
    h.AddResource = [](int flag) { RunInEntryWindow([flag] { AddResource(flag != 0); }); };
    // A demob that could not read its resource leaves no demob mode behind (the next Edit hid
    // Previous and Next and offered "D" for the roster's people).
    h.DemobResource = [] { LoadEntryForm()->runHandler([] { DemobResource(); }); };
    h.DeleteRecords = [] { DeleteRecords(); };
    h.ShowIncidents = [] { ShowIncidents(); };
    h.ShowIncidentsModal = [] { ShowIncidentsModal(); };
    h.ShowGroups = [] { ShowGroups(); };
    h.ShowIndexLists = [] { ShowIndexLists(); };
    h.SelectEntryForm = [] { SelectEntryForm(); };
    h.UnloadEntryForms = [] { return UnloadEntryForms(); };
    h.EntryFormVisible = [] { return gEntryForm && gEntryForm->isVisible() && !gEntrySelecting; };
    h.SetDefaultAccountingCode = [] { SetDefaultAccountingCode(); };
    // A card scanned is a step of the user's of its own, as a press is, though no press began it:
    // a link lost under it is told once, and the window is put back as the scan found it.
    h.FillFormFromScan = [](const ScannedRecord& record) {
        forms::beginAction();
        RunInEntryWindow([&record] { FillFormFromScan(record); });
    };
}

} // namespace tovan
