#pragma once
// Operational periods: the shifts of an incident (a name, a start and an end time of day and a
// shade) and the Define Shifts dialog that enters, changes and deletes them.

#include <QDateTime>
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace rusko {

struct ShiftValues {
    QString name;
    QDateTime start; // times of day on 1899-12-30
    QDateTime end;
    QString shade; // empty: white
};

// A stored shift as the lists show it: times as hhnn, empty when none is stored.
struct ShiftRow {
    qint32 id = 0;
    QString name;
    QString start;
    QString end;
    QString shade; // as stored
};

// The incident's shifts by start time, then ShiftID. Raises vb::Error on a database failure.
QList<ShiftRow> ReadShifts(qint32 incidentID);
// Raise vb::Error on a database failure; nothing is written then.
qint32 InsertShift(qint32 incidentID, const ShiftValues& values);
// False when no shift of that id belongs to the incident (nothing written).
bool UpdateShift(qint32 shiftID, qint32 incidentID, const ShiftValues& values);
// False when a form of the incident uses the shift: nothing deleted. The shift row is locked
// for the check and the delete, so a save that reads the shift FOR SHARE cannot slip between.
bool DeleteShift(qint32 shiftID, qint32 incidentID);

class frmShift : public QDialog {
    Q_OBJECT
public:
    explicit frmShift(QWidget* parent = nullptr);

    QComboBox* cboIncident = nullptr;
    QLineEdit* txtShift = nullptr;
    QLineEdit* txtStartTime = nullptr;
    QLineEdit* txtEndTime = nullptr;
    QListWidget* lstShift = nullptr;
    QTreeWidget* cboShift = nullptr;
    QPushButton* cmdEnter = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The incident whose shifts the dialog shows; the program's current one is left alone.
    qint32 incidentID() const { return m_incident; }
    // Whether its incidents were read as it opened: without them it is not shown.
    bool incidentsRead() const { return m_incidentsRead; }
    // The shift chosen in the list, 0 for none.
    qint32 shiftID() const { return m_shift; }

    void RefreshCboShift();
    void cmdEnter_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdClear_Click();
    // The incident box: an entry chosen, or a typed name to add.
    void cboIncident_Click(int index);
    void cboIncident_Enter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shiftChosen();
    void fieldsChanged();
    void afterWrite(bool keepDelete);
    std::optional<ShiftValues> checkedValues();
    void setDefault(QPushButton* button);

    qint32 m_incident = -1;
    bool m_incidentsRead = false;
    qint32 m_shift = 0;
};

} // namespace rusko
