#include "dalvo/shell/textconv.h"

#include "dalvo/shell/globals.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QStringList>

namespace dalvo {

namespace {

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QVariant NzValue(const QVariant& value, bool numeric) {
    if (!vb::Text(value).isEmpty()) return value;
    return numeric ? QVariant(0) : QVariant(QString());
}

QString NormalizeTimeEntry(const QString& timeText) {
    int hours = -1;
    int minutes = -1;
    if (timeText.size() == 4 && allDigits(timeText)) {
        hours = timeText.left(2).toInt();
        minutes = timeText.right(2).toInt();
    } else if (timeText.size() == 5 && allDigits(timeText.left(2)) && allDigits(timeText.right(2))) {
        hours = timeText.left(2).toInt();
        minutes = timeText.right(2).toInt();
    }
    if (hours < 0 || hours > 24 || minutes > 59) {
        forms::msgBox(QStringLiteral("Invalid Time Entered...Time Will be 2400"), forms::Buttons::OK,
                      forms::Icon::Exclamation, ProgramTitle() + QStringLiteral(":Post Update Error"));
        return QStringLiteral("00:00");
    }
    if (minutes == 0 && (hours == 0 || hours == 24))
        return vb::DateText(QDateTime(vb::baseDate(), QTime(0, 0)));
    // Quarter hours: 0-7 down, 8-22 to 15, 23-37 to 30, 38-52 to 45, 53-59 up to the hour.
    const int quarter = (minutes + 7) / 15;
    minutes = (quarter % 4) * 15;
    hours += quarter / 4;
    if (hours >= 24) hours -= 24;
    if (hours == 0 && minutes == 0) minutes = 1;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes);
}

QString FormatClockTime(const QString& clockText) {
    const QString text = clockText.trimmed().toUpper();
    if (text.isEmpty()) return {};
    const bool pm = text.endsWith(QLatin1String("PM"));
    if (!pm && !text.endsWith(QLatin1String("AM"))) return {};
    const QStringList parts = text.left(text.size() - 2).trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2 || parts[0].size() > 2 || parts[1].size() != 2 || !allDigits(parts[0]) ||
        !allDigits(parts[1]))
        return {};
    int hours = parts[0].toInt();
    const int minutes = parts[1].toInt();
    if (hours < 1 || hours > 12 || minutes > 59) return {};
    if (hours == 12) hours = 0;
    if (pm) hours += 12;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes);
}

QString FormatText(const QString& text, int kind) {
    if (kind != kFormatRequestNumber) return text;
    QString result = text;
    if (!result.isEmpty() && (result.size() < 2 || result[1] != QLatin1Char('-')))
        result.insert(1, QLatin1Char('-'));
    const qsizetype dash = result.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        QStringList parts = result.mid(dash + 1).split(QLatin1Char('.'));
        for (QString& part : parts) {
            qsizetype lead = 0;
            while (lead < part.size() && (part[lead] == QLatin1Char('0') || part[lead] == QLatin1Char(' ')))
                ++lead;
            part.remove(0, lead);
        }
        result = result.left(dash + 1) + parts.join(QLatin1Char('.'));
    }
    if (result.trimmed().size() > 2) {
        for (qsizetype i = 2; i < result.size(); ++i) {
            const QChar c = result[i];
            if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(' ')) {
                forms::msgBox(
                    QStringLiteral("Characters entered after the hypen must be a number or a decimal."),
                    forms::Buttons::OK, forms::Icon::None, ProgramTitle());
                return {};
            }
        }
    }
    return result;
}

QString StripChars(const QVariant& value, const QString& characters) {
    QString text = vb::Text(value);
    if (characters.isEmpty()) {
        QString kept;
        for (const QChar c : text)
            if (c.unicode() >= 48 && c.unicode() <= 122) kept += c;
        return kept;
    }
    for (const QChar c : characters)
        text.remove(c);
    return text;
}

int UpperCaseKey(int keyCode) {
    return keyCode >= 97 && keyCode <= 122 ? keyCode - 32 : keyCode;
}

} // namespace dalvo
