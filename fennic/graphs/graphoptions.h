#pragma once
// The Graph Options dialog: the two titles and three font sizes of the graph in CurrentGraph.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace fennic {

class frmGraphOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmGraphOptions(QWidget* parent = nullptr);

    QLineEdit* txtLabelFontSize = nullptr;
    QLineEdit* txtLegendSize = nullptr;
    QLineEdit* txtTitleSize = nullptr;
    QPlainTextEdit* txtTitleTop = nullptr;
    QLineEdit* txtTitleBottom = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The typed characters the top title keeps (its line feed aside).
    static constexpr int kTitleLength = 80;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int slotOf(const QObject* box) const;
    void limitTop();
    void ok();
};

} // namespace fennic
