/*
 * Turns the print commands into a PrintRun and hands it to the report makers. Each command first
 * takes a snapshot of the window in front. Print, Print Preview and the toolbar button pass it
 * through ready, which may save the form, while PDF Export makes its own test and saves nothing.
 * build then picks the report by the window's type. The last PDF path is the one thing kept here
 * between calls.
 */
#include "rusko/print/commands.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/report/report.h"
#include "rusko/print/reports.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPrinter>

namespace rusko {

namespace {

// The window in front and its type: an ICS editor's, a shell window's, or none.
struct Front {
    IcsFormEditor* editor = nullptr;
    ShellWindow* shell = nullptr;
    QString type;
};

// An editor is tried before a shell window, so at most one of the two pointers is set.
Front front() {
    Front f;
    mdiMain* main = MainForm();
    QMdiSubWindow* frame = main ? main->activeFrame() : nullptr;
    QWidget* w = frame ? frame->widget() : nullptr;
    if ((f.editor = EditorOf(w))) {
        f.type = f.editor->typeKey();
    } else if ((f.shell = ShellWindowOf(w))) {
        f.type = f.shell->typeKey();
    }
    return f;
}

bool isFormType(const QString& type) {
    return FormTypeOf(type) != nullptr;
}
// A type unknown to FormTypeOf counts as landscape, like the 220. build also uses this test to
// choose between CreateReport and Create220, so a change here moves both the paper and the report
// maker.
bool isPortrait(const QString& type) {
    return isFormType(type) && BaseType(type) != QLatin1String("220");
}

// The guard and the save step of Print and Print Preview: false when nothing is to be built.
bool ready(const Front& f, const QString& refusal) {
    if (!f.editor && !(f.shell && f.type == QLatin1String("Master"))) {
        forms::msgBox(refusal, forms::Buttons::OK);
        return false;
    }
    // A changed form is saved first; when SaveForm returns false, nothing is built.
    if (f.editor && f.editor->bFormChanged && !SaveForm()) return false;
    return true;
}

QString incidentName() {
    mdiMain* main = MainForm();
    return main && main->incidentBox() ? main->incidentBox()->currentText() : QString();
}

// Builds the report of the window in front.
void build(const Front& f, const PrintRun& run) {
    forms::Hourglass wait;
    if (f.editor && isPortrait(f.type))
        CreateReport(*f.editor, run);
    else if (f.editor)
        Create220(*f.editor, run);
    else if (f.shell && f.type == QLatin1String("Master")) {
        // The grid is looked up by its object name, so a renamed control ends in error 730 instead
        // of a report.
        if (auto* grid = f.shell->window()->findChild<forms::Grid*>(QStringLiteral("tdbMasterFreq")))
            CreateMasterFrequency(*grid, incidentName(), run);
        else
            ShowPrintError(730, QStringLiteral("Control 'tdbMasterFreq' not found"));
    }
}

} // namespace

QString& gPDFFile() {
    static QString file;
    return file;
}

void mnuPrint_Click() {
    const Front f = front();
    if (!ready(f, QStringLiteral("Please select a form to print."))) return;
    auto printer = report::defaultPrinter();
    if (!printer) {
        ShowPrintError(482, QStringLiteral("No printer is installed"));
        return;
    }
    // Set before the dialog, so that it opens with one copy and the window's own orientation; what
    // is chosen there is read back into the run below.
    printer->setCopyCount(1);
    printer->setPageOrientation(isPortrait(f.type) ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (!forms::printDialog(*printer, QStringLiteral("Print"), forms::PrintDialogOptions{true, true})) return;
    PrintRun run;
    run.action = QStringLiteral("Print");
    run.copies = printer->copyCount();
    run.orientation = forms::printerOrientation(*printer);
    // Borrowed: the printer belongs to this function and lives until build has returned.
    run.printer = printer.get();
    build(f, run);
}

void mnuPrintPreview_Click() {
    const Front f = front();
    if (!ready(f, QStringLiteral("Please select a form to preview."))) return;
    PrintRun run;
    run.action = QStringLiteral("Preview");
    run.orientation = isPortrait(f.type) ? 1 : 2;
    build(f, run);
}

void PrintFromToolbar() {
    const Front f = front();
    if (!ready(f, QStringLiteral("Please select a form to print."))) return;
    PrintRun run;
    run.action = QStringLiteral("Print");
    run.orientation = isPortrait(f.type) ? 1 : 2;
    build(f, run);
}

void mnuPDFExport_Click() {
    const Front f = front();
    // Only the forms have a PDF: the list and the templates are refused before any dialog.
    if (!f.editor) {
        forms::msgBox(QStringLiteral("Please open a form to export."), forms::Buttons::OK);
        return;
    }
    forms::FileDialogOptions options;
    options.title = QStringLiteral("PDF Export");
    options.filter = QStringLiteral("PDF|*.pdf");
    options.fileName = gPDFFile();
    QString file;
    {
        forms::Hourglass wait;
        file = forms::saveFileDialog(options);
    }
    if (file.isEmpty()) return;
    // Kept before the build, so the path is proposed again even if the report fails; a cancelled
    // dialog leaves the earlier path.
    gPDFFile() = file;
    PrintRun run;
    run.action = QStringLiteral("Export");
    run.orientation = isPortrait(f.type) ? 1 : 2;
    run.pdfFile = file;
    build(f, run);
}

void InstallPrinting() {
    Services().print = &mnuPrint_Click;
    Services().printPreview = &mnuPrintPreview_Click;
    Services().printFromToolbar = &PrintFromToolbar;
    Services().pdfExport = &mnuPDFExport_Click;
}

} // namespace rusko
