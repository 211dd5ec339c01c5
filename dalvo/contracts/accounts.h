#pragma once
// Accounting codes of the incidents: the list, the save with its one-default rule, the delete
// with its in-use tests and default move, and the window that maintains them.

#include "dalvo/shell/unsaved.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace forms {
class DataCombo;
class DataControl;
class Grid;
} // namespace forms

namespace dalvo::contracts {

struct Statement {
    QString sql;
    QVariantList params;
};

// The codes of the incident (of every incident when managed as one), grouped by incident name.
// Within an incident the default code comes first on the legacy file and last on the server.
Statement AccountListStatement(bool manageAll, bool msde, qint32 incidentID);

// The incident's default code as its id and code text; id -1 when it has none.
struct DefaultCode {
    qint32 id = -1;
    QString code;
};
DefaultCode IncidentDefaultCode(qint32 incidentID);

// One save of the entry panel, its questions already answered.
struct AccountSave {
    bool add = true;
    qint32 incidentID = -1;
    qint32 accountingID = -1; // the row edited; set to the new key by an add
    QString code, agency;
    bool isDefault = false;
    qint32 clearDefaultOf = -1; // the row that loses the default mark first, -1 none
    bool found = true;          // set false when the edited row is gone: then nothing is written
};
// Writes the save in one transaction. Raises DbError (a duplicate code: duplicateKey()).
void SaveAccountCode(AccountSave& save);

// The words of the tables whose rows use the code, in the order they are asked; on the server
// the cost program's rows too. Raises DbError.
QStringList AccountCodeUses(qint32 accountingID);
// Deletes the code in one transaction, first making newDefault (when not -1) the default, unless
// a row uses it by then: answers those uses, and nothing is changed. Raises DbError.
QStringList DeleteAccountCode(qint32 accountingID, qint32 newDefault);

class frmAccounts : public QWidget {
    Q_OBJECT
public:
    explicit frmAccounts(QWidget* parent = nullptr);
    void cmdAE_Click(int index);
    void cmdSave_Click();
    void cmdClose_Click();
    void fClearAE();

public Q_SLOTS:
    void tbFormOpen();
    void tbDelete();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asked as the screen closes over typing not saved; true lets it close.
    bool askToClose();
    // The panel's caption says its mode: adding a code, or editing the one it shows.
    bool adding() const;
    // The list read again, keeping its row; false, said by the data control, when it could not be:
    // the window then says the codes are unread until a read succeeds.
    bool requery();
    // The list read again when its last read failed; false when it still cannot be read.
    bool listRead();
    // The codes the other screens offer, read again after a change.
    void reloadCodes();
    QVariant gridValue(const QString& caption) const;
    QVariant m_readMark; // the list's row when it was last read

    forms::DataControl* adoCAccounts;
    forms::Grid* dbgAccounts;
    QLabel* lblUnread;
    bool m_listRead = false;
    QGroupBox* fraAE;
    QLabel* lblAE;
    forms::DataCombo* dbcIncident;
    QLineEdit* mskAcctCode;
    forms::DataCombo* dbcAgency;
    QCheckBox* chkDefault;
    Statement m_list;
    qint32 mIncidentID = -1;
    qint32 mAccountingID = -1;
    // The entry frame as it was opened or saved.
    EntryPages m_entry;
};

} // namespace dalvo::contracts
