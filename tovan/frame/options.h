#pragma once
// frm_options: the Options dialog. The mode and multiple-incident choices are stored as they
// are made; OK and Apply store the devices, the label layout, the check-in date, the default
// printer and the quick-statistics kinds; every button then shows the default columns again
// and recomputes the statistics. The grids write their rows as the user leaves them.

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace forms {
class ArrayRowSource;
class ComboBox;
class DataControl;
class Grid;
class GridDropDown;
class XArray;
} // namespace forms

namespace tovan {

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    QTabWidget* tabs = nullptr;
    std::array<QPushButton*, 3> Command1{}; // OK, Apply, Cancel
    std::array<QRadioButton*, 2> Option2{}; // As One, Separately
    std::array<QRadioButton*, 2> opt_checkin_date{};
    std::array<QRadioButton*, 2> Option1{}; // Dispatch, Incident
    QComboBox* txt_default_printer = nullptr;
    forms::Grid* grd_DefaultCols = nullptr;
    forms::Grid* grd_OtherTitles = nullptr;
    forms::Grid* grd_quickstats = nullptr;
    QCheckBox* chk_scanner = nullptr;
    QLineEdit* txt_scanner = nullptr;
    std::array<QRadioButton*, 4> opt_label_printer{};
    QLineEdit* txt_barcode_printer = nullptr;
    forms::ComboBox* txt_special_label = nullptr;
    forms::ComboBox* txt_regular_label = nullptr;
    QCheckBox* chk_AutoBarcode = nullptr;
    QCheckBox* chk_AutoTCard = nullptr;
    QLineEdit* txt_FirstFontSize = nullptr;
    QLineEdit* txt_SecondFontSize = nullptr;
    QLineEdit* txt_TopOffset = nullptr;
    QLineEdit* txt_LeftOffset = nullptr;
    forms::ComboBox* cbo_fontname = nullptr;
    forms::Grid* grd_activefields = nullptr;
    forms::Grid* grd_fieldsizes = nullptr;
    QPushButton* cmd_checkout = nullptr;
    forms::DataControl* dat_defaultcols = nullptr;
    forms::DataControl* dat_othertitles = nullptr;
    forms::DataControl* dat_activefields = nullptr;
    forms::DataControl* dat_fieldsizes = nullptr;
    forms::DataControl* dat_fields = nullptr;
    forms::DataControl* dat_kind = nullptr;

    // The quick-statistics kinds as the dialog holds them (rows 1 to 10).
    forms::XArray& quickStatsKinds() { return *m_kinds; }
    // Reads the kinds stored; false when they could not be read (the grid then shows none).
    bool readQuickStatsKinds(QString* error = nullptr);
    bool quickStatsKindsRead() const { return m_kindsRead; }
    // OK (0), Apply (1), Cancel (2).
    void ButtonClick(int index);
    // True after OK or Apply found a port it could not open.
    bool keepOpen() const { return m_keepOpen; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* buildGeneral();
    QWidget* buildLabels();
    QWidget* buildActiveFields();
    QWidget* buildFieldSizes();
    void load();
    void modeChosen(bool incident);
    void multipleChosen(bool separately);
    void labelPrinterChosen(int index);
    void setBox(QWidget* box, bool enabled);
    bool readNumbers(std::array<float, 4>* numbers);
    void storeQuickStatsKinds();

    forms::XArray* m_kinds = nullptr;
    forms::ArrayRowSource* m_kindRows = nullptr;
    forms::GridDropDown* grd_kind = nullptr;
    forms::GridDropDown* m_fieldList = nullptr;
    bool m_keepOpen = false;
    bool m_loading = false;
    bool m_kindsRead = false;
};

// Tools, Options: the dialog, modeless and owned by the main window.
frmOptions* ShowOptions();

} // namespace tovan
