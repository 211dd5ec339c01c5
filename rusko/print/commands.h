#pragma once
// Print, Print Preview, the toolbar's print button and PDF Export of the main window, on the
// window in front: an ICS form, both pages of an ICS 220, or the master frequency list.

#include <QString>

namespace rusko {

// File > Print: the printer dialog, then the report on the printer chosen.
void mnuPrint_Click();
// File > Print Preview and the toolbar's preview button.
void mnuPrintPreview_Click();
// The toolbar's print button: the default printer, no dialog.
void PrintFromToolbar();
// File > PDF Export: a save dialog, then the form as it stands (not saved first).
void mnuPDFExport_Click();

// The file the PDF Export dialog proposes next: the last chosen since the start.
QString& gPDFFile();

// Puts the four commands behind the main window's menu and toolbar.
void InstallPrinting();

} // namespace rusko
