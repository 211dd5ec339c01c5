#pragma once
// The Add New Incident dialog: a number and a name, stored as a new incident that becomes
// the current one.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rusko {

class frmNewIncident : public QDialog {
    Q_OBJECT
public:
    explicit frmNewIncident(QWidget* parent = nullptr);
    QLineEdit* txtNumber = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdEnter = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Stores the incident once every editor has closed, makes it current and closes the
    // dialog. An empty name, an editor that stays open or a refused insert stores nothing and
    // keeps the dialog with its fields.
    void cmdEnter_Click();
};

} // namespace rusko
