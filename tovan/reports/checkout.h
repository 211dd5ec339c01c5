#pragma once
// The check-out form (ICS-221) printed for the selected resources, its customisation dialog
// frm_checkout, and the print of the table view.

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace report {
class Report;
}

namespace tovan {

class frmCheckout : public QDialog {
    Q_OBJECT
public:
    explicit frmCheckout(QWidget* parent = nullptr);
    std::array<QCheckBox*, 9> Check1{};
    std::array<QLineEdit*, 2> txt_checkout_title{};
    std::array<QPushButton*, 2> Command1{};
    void Form_Load();
    // 0 OK: saves into memory and the defaults rows; 1 Cancel.
    void Command1_Click(int index);
};

// Shows frm_checkout modeless, centred over the window that opened it (else the main window).
frmCheckout* ShowCheckoutForm(QWidget* opener = nullptr);

// The check-out formulas: checkbox, checkout_title1, checkout_title2 set from the settings in
// memory; other formula fields keep their text.
void SetCheckoutFormulas(report::Report& report);

// The resource ids of the table view's selected rows, in selection order.
QList<qint32> SelectedResourceIds();
void PrintCheckoutForm();

// The table print's title and statement from the window's state; false when a column name is
// not a plain name.
struct TablePrint {
    QString title;
    QString sql;
    QVariantList values;
};
bool BuildTablePrint(bool resourceGrid, const QString& recordSource, const QVariantList& values,
                     const QString& selectorName, const QString& selectorNumber, TablePrint* out);
void PrintTableView();

} // namespace tovan
