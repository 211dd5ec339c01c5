#pragma once
// frm_previewcustom: the custom report preview, one window reused by every preview, with its
// own print, page and zoom buttons over a viewer whose tool bar is hidden.

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace report {
class Report;
class ReportViewer;
} // namespace report

namespace tovan {

class frmPreviewCustom : public QWidget {
    Q_OBJECT
public:
    explicit frmPreviewCustom(QWidget* parent = nullptr);

    QPushButton* Command1 = nullptr; // print
    std::array<QPushButton*, 2> Command3{};
    QLineEdit* txt_pagenumber = nullptr;
    QLabel* lbl_maxpages = nullptr;
    std::array<QPushButton*, 2> cmd_zoom{};
    QPushButton* cmd_close = nullptr;
    report::ReportViewer* VSPrinter1 = nullptr;

    void Form_Load();
    void Command3_Click(int index);
    void txt_pagenumber_LostFocus();
    void cmd_zoom_Click(int index);
    void Command1_Click();
    void VSPrinter1_GotFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The preview window, created on first use; null while there is none.
frmPreviewCustom* PreviewCustomForm();
// Shows the report in the preview window, captioned "Preview Custom Report - " and the title.
void ShowCustomPreview(const report::Report& report, const QString& title);

} // namespace tovan
