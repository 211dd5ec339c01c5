#pragma once
// The printed forms: a report laid out in code from the editor in front, printed, previewed or
// written to a PDF file. Each build step that fails is shown ("number description") and the
// build goes on; only the last step, the output, ends it on an error.

#include "platform/report/runtime.h"

#include <optional>

#include <QPointer>
#include <QString>

class QPrinter;
class QWidget;

namespace forms {
class Grid;
}

namespace report {
class ViewerWindow;
}

namespace rusko {

class IcsFormEditor;

// What a build does with its report. "Print" prints on the printer given, else on the default
// printer; "Preview" shows the preview window; "Export" writes pdfFile. Any other action
// builds and does nothing.
struct PrintRun {
    QString action;
    qint32 copies = 1;
    int orientation = 1; // 1 portrait, 2 landscape: the printer's, the layout stays
    QPrinter* printer = nullptr;
    QString pdfFile;
};

// The report of a form 202 to 206 as the editor shows it.
report::RuntimeLayout PortraitLayout(IcsFormEditor& editor);
void CreateReport(IcsFormEditor& editor, const PrintRun& run);

// Both pages of an ICS 220, page 1 on top and page 2 one landscape page lower; with the other
// page not open, the open page at its own place.
report::RuntimeLayout Layout220(IcsFormEditor& page);
void Create220(IcsFormEditor& page, const PrintRun& run);

// The master frequency list as its grid shows it; refused (the two lines, no report) when
// wider than 14505 twips. The grid's first visible column comes back, and its first row is current.
std::optional<report::RuntimeLayout> MasterFrequencyLayout(forms::Grid& grid, const QString& incidentName);
void CreateMasterFrequency(forms::Grid& grid, const QString& incidentName, const PrintRun& run);

// Prints, shows or writes a layout as the run says. Preview windows stay open on their own.
void Deliver(report::RuntimeLayout layout, const PrintRun& run, const QRect& previewTwips,
             int layoutOrientation);

// The preview windows open now, the newest last.
QList<QPointer<report::ViewerWindow>> PreviewWindows();

// The print sequence of a preview's Print button: the printer dialog (copies 1, the layout's
// own orientation, no print-to-file, no selection), then the report on screen in the chosen
// orientation and copies on the chosen printer. Cancel does nothing; an error is shown.
void PrintFromPreview(const report::RuntimeLayout& layout, int layoutOrientation);

// Shows an error of a print step.
void ShowPrintError(int number, const QString& description);

} // namespace rusko
