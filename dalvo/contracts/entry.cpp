#include "dalvo/contracts/entry.h"

#include "dalvo/shell/globals.h"
#include "dalvo/shell/textconv.h"
#include "platform/forms/controls.h"
#include "platform/forms/maskededit.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QGridLayout>
#include <QLabel>

namespace dalvo::contracts {

QVariant DateOf(const forms::MaskedEdit* box) {
    QString text = box->text();
    const QVariant value = MaskToDateValue(text, false);
    if (vb::IsNull(value) || !vb::IsDate(value)) return {};
    return QDateTime(vb::CDate(value).date(), QTime(0, 0));
}

QVariant TimeOf(const forms::MaskedEdit* box) {
    QString text = box->text();
    const QVariant value = MaskToDateValue(text, true);
    if (vb::IsNull(value)) return {};
    if (value.typeId() == QMetaType::QDateTime) return QDateTime(vb::baseDate(), value.toDateTime().time());
    const QTime t = QTime::fromString(value.toString(), QStringLiteral("hh:mm"));
    if (!t.isValid()) return {};
    return QDateTime(vb::baseDate(), t);
}

QString UpperText(forms::MaskedEdit* box) {
    const QString upper = box->text().toUpper();
    if (upper != box->text()) box->setText(upper);
    if (box->isEmpty()) return {};
    QString text = box->text();
    return text.remove(box->promptChar());
}

QString TextOf(const QVariant& value) {
    return vb::IsNull(value) ? QString() : vb::CStr(value);
}

QString DateText(const QVariant& value) {
    if (vb::IsNull(value) || !vb::IsDate(value)) return {};
    return vb::CDate(value).date().toString(QStringLiteral("MM/dd/yyyy"));
}

QString TimeText(const QVariant& value) {
    if (vb::IsNull(value) || !vb::IsDate(value)) return {};
    return vb::CDate(value).time().toString(QStringLiteral("hh:mm"));
}

QLabel* AddLabel(QWidget* parent, QGridLayout* grid, int row, int column, const QString& caption,
                 const QString& name, int index) {
    auto* label = new QLabel(caption, parent);
    if (!name.isEmpty()) forms::named(label, name, index);
    grid->addWidget(label, row, column);
    return label;
}

forms::MaskedEdit* AddBox(QWidget* parent, QGridLayout* grid, int row, int column, const QString& label,
                          const QString& name, int index, const QString& mask, int maxLength) {
    if (!label.isEmpty()) AddLabel(parent, grid, row, column, label);
    auto* box = forms::named(new forms::MaskedEdit(parent), name, index);
    box->setMask(mask);
    if (maxLength > 0) box->setMaxLength(maxLength);
    grid->addWidget(box, row, column + 1);
    return box;
}

QString Titled(const QString& context) {
    return ProgramTitle() + context;
}

} // namespace dalvo::contracts
