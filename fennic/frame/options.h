#pragma once
// The Options window: the grid colour scheme on a sample grid, removing remembered log-ins, and
// the accrual export's settings.

#include "platform/forms/rowsource.h"

#include <QDateTime>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace forms {
class DataControl;
class Grid;
} // namespace forms

namespace fennic {

struct LoginRow {
    bool marked = false;
    QString server, catalog, lastConnect;
    int number = 0;
};
// LOGIN1..LOGINn of the settings, a missing section as an empty row, most recent first (rows
// whose LASTCONNECT is no date last). n above 32767 counts as 32767.
std::vector<LoginRow> ReadLoginList(int* count = nullptr);
// The number of remembered log-ins the settings give, within 0..32767.
int LoginCount();
// Removes LOGIN1..LOGINcount and writes the unmarked rows back as LOGIN1.. in list order.
void WriteLoginList(const std::vector<LoginRow>& rows, int count);

class frmOptions : public QWidget {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    QTabBar* tbsOptions = nullptr;
    QWidget* picOpt[4] = {};
    forms::Grid* TDBGrid1 = nullptr;
    forms::DataControl* dtaOption = nullptr;
    QComboBox* cboItem = nullptr;
    QLabel* lblColor = nullptr;
    forms::Grid* tdbGridLogin = nullptr;
    QCheckBox* chkObligationExport = nullptr;
    QCheckBox* chkCreateRaw = nullptr;
    QLineEdit* txtEncryptorPath = nullptr;
    QLineEdit* txtEncryptorCommands = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    static const QStringList& ColorItems();
    QColor GetCurrentColor(const QString& item) const;
    void SetCurrentColor(const QString& item, const QColor& color);
    void GetGridColors();
    void ChooseColor();
    void Apply();
    void Ok();
    void Browse();
    void ShowTab(int index);
    const std::vector<LoginRow>& loginRows() const { return m_logins; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LoadExportOptions();
    void SaveExportOptions();
    void LoadLoginList();
    void showSwatch();
    std::vector<LoginRow> m_logins;
    int m_loginCount = 0;
    forms::XArray m_loginArray;
    forms::ArrayRowSource* m_loginSource = nullptr;
};

} // namespace fennic
