#pragma once
// The Copy dialog: the earlier forms of a type of the current incident, oldest period first;
// the chosen one is the source of a copy.

#include <QDialog>
#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace rusko {

// One line of the list: its text and FormID.
struct CopyLine {
    QString text;
    qint32 formID = 0;
};

// The forms of the type ("220B" as "220") of the current incident whose shift is the
// incident's own. Errors reach the caller.
QList<CopyLine> CopyList(const QString& type);
// The latest form of the type: latest op date, then shift start, date and time prepared;
// none when the incident has no form of it.
std::optional<qint32> LatestForm(const QString& type);

class frmCopy : public QDialog {
    Q_OBJECT
public:
    // The list of the type; the line of preselect (the active editor's form) chosen when listed.
    frmCopy(const QString& type, qint32 preselect, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QListWidget* lstCopy = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The chosen form after the dialog has closed; none when cancelled or closed from its title bar.
    std::optional<qint32> chosen() const { return m_chosen; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidgetItem* selectedItem() const;

    std::optional<qint32> m_chosen;
};

} // namespace rusko
