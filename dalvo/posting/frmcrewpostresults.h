#pragma once
// The crew commit's outcome: one line per member processed, the member and the result. Shown
// modally by the posting window after a crew commit.

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace dalvo {

// One member's line: its Info text and its result ("Succeeded", "Failed", ...).
using CrewPostResult = std::pair<QString, QString>;

class frmCrewPostResults : public QDialog {
    Q_OBJECT
public:
    explicit frmCrewPostResults(QWidget* parent = nullptr);

    // The lines to list; the window fills and sizes itself when it is shown.
    void PostResults(const std::vector<CrewPostResult>& results);

    QTreeWidget* lvPostResults = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Activate();
    std::vector<CrewPostResult> m_results;
};

} // namespace dalvo
