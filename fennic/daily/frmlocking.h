#pragma once
// Daily Record Locking: locks or unlocks every daily row of a range of days in one step.

#include <QWidget>

class QPushButton;
class QRadioButton;

namespace forms {
class DatePicker;
}

namespace fennic {

class frmLocking : public QWidget {
public:
    explicit frmLocking(QWidget* parent = nullptr);

    forms::DatePicker* ssDateStart = nullptr;
    forms::DatePicker* ssDateEnd = nullptr;
    QRadioButton* optLock = nullptr;   // optLocking(0)
    QRadioButton* optUnlock = nullptr; // optLocking(1)
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOk_Click();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Registers the windows of the daily records with the window manager.
void RegisterDailyWindows();

} // namespace fennic
