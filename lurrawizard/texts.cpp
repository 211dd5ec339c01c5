/*
 * Reads versions, paths and request numbers out of text, with a fallback value where the text does
 * not fit. The functions keep no state. The version checks rest on leadingNumber() and
 * threeParts(), the database names on fileNameOf(), and formatRequestNumber() puts its result
 * together from pieceNumber().
 */
#include "lurrawizard/texts.h"

#include <QStringList>

namespace lurra {

double leadingNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    QString digits;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // isDigit() also accepts the digits of other scripts, hence the limit to ASCII. A second
        // point ends the number, and so does a sign: "-3" reads 0.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<ThreeParts> threeParts(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        // toShort bounds each part to -32768 to 32767; a larger one makes the whole text
        // unreadable. "5.0" leaves the revision at 0.
        const int v = parts.at(i).trimmed().toShort(&ok);
        if (!ok) return std::nullopt;
        values[i] = v;
    }
    return ThreeParts{values[0], values[1], values[2]};
}

bool isDbVerTooOld(const QString& mergeVersion) {
    const auto p = threeParts(mergeVersion);
    if (!p) return true;
    const int wanted[3] = {5, 0, 6};
    const int have[3] = {p->major, p->minor, p->revision};
    // The first part that differs decides: 5.0.10 passes because 10 is above 6, 4.9.9 fails on its
    // major number, and 5.00.06 itself passes.
    for (int i = 0; i < 3; ++i) {
        if (have[i] > wanted[i]) return false;
        if (have[i] < wanted[i]) return true;
    }
    return false;
}

QString instructionFileFor(const QString& sourceVersion) {
    const double v = leadingNumber(sourceVersion);
    // Both bounds belong to the newer side: 3.21 gets the PRE4x file and 4.13.00 the 4x file.
    // Unreadable text reads 0 and gets none.
    if (v < 3.21) return {};
    return v < 4.13 ? QStringLiteral("Lurra_PRE4x.txt") : QStringLiteral("Lurra_4x.txt");
}

QString withMdf(const QString& text) {
    if (text.trimmed().isEmpty() || text.toUpper().contains(QLatin1String(".MDF"))) return text;
    return text + QStringLiteral(".mdf");
}

QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString databaseNameOf(const QString& path) {
    const QString name = fileNameOf(path);
    // left() returns the whole text for a negative length, so without the zero bound "abc" would
    // come back as a name instead of empty.
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

QString resultDatabaseName(const QString& path) {
    return databaseNameOf(path).toLower();
}

namespace {

// Leading digits after blanks; none reads 0.
QString pieceNumber(const QString& piece) {
    int i = 0;
    while (i < piece.size() && piece.at(i) == QLatin1Char(' '))
        ++i;
    QString digits;
    for (; i < piece.size() && piece.at(i).isDigit() && piece.at(i).unicode() < 128; ++i)
        digits += piece.at(i);
    // The number stays text, so its length cannot overflow. The last digit is kept: "000" becomes
    // "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

} // namespace

QString formatRequestNumber(const QString& text) {
    // An empty number stays empty: it holds no prefix to keep.
    if (text.isEmpty() || (text.at(0).isDigit() && text.at(0).unicode() < 128)) return text;
    const QString prefix = text.left(1).toUpper();
    // The dash is optional in the input: "o12.3" and "o-12.3" both give "O-12.3". A lone "o" has
    // one empty piece and gives "O-0".
    const QString body = text.size() > 1 && text.at(1) == QLatin1Char('-') ? text.mid(2) : text.mid(1);
    QStringList numbers;
    for (const QString& piece : body.split(QLatin1Char('.')))
        numbers << pieceNumber(piece);
    return prefix + QLatin1Char('-') + numbers.join(QLatin1Char('.'));
}

QString incidentTag(qint64 id) {
    // Ids longer than six digits are not cut; 42 gets four blanks in front.
    return QString::number(id).rightJustified(6, QLatin1Char(' '));
}

} // namespace lurra
