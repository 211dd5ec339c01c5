#pragma once
// The about box, the help window on scanning and the under-construction box, each modal over
// the main window.

#include <QDialog>
#include <QRect>

class QLabel;

namespace tovan {

// Where a window of this size opens centred over the main window; never above or left of 0.
QRect CentredOver(const QRect& main, const QSize& own);
// Moves a window to the middle of another (the main window, when null): top and left never
// above or left of 0.
void CentreOver(QWidget* window, const QWidget* over = nullptr);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QLabel* lbl_tovanrev = nullptr;
    QLabel* lbl_corvanerev = nullptr;
    QLabel* lbl_dbrev = nullptr;
};

class frmScanning : public QDialog {
    Q_OBJECT
public:
    explicit frmScanning(QWidget* parent = nullptr);
};

class frmNoGo : public QDialog {
    Q_OBJECT
public:
    explicit frmNoGo(QWidget* parent = nullptr);
};

// "5.1.0" as the about box shows it: 5.01.00.
QString ProgramVersionText(const QString& release);

void ShowAbout();
void ShowScanningHelp();
void ShowUnderConstruction();

} // namespace tovan
