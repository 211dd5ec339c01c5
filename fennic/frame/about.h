#pragma once
// The About box, the program's one current printer with its copies, the Printer Selection
// dialog and File > Print Setup.

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace fennic {

// The About box, modeless; answers it.
QDialog* ShowAbout(QWidget* parent);
// "System Information Is Unavailable At This Time" when no tool could be started.
void StartSysInfo();

// The current printer: the system's default until a choice is made.
QString CurrentPrinterName();
int CurrentPrinterCopies();
void SetCurrentPrinter(const QString& name, int copies);
// A printer for the current printer's device with its copies; null when none is installed.
std::unique_ptr<QPrinter> OpenCurrentPrinter();
// Sends report printing to the current printer.
void UseCurrentPrinterForReports();

// The Printer Selection dialog's results, for the whole run.
extern QString SelectedPrinter;
extern qint16 PrintCopies;
extern bool PrinterCancelled;
// Forgets every choice (tests).
void ResetPrinters();

class frmPrinters : public QDialog {
    Q_OBJECT
public:
    explicit frmPrinters(QWidget* parent = nullptr);
    QComboBox* cboPrinter = nullptr;
    QLineEdit* txtCopies = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblNone = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ok();
    void cancel();
};

// File > Print Setup: the platform's print dialog on the current printer.
void PrintSetup();

} // namespace fennic
