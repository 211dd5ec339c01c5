#pragma once
// The debits window: commissary purchases and other debits of one person (tab 0). The main
// window opens it by key; its toolbar and File/Refresh call the public slots by name.

#include "dalvo/posting/business.h"
#include "dalvo/posting/debits.h"

#include <QVariantList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QLabel;
class QTabWidget;

namespace forms {
class DataCombo;
class DataControl;
class Grid;
} // namespace forms

namespace dalvo {

class frmDeductions : public QWidget {
    Q_OBJECT
public:
    explicit frmDeductions(QWidget* parent = nullptr);

    // Last row check: true when the row is in error.
    bool rowInError() const { return mbool_IsError; }
    bool CheckPersonDebitRow();
    void ShowPersonTotal();
    bool CheckContractorDebitRow();
    void ShowContractorTotal();
    // Narrows the resource list to the chosen contractor and contract type.
    void fRebindEquipment();

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh();
    void tbSave();
    void tbDelete();
    void tbFormClose();
    void tbLogDump();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int debitRows() const;
    bool checkDebitRow(forms::Grid* grid, QString (*rowError)(const QVariant&, const QVariant&));
    void bindTab(int tab);
    // False, said by the data control, when the debits could not be read.
    bool RebindDebitGrid();
    void personChosen();
    void accountChosen();
    void debitCellCheck(int column, QVariant& newValue, const QVariant& oldValue, bool& cancel,
                        bool contractor);
    bool openDebits(const BoundStatement& statement, forms::Grid* grid);
    QString shownTotalText() const;
    void beforeRowWrite(bool& cancel);
    void gridMessage(int message);
    void enterInGrid(forms::Grid* grid, int tabColumn, void (frmDeductions::*showTotal)());
    void buildContractorTab();
    void bindContractorTab();
    void typeChosen(int type);
    void resourceChosen();
    // False, told, when the resource's debits or its last invoiced day could not be read.
    bool RebindContractorGrid();
    void beforeContractorRowWrite(bool& cancel);
    void contractorGridMessage(int message);
    void setContractorGridUsable(bool usable);
    // Reopens the list's rows ordered by the field of the heading clicked, keeping the choice.
    void sortList(forms::DataCombo* combo, int column);
    void setAccount(int tab, qint32 accountingID);

    QCheckBox* CkKeyPadEnterTab;
    QTabWidget* TabDebits;
    QWidget* elPersDebit;
    QWidget* elContDebit;
    forms::DataCombo* dbcPersReqNum;
    forms::Grid* dbgPersDebits;
    forms::DataCombo* dbcAcct0;
    QLabel* lblIStatus;
    QLabel* lblPersHoursWarning;
    QLabel* lbTotal;
    QRadioButton* optType[3];
    forms::DataCombo* dbcContractors0;
    forms::DataCombo* dbcContractors1;
    forms::Grid* dbgContDebits;
    forms::DataCombo* dbcAcct1;
    QLabel* lbContTotal;
    QPlainTextEdit* txtInstructions;
    forms::DataControl* AdoSelect1;
    forms::DataControl* AdoSelect2;
    forms::DataControl* AdoAdjustments;

    QVariantList m_listParams; // the values of AdoSelect1's statement
    // The account and dates of this window's own choices, per tab: other windows change the
    // globals (which are still set) while this one stays open.
    qint32 m_accountingID[2] = {-1, -1};
    QString m_hireDate, m_lastInvoiceDate;
    bool mbool_IsError = false;
    bool vReturn = false;
    std::optional<clsBusiness> m_business;
};

// Adds the debits window to the form registry.
void RegisterDebitForms();

} // namespace dalvo
