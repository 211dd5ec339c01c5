// The import's steps: showing each, moving on, restarting, loading the file, and saving a step.

#include "keystead/import/frmimport.h"
#include "keystead/import/importparts.h"

namespace keystead {

using forms::XArray;
using namespace importparts;

// Ticks a step off: shows its check mark and strikes its caption through. The index must be 0 to
// 4, the size of imgCheck. ShowStep passes 0 to 3, the same four that ResetSteps turns back.
void frmImport::setDone(int index) {
    imgCheck[index]->show();
    QFont f = lblSteps[index]->font();
    f.setStrikeOut(true);
    lblSteps[index]->setFont(f);
}

// Redraws labels, buttons and instructions from ImportStep alone, so a loader must have set
// ImportStep before this runs. A short import has three labels (incident, Add Resources, Import
// Complete), one that matches resources has six. For Validate Matches 2, labels 0 to 2 are struck
// through, and of the match and move buttons only Unmatch is enabled.
void frmImport::ShowStep() {
    static const char* const design[] = {"Validate Incident",  "Previous Matches",   "Validate Matches 1",
                                         "Validate Matches 2", "Manually Match/Add", "Import Complete"};
    const QString& s = ImportStep;
    auto show = [&](int i, const QString& caption) {
        lblSteps[i]->setText(caption);
        lblSteps[i]->show();
    };
    // The caption is set only while label 0 is hidden, as it is after ResetSteps. Coming from an
    // incident step it is already shown, so it still reads Add Incident, for example, now struck
    // through.
    auto firstLabel = [&] {
        if (lblSteps[0]->isHidden()) show(0, QStringLiteral("Matched Incident"));
        setDone(0);
    };
    // With captions false the labels keep their texts: the Previous Matches step, which comes
    // before in the chain of cmdNext_Click, has set them.
    auto laterSteps = [&](bool captions) {
        for (int i = 3; i < 6; ++i) {
            if (captions) lblSteps[i]->setText(QString::fromLatin1(design[i]));
            lblSteps[i]->show();
        }
    };
    const QString complete = QStringLiteral("Import Complete");
    // Next, Match, Unmatch, the four moves.
    int next = -1;
    // These start as false and each branch turns on what its step allows, so a button not named in
    // a branch ends up disabled. The incident steps leave next at -1, which keeps the Next button
    // as it is, because there it depends on the incident ID that UpdateNextButton looks for.
    bool match = false, unmatch = false, moves = false;
    if (s == QLatin1String("Add Incident")) {
        show(0, s);
        show(1, QStringLiteral("Add Resources"));
        show(2, complete);
        moves = true;
    } else if (s == QLatin1String("Match/Add Incident")) {
        show(0, s);
        show(1, QStringLiteral("Resource Processing"));
        show(2, complete);
        match = unmatch = moves = true;
    } else if (s == QLatin1String("Add Resources")) {
        firstLabel();
        show(1, s);
        show(2, complete);
        next = 1;
        moves = true;
    } else if (s == QLatin1String("Previous Matches")) {
        firstLabel();
        show(1, s);
        show(2, QStringLiteral("Validate Matches 1"));
        laterSteps(true);
        next = 1;
        unmatch = true;
    } else if (s == QLatin1String("Validate Matches 1") || s == QLatin1String("Validate Matches 2") ||
               s == QLatin1String("Manually Match/Add")) {
        firstLabel();
        show(1, QStringLiteral("Previous Matches"));
        setDone(1);
        show(2, QStringLiteral("Validate Matches 1"));
        laterSteps(false);
        next = 1;
        unmatch = true;
        if (s != QLatin1String("Validate Matches 1")) {
            setDone(2);
            if (s == QLatin1String("Manually Match/Add")) {
                setDone(3);
                match = moves = true;
            }
        }
    } else {
        // Import Complete ends here, so the window stays as ResetSteps left it when cmdNext_Click
        // calls this after FinishImport.
        return;
    }
    if (next >= 0) cmdNext->setEnabled(true);
    cmdMatch->setEnabled(match);
    cmdUnmatch->setEnabled(unmatch);
    for (QPushButton* b : {cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll})
        b->setEnabled(moves);
    // Set on the first step of either resource path; the later steps keep these captions until
    // ResetSteps shortens them.
    if (s == QLatin1String("Add Resources") || s == QLatin1String("Previous Matches")) {
        lblSendraGrid->setText(QStringLiteral("Sendra Resources"));
        lblCorvaneGrid->setText(QStringLiteral("Corvane Resources"));
    }
    lblInstructions->setText(instructions(s));
    cmdRestart->setEnabled(true);
    StatusBar->panel(2)->setText(QStringLiteral("Current Step: ") + s);
}

// Lets an incident step go on only when some Corvane row carries the outside incident's ID. The
// stored rows are searched first, then the current grid row, whose change may not have reached the
// array yet. A cell in which idOf finds no number never equals SendraIncID.
void frmImport::UpdateNextButton() {
    cmdNext->setEnabled(false);
    for (int r = 0; r < local.rowCount(); ++r)
        if (idOf(local.value(r, 0)) == SendraIncID) cmdNext->setEnabled(true);
    const int row = grdCorvane->row();
    if (row < 0 || row >= grdCorvane->rowCount()) return;
    // As shown: a pending change, or the text still being typed into the id cell.
    QString shown = text(grdCorvane->cellValue(row, 0));
    // The editor's text counts only when the current column is the ID column and the focused line
    // edit lies inside this grid; otherwise typing in a field such as the file name could enable
    // Next.
    if (grdCorvane->col() == 0)
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor && grdCorvane->isAncestorOf(editor))
            shown = editor->text();
    if (!shown.trimmed().isEmpty() && idOf(shown) == SendraIncID) cmdNext->setEnabled(true);
}

// Puts the window back to its state without an import. It hides the staging date panel and
// disables Load and the step buttons, so a caller that goes on to a step must show and enable its
// parts afterwards.
void frmImport::ResetSteps() {
    for (QLabel* l : lblSteps)
        l->hide();
    // One pass serves two numberings: step i goes from 0 to 3, while the incident labels use 1 to
    // 4, hence i + 1.
    for (int i = 0; i < 4; ++i) {
        imgCheck[i]->hide();
        QFont f = lblSteps[i]->font();
        f.setStrikeOut(false);
        lblSteps[i]->setFont(f);
        lblSendraIncident[i + 1]->clear();
        lblCorvaneIncident[i + 1]->clear();
    }
    lblSendraGrid->setText(QStringLiteral("Sendra"));
    lblCorvaneGrid->setText(QStringLiteral("Corvane"));
    lblInstructions->clear();
    StatusBar->panel(1)->hide();
    StatusBar->panel(2)->clear();
    lblImportDate->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    for (QPushButton* b :
         {cmdNext, cmdRestart, cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll, cmdLoad, cmdMatch, cmdUnmatch})
        b->setEnabled(false);
    EmptyLocalGrid();
    EmptyOutsideGrid();
    // Cleared: the next step lays the grids out from their two blank columns again.
    for (forms::Grid* g : {grdSendra, grdCorvane}) {
        // A pending edit is dropped before its column is removed.
        g->cancelUpdate();
        g->removeColumns();
        g->addColumn(QString());
        g->addColumn(QString());
    }
    outside.clear();
    local.clear();
    redisplay(grdSendra);
    redisplay(grdCorvane);
}

// Picks the path after an incident was matched or added: an incident without resources has nothing
// to match, so all goes through Add Resources; otherwise the matching steps begin. When the count
// fails, no step is loaded and ImportStep stays, so cmdNext_Click shows the incident step again.
void frmImport::ChooseResourceStep() {
    QVariant count;
    if (!scalar(QStringLiteral("SELECT COUNT(*) FROM Resources WHERE IncidentID = ?"), {TargetIncidentID},
                &count))
        return;
    if (count.toLongLong() != 0)
        LoadPreviousMatchesStep();
    else
        LoadAddResourcesStep();
}

// Empties both staging tables in one transaction, then clears the window. On failure it returns
// with ImportStep unchanged, and the current step stays on screen.
void frmImport::FinishImport() {
    {
        // The inner block ends the transaction object's life before the message box, which waits
        // for the user.
        ado::Transaction tx(ImportConnection);
        if (!tx.ok() || !ImportConnection->Execute(QStringLiteral("DELETE FROM ImportIncident")) ||
            !ImportConnection->Execute(QStringLiteral("DELETE FROM ImportResources")) || !tx.commit()) {
            failed(ImportConnection->Errors().Description());
            return;
        }
    }
    ImportStep = QStringLiteral("Import Complete");
    ResetSteps();
    txtFileName->clear();
    forms::msgBox(QStringLiteral("The import process is complete."));
}

// Saves the current step, then loads the one that follows it. A failed save stops here with the
// grids untouched by any loader. ShowStep runs last because it reads the ImportStep that the
// loader has set.
void frmImport::cmdNext_Click() {
    if (!SaveStep()) return;
    const QString s = ImportStep;
    if (s == QLatin1String("Add Incident"))
        LoadAddResourcesStep();
    else if (s == QLatin1String("Match/Add Incident"))
        ChooseResourceStep();
    else if (s == QLatin1String("Add Resources") || s == QLatin1String("Manually Match/Add"))
        FinishImport();
    else if (s == QLatin1String("Previous Matches"))
        LoadValidateMatches1Step();
    else if (s == QLatin1String("Validate Matches 1"))
        LoadValidateMatches2Step();
    else if (s == QLatin1String("Validate Matches 2"))
        LoadManualMatchStep();
    else
        return;
    ShowStep();
}

// Loads the current step again, without saving its grid first. Earlier steps are not undone, since
// SaveStep has already committed them.
void frmImport::cmdRestart_Click() {
    const QString s = ImportStep;
    if (s == QLatin1String("Add Incident") || s == QLatin1String("Match/Add Incident")) {
        grdCorvane->cancelUpdate();
        LoadOutsideIncident();
        LoadIncidentStep();
        // Asks ImportStep again instead of relying on s, because the loaders run in between and
        // the ID check fits only an incident step.
        if (isIncidentStep()) UpdateNextButton();
    } else if (s == QLatin1String("Add Resources")) {
        LoadAddResourcesStep();
    } else if (s == QLatin1String("Previous Matches")) {
        LoadPreviousMatchesStep();
    } else if (s == QLatin1String("Validate Matches 1")) {
        LoadValidateMatches1Step();
    } else if (s == QLatin1String("Validate Matches 2")) {
        LoadValidateMatches2Step();
    } else if (s == QLatin1String("Manually Match/Add")) {
        LoadManualMatchStep();
    }
}

void frmImport::cmdBrowse_Click() {
    forms::FileDialogOptions o;
    o.title = QStringLiteral("Browse for Exisiting Sendra Import File");
    // absolutePath drops the last part of the path: /data/suite/db gives /data/suite. With a slash
    // at the end it would drop only the slash.
    o.filter = QStringLiteral("Sendra Import Files|*.txt");
    // The suite's data folder: the parent of the database folder.
    o.initDir = QFileInfo(server::databaseFolder()).absolutePath();
    // The window takes no input while the file dialog is open. Cancelling gives an empty path and
    // keeps the file name already entered.
    setEnabled(false);
    const QString path = forms::openFileDialog(o);
    setEnabled(true);
    if (!path.isEmpty()) txtFileName->setText(path);
}

// Reads the file, stages it on a separate connection, then opens the incident step. The window is
// reset only after staging has succeeded, so a bad file or a failed load leaves the step on screen
// in place.
void frmImport::cmdLoad_Click() {
    import::ExportFile file;
    QString message;
    if (!import::ReadExportFile(txtFileName->text().trimmed(), &file, &message)) {
        forms::msgBox(message);
        StatusBar->panel(2)->clear();
        return;
    }
    forms::Hourglass hourglass;
    StatusBar->panel(2)->setText(QStringLiteral("Loading Data.  Please wait."));
    // The load runs on a connection of its own under the console's login.
    const Session& s = session();
    auto bulk = ado::Connection::create();
    // An empty error means success further down. A staging failure that brings no text therefore
    // gets a general one, or it would pass as a finished load.
    QString error;
    if (!bulk->Open(
            corvane::connectionText({s.SessionLogin, s.SessionPassword}, s.SessionServer, ImportDatabase)))
        error =
            OpenFailureText(QStringLiteral("The import file was not loaded"), bulk->Errors(), ImportDatabase);
    else if (!import::StageExport(bulk, file, &error) && error.isEmpty())
        error = QStringLiteral("The import file could not be loaded.");
    bulk->Close();
    if (!error.isEmpty()) {
        forms::msgBox(error, forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Import Error"));
        StatusBar->panel(2)->clear();
        return;
    }
    // A filled first incident label means an earlier import is on display. The reset must come
    // before the loaders and before panel 1 is shown, as it clears the labels and hides that
    // panel.
    if (!lblSendraIncident[1]->text().isEmpty()) ResetSteps();
    StatusBar->panel(1)->show();
    LoadOutsideIncident();
    LoadIncidentStep();
    ShowStep();
}

// Writes the Corvane rows flagged A as inserts and those flagged E as updates; other rows are
// skipped. An empty grid counts as saved, so Next moves on. The first failure shows its message
// and returns false before the commit.
bool frmImport::SaveStep() {
    if (grdCorvane->rowCount() == 0) return true;
    forms::Hourglass hourglass;
    // Comes before the loop because the loop reads the local array, not the grid.
    grdCorvane->update();
    const bool incident = isIncidentStep();
    // Both columns are counted from the end of the array, so they fit either kind of step: with 8
    // columns the key is column 5 and the flag column 7.
    const int flagCol = flagColumn(), keyCol = localKeyColumn();
    // The incident key is held here until the commit has succeeded, so a failed save leaves
    // TargetIncidentID as it was.
    qint32 target = TargetIncidentID;
    QStringList labels;
    ado::Transaction tx(ImportConnection);
    auto dbFailed = [&] {
        failed(ImportConnection->Errors().Description());
        return false;
    };
    if (!tx.ok()) return dbFailed();
    // A cell without a number becomes a null parameter, so the import link is stored as NULL, not
    // 0.
    auto id = [](const QVariant& cell) -> QVariant {
        const auto n = idOf(cell);
        return n ? QVariant(*n) : QVariant();
    };
    try {
        for (int r = 0; r < local.rowCount(); ++r) {
            // Apostrophes are taken out of the text cells of every incident row, flagged or not,
            // and the array itself is changed: O'Neil becomes ONeil. Resource rows keep theirs.
            if (incident)
                for (int c = 0; c < local.columnCount(); ++c)
                    if (local.value(r, c).userType() == QMetaType::QString)
                        local.setValue(r, c, local.value(r, c).toString().remove(QLatin1Char('\'')));
            const QString flag = text(local.value(r, flagCol));
            if (flag != QLatin1String("A") && flag != QLatin1String("E")) continue;
            const bool added = flag == QLatin1String("A");
            if (incident) {
                // Incident cells go as they are; an empty start date is no date.
                auto cell = [&](int c) { return local.value(r, c); };
                QVariant start;
                if (!dateParam(cell(4), &start)) {
                    failed(QStringLiteral("The start date '%1' is not a date.").arg(text(cell(4))));
                    return false;
                }
                if (added) {
                    // The new key also becomes the target, which the resource steps later use as
                    // the IncidentID of added resources.
                    target = corvane::GetNextNumber(ImportConnection, QStringLiteral("INCIDENTS"),
                                                    QStringLiteral("INCIDENTID"), corvane::kNarrowFieldName);
                    if (!ImportConnection->Execute(
                            QStringLiteral(
                                "INSERT INTO Incidents (IncidentID, IncidentNumber, IncidentName, "
                                "IncidentLocation, "
                                "EndDate, ParentIncident, IncidentState, AdminName, AdminAddr1, AdminAddr2, "
                                "AdminCity, AdminState, AdminZip, StartDate, ImportIncID) VALUES (?, ?, ?, "
                                "NULL, "
                                "NULL, 0, ?, NULL, NULL, NULL, NULL, NULL, NULL, ?, ?)"),
                            {target, cell(2), cell(1), cell(3), start, id(cell(0))}))
                        return dbFailed();
                } else {
                    // An edited row keeps its existing key, and that incident becomes the target.
                    // If several rows are flagged, the last one decides both target and labels.
                    target = cell(keyCol).toInt();
                    if (!ImportConnection->Execute(
                            QStringLiteral(
                                "UPDATE Incidents SET ImportIncID = ?, IncidentName = ?, "
                                "IncidentNumber = ?, IncidentState = ?, StartDate = ? WHERE IncidentID = ?"),
                            {id(cell(0)), cell(1), cell(2), cell(3), start, target}))
                        return dbFailed();
                }
                labels = {text(cell(1)), text(cell(2)), text(cell(3)), text(cell(4))};
                continue;
            }
            // Resource cells are trimmed.
            auto cell = [&](int c) -> QVariant {
                const QVariant v = local.value(r, c);
                return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
            };
            QVariant mob;
            // Checked before either statement, so a bad date in one row stops the save of all
            // rows, and the message names the row by its request number.
            if (!dateParam(cell(8), &mob)) {
                failed(QStringLiteral("The mobilization date '%1' of %2 is not a date.")
                           .arg(text(cell(8)), text(cell(1))));
                return false;
            }
            if (added) {
                const qint32 key =
                    corvane::GetNextNumber(ImportConnection, QStringLiteral("RESOURCES"),
                                           QStringLiteral("RESOURCEID"), corvane::kNarrowFieldName);
                // The parameters follow the column list, not the grid: the request number is cell
                // 1 but comes after the kind code in cell 5. Cell 6 is not stored. CatID is
                // written only here; the update of an edited row leaves it alone.
                if (!ImportConnection->Execute(
                        QStringLiteral(
                            "INSERT INTO Resources (IncidentID, ResourceID, Name, AgencyCode, HomeUnitCode, "
                            "KindCode, "
                            "Status, Configuration, RequestNumber, Jetport, MobDate, ParentID, Collection, "
                            "ContractedResource, Withdrawn, GovtSuppliesYN, ImportResID, CatID) VALUES (?, "
                            "?, ?, ?, "
                            "?, ?, 'F', 'S', ?, ?, ?, 0, 0, 0, 0, 0, ?, ?)"),
                        {TargetIncidentID, key, cell(2), cell(3), cell(4), cell(5), cell(1), cell(7), mob,
                         id(cell(0)), cell(9)}))
                    return dbFailed();
            } else if (!ImportConnection->Execute(
                           QStringLiteral(
                               "UPDATE Resources SET ImportResID = ?, Name = ?, AgencyCode = ?, "
                               "RequestNumber = ?, HomeUnitCode = ?, KindCode = ?, Jetport = ?, MobDate = ? "
                               "WHERE ResourceID = ?"),
                           {id(cell(0)), cell(2), cell(3), cell(1), cell(4), cell(5), cell(7), mob,
                            local.value(r, keyCol).toInt()})) {
                return dbFailed();
            }
        }
    } catch (const vb::Error& e) {
        // A vb::Error thrown in the loop ends the save like a failed statement: message shown,
        // nothing committed.
        failed(e.description());
        return false;
    }
    if (!tx.commit()) return dbFailed();
    if (incident) {
        TargetIncidentID = target;
        // Stays empty when no incident row was flagged, and the labels then keep their texts.
        // Otherwise name, number, state and start date go to labels 1 to 4.
        if (!labels.isEmpty())
            for (int i = 1; i <= 4; ++i)
                lblCorvaneIncident[i]->setText(QLatin1Char(' ') + labels[i - 1]);
    }
    return true;
}

} // namespace keystead
