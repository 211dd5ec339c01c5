#pragma once
// The Print Graph Setup dialog: placement, orientation, style and copies of the graph in
// CurrentGraph, printed on the program's current printer, each copy a print job of its own.

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fennic {

// The copies a typed text asks for: its leading number, halves to the even neighbour; nothing
// for less than 1 or a text that is no number.
std::optional<int> CopiesOf(const QString& text);

class frmGraphPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmGraphPrint(QWidget* parent = nullptr);

    QRadioButton* optGraph[4] = {};
    QRadioButton* optLayout[2] = {};
    QRadioButton* optStyle[4] = {};
    QGroupBox* fraGen[5] = {};
    QComboBox* cboLeftMargin = nullptr;
    QComboBox* cboTopMargin = nullptr;
    QComboBox* cboWidth = nullptr;
    QComboBox* cboHeight = nullptr;
    QLineEdit* txtCopies = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

    // One copy each; false when no printer could be opened.
    bool PrintFitToPage();
    bool PrintScreenSize();
    bool PrintCustom();
    bool PrintFullPage();

private:
    void optGraphClick(int index);
    void print();
    int styleIndex() const;
    bool printOwn(int fit);
    bool printInRectangle(double left, double top, double width, double height);
    bool m_cancelled = false; // the last print's PDF file question was cancelled
};

} // namespace fennic
