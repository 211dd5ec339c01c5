#pragma once
// Repository files, shrinking a database and its statistics.

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace keystead {

class clsDbUtils;

class frmRepository : public QDialog {
    Q_OBJECT
public:
    explicit frmRepository(QWidget* parent = nullptr);
    ~frmRepository() override;
    void SelectSourceDatabase(const QString& path);
    void cmdSelect_Click();
    void cmdOK_Click();

    QRadioButton* optIncident;
    QRadioButton* optComplex;
    QListWidget* lstIncidents;
    QLineEdit* txtSource;
    QTreeWidget* lvStatus;
    QStringList IncidentNumbers;

private:
    void FillIncidentList(const QString& database);
    void ShowConnections();
    std::unique_ptr<clsDbUtils> m_utils;
};

// The shrink dialog's percentages: from the free share (rounded, half to even) down to 0;
// the row chosen is the first, or "5" when the first is above 5.
struct ShrinkChoices {
    QStringList rows;
    int chosen = -1;
};
ShrinkChoices ShrinkPercentages(double allocatedMb, double freeMb);
// The share to keep as the shrink takes it: below 1 is -1.
int ShrinkKeep(int chosen);

class frmShrink : public QDialog {
    Q_OBJECT
public:
    explicit frmShrink(QWidget* parent = nullptr);
    void showSizes();
    void cmdOK_Click();
    QComboBox* cboDatabases;
    QLabel* lblSpaceAllocated;
    QLabel* lblSpaceFree;
    QListWidget* lstPercent;
};

class frmUpdateStats : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateStats(QWidget* parent = nullptr);
    void cmdOK_Click();
    QComboBox* cboDatabases;
};

} // namespace keystead
