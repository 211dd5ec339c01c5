#pragma once
// The equipment search: the contracted resources of the incident narrowed by seven prefix
// boxes, sorted by a heading click. It changes nothing.

#include "dalvo/contracts/accounts.h"

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace forms {
class DataControl;
class Grid;
class MaskedEdit;
} // namespace forms

namespace dalvo::contracts {

// The columns the seven boxes test, in box order.
QStringList EquipSearchColumns();

// The search of the boxes' texts (seven, empty for none): each column starts with its text, the
// status equals the first character of its text; typed text is bound as text || "%" (a typed
// "%" or "_" keeps its meaning). On the legacy file the request number also matches the text
// without hyphens, as a stored request number, and in upper case with one hyphen after it.
// Unless managed as one, the incident last.
Statement EquipSearchStatement(const QStringList& texts, bool msde, bool manageAll, qint32 incidentID);

class frmEquipSearch : public QWidget {
    Q_OBJECT
public:
    explicit frmEquipSearch(QWidget* parent = nullptr);
    void cmdClear_Click();
    // Orders the list by the column's field until the next search.
    void dbgEquip_HeadClick(int column);
    QString searchSQL() const { return mSearchSQL; }

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh();
    void tbLogDump();
    void tbNew() {}
    void tbSave() {}
    void tbDelete() {}
    void tbFilter() {}
    void tbFormClose() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(const QString& sql, const QVariantList& params);

    forms::MaskedEdit* mskEquip[7];
    forms::DataControl* adoCEquip;
    forms::Grid* dbgEquip;
    QPushButton* cmdClear;
    QString mSearchSQL;
    QVariantList m_params;
};

} // namespace dalvo::contracts
