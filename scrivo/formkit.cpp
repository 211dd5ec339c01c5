#include "scrivo/formkit.h"

#include "corvane/dberror.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "scrivo/getsql.h"
#include "scrivo/runstate.h"
#include "scrivo/showreport.h"

#include <QLabel>
#include <QRadioButton>

namespace scrivo {

void FillList(forms::DataControl* control, forms::DataCombo* list, const QString& sql,
              const QVariantList& params, const QString& listField, const QString& boundColumn) {
    const ado::ConnectionPtr c = State().connection();
    corvane::requireOpen(c);
    auto rows = ado::Recordset::create();
    rows->SetCursorLocation(ado::CursorLocation::Client);
    if (!rows->Open(sql, c, params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(c);
    control->setConnection(c);
    control->setRecordset(rows);
    list->setRowSource(control->rows());
    list->setListField(listField);
    list->setBoundColumn(boundColumn);
    list->setText(QString());
}

QRadioButton* OptionButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* Heading(QWidget* parent, const QString& text, double points) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QVariantList IncidentParams() {
    return State().gManageAll ? QVariantList() : QVariantList{State().gIncidentID};
}

QString IncidentWhere(const QString& column, const QString& joiner) {
    return State().gManageAll ? QString() : joiner + column + QStringLiteral(" = ?");
}

void RunReport(int reportNumber) {
    forms::Hourglass hourglass;
    State().gReportNumber = reportNumber;
    if (GetSQL(0)) ShowReport(true, 1);
}

} // namespace scrivo
