#include "corvane/masktodate.h"

#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

namespace corvane {

QVariant MaskToDateValue(QString& text, bool timeMode) {
    text.remove(QLatin1Char('_'));
    if (timeMode && text == QLatin1String("24:00")) return QDateTime(vb::baseDate(), QTime(0, 0));
    if (vb::IsDate(text))
        return vb::Format(text, timeMode ? QStringLiteral("hh:nn") : QStringLiteral("mm/dd/yyyy"));
    if (!timeMode) return {};
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= 3) return {};
    if (trimmed.size() == 4 && vb::IsNumeric(trimmed))
        return QString(trimmed.left(2) + QLatin1Char(':') + trimmed.right(2));
    if (trimmed.size() == 5) return text;
    return {};
}

} // namespace corvane
