// The resource grid and the add-new grid of the Resources window.

#include "fennic/resources/frmresource.h"

#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"

#include <QGroupBox>

namespace fennic {

QString frmResource::StrikeTeamText(const QVariant& parentId, const QVariant& resourceId) {
    const qint64 p = parentId.toString().trimmed().toLongLong();
    if (p == 0) return {};
    if (p == -1) return QStringLiteral("P-") + resourceId.toString();
    return QStringLiteral("C-") + QString::number(p);
}

void frmResource::setupResourceGrids() {
    struct Column {
        const char* caption;
        const char* field;
    };
    const Column resourceColumns[] = {{"resourceid", "resourceid"},
                                      {"Incident", "incidentid"},
                                      {"Req #", "requestnumber"},
                                      {"Status", "status"},
                                      {"Resource Name", "name"},
                                      {"Cont Agency", "contagencycode"},
                                      {"Agency", "agencycode"},
                                      {"Unit", "homeunitcode"},
                                      {"Kind", "kindcode"},
                                      {"Assign Date", "assigndate"},
                                      {"Check In Date", "checkindate"},
                                      {"Release Date", "releasedate"},
                                      {"Description", "remarks2"},
                                      {"S/T", ""},
                                      {"parentid", "parentid"},
                                      {"Accrual", "obligcode"}};
    for (const Column& c : resourceColumns)
        tdbGridResource->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field));
    for (int date : {9, 10, 11})
        tdbGridResource->column(date)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    tdbGridResource->column(0)->setLocked(true);
    tdbGridResource->column(14)->setVisible(false);
    forms::GridColumn* st = tdbGridResource->column(13);
    st->setLocked(true);
    st->setComputed([this](int row) -> QVariant {
        const int parent = dtaResource->rows()->fieldIndex(QStringLiteral("parentid"));
        const int id = dtaResource->rows()->fieldIndex(QStringLiteral("resourceid"));
        if (parent < 0 || id < 0) return {};
        return StrikeTeamText(dtaResource->rows()->value(row, parent), dtaResource->rows()->value(row, id));
    });
    tdbGridResource->column(5)->setDropDown(tdbDropContAgency);
    tdbGridResource->column(6)->setDropDown(tdbDropAgency);
    tdbGridResource->column(7)->setDropDown(tdbDropUnit);
    tdbGridResource->column(8)->setDropDown(tdbDropKind);
    tdbGridResource->column(15)->setDropDown(tdbDropObligation);
    tdbGridResource->setAllowAddNew(false);
    tdbGridResource->setAllowDelete(true);
    tdbGridResource->setRecordSelectors(true);

    const Column editColumns[] = {
        {"", ""},           {"Incident", ""}, {"Req #", ""}, {"Resource Name", ""}, {"Cont Agency", ""},
        {"Agency", ""},     {"Unit", ""},     {"Kind", ""},  {"Assign Date", ""},   {"Release Date", ""},
        {"Description", ""}};
    for (const Column& c : editColumns)
        tdbGridResourceEdit->addColumn(QString::fromLatin1(c.caption));
    tdbGridResourceEdit->column(0)->setVisible(false);
    tdbGridResourceEdit->column(4)->setDropDown(tdbDropContAgency);
    tdbGridResourceEdit->column(5)->setDropDown(tdbDropAgency);
    tdbGridResourceEdit->column(6)->setDropDown(tdbDropUnit);
    tdbGridResourceEdit->column(7)->setDropDown(tdbDropKind);
    mvCopyBuffer.redim(0, -1, 0, 11);
    mCopySource = new forms::ArrayRowSource(&mvCopyBuffer, this);
    tdbGridResourceEdit->setRowSource(mCopySource);
    tdbGridResourceEdit->setAllowAddNew(true);
    tdbGridResourceEdit->setAllowDelete(true);
    tdbGridResourceEdit->setRecordSelectors(true);
}

void frmResource::tdbGridResource_BeforeColUpdate(forms::ColumnUpdate&) {}
void frmResource::tdbGridResource_AfterUpdate() {}
void frmResource::tdbGridResource_RowColChange(int, int) {}
void frmResource::tdbGridResource_BeforeDelete(bool&) {}
void frmResource::tdbGridResource_HeadClick(int) {}
void frmResource::tdbGridResource_FilterChange() {}
void frmResource::tdbGridResourceEdit_BeforeColUpdate(forms::ColumnUpdate&) {}
void frmResource::tdbGridResourceEdit_RowColChange() {}
void frmResource::cmdAdd_Click() {}
void frmResource::cmdSave_Click() {}

} // namespace fennic
