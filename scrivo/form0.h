#pragma once
// The report menu "Dalvo Reports ": the incident, two switches and the twelve reports; Select
// opens a report's parameter window or previews the two reports that take none. Closing it
// ends the viewer.

#include "platform/forms/useraction.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace scrivo {

class Form0 : public QWidget {
    Q_OBJECT
public:
    explicit Form0(QWidget* parent = nullptr);

    // The report number of menu item 1 to 12.
    static int ReportOfItem(int item);

    QCheckBox* chkTimingTest;
    QCheckBox* chkMgAs1;
    QLabel* lblIncidents;
    forms::DataCombo* dbcIncidents;
    forms::DataControl* adoIncidents;
    QRadioButton* Option[12];
    QPushButton* cmdSelect;
    QLabel* lblVer;
    QLabel* lblDataPath;

    void ClearIncident();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void incidentChosen();
    void manageAllClicked();
    void select();

    forms::ActionGuard m_guard;
};

// Shows the menu (one at a time) and registers it for report number 0.
void RegisterMenu();

} // namespace scrivo
