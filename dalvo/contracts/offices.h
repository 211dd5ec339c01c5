#pragma once
// Administrative offices for payment: one list shared by every incident. The office window
// adds, edits and deletes them; the pop-up of the contracts window adds one and hands its key
// back. On the legacy file neither writes anything.

#include "dalvo/shell/unsaved.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;

namespace forms {
class DataCombo;
class DataControl;
class Grid;
class MaskedEdit;
} // namespace forms

namespace dalvo::contracts {

struct OfficeEntry {
    QString name, addr1, addr2, city, state, zip;
};

// Adds an office (server only); answers its key. Raises DbError.
qint32 AddOffice(const OfficeEntry& office);
// Changes the office of the key (none for -1). Raises DbError.
void EditOffice(qint32 officeID, const OfficeEntry& office);

// Why an office cannot be deleted: "" when it can, else the box of the refusal as text and
// title context. Raises DbError.
struct OfficeRefusal {
    QString text, context;
    int icon = 0;
};
OfficeRefusal OfficeDeleteRefusal(const QVariant& officeCell);

// The five boxes and the state combo of the office frame and the pop-up.
struct OfficeBoxes {
    forms::MaskedEdit* box[5] = {};
    forms::DataCombo* dbcState = nullptr;
    void build(QWidget* parent);
    OfficeEntry entry() const;
    // Says that the zip is required and puts the focus on it when it is empty.
    bool refuseWithoutZip() const;
    // Says that payment offices are kept only on a server database when this is the legacy
    // file, where a save writes nothing; the typing stays.
    bool refuseOnLegacyFile() const;
    void clear();
};

class frmAdminOffice : public QWidget {
    Q_OBJECT
public:
    explicit frmAdminOffice(QWidget* parent = nullptr);
    void cmdAE_Click(int index);
    void cmdSave_Click();
    void cmdClose_Click();
    void fClearOffice() { m_boxes.clear(); }
    qint32 adminOfficeID() const { return mAdminOfficeID; }

public Q_SLOTS:
    void tbFormOpen();
    void tbDelete();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asked as the screen closes over typing not saved; true lets it close.
    bool askToClose();
    // The list read again, keeping its row; false, said by the data control, when it could not be.
    bool requery();
    QVariant gridValue(const QString& caption) const;
    QVariant m_readMark; // the list's row when it was last read

    forms::DataControl* adoCAdminOffice;
    forms::Grid* dbgOffice;
    QGroupBox* fraAE;
    QLabel* lblAE;
    OfficeBoxes m_boxes;
    qint32 mAdminOfficeID = -1;
    // The entry frame as it was opened or saved.
    EntryPages m_entry;
};

class frmOfficePopup : public QDialog {
    Q_OBJECT
public:
    explicit frmOfficePopup(QWidget* parent = nullptr);
    void cmdSave_Click(int index);

Q_SIGNALS:
    // An office was saved: its key (0 on the legacy file, where nothing is written and the
    // pop-up stays open with its typing).
    void officeAdded(qint32 officeID);

private:
    OfficeBoxes m_boxes;
};

} // namespace dalvo::contracts
