// Procedures the Resources window's buttons, boxes and grids share.

#include "fennic/resources/frmresource.h"

#include "fennic/frame/basfennic.h"

#include <QComboBox>

namespace fennic {

void frmResource::DeleteCurrentResource() {}

bool frmResource::ResourceHasPerson(qint32) {
    return false;
}

void frmResource::SetIncidentFilter() {
    SelectedIncidentId = 0;
    if (cboIncident->currentIndex() >= 0) SelectedIncidentId = cboIncident->currentData().toInt();
    ApplyResourceFilter();
}

void frmResource::SearchResourceGrid(const QString&, int) {}

QString frmResource::BuildGridFilter() {
    return {};
}

void frmResource::LoadNewResourceRow(qint16) {}

QString frmResource::BookmarkOfRow(int row) const {
    return QString::number(row);
}

int frmResource::RowOfBookmark(const QVariant&, int) const {
    return -9999;
}

QVariant frmResource::BookmarkAtOffset(const QVariant&, int) const {
    return {};
}

QVariant frmResource::NewRowValue(const QVariant&, int) const {
    return {};
}

} // namespace fennic
