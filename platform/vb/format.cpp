#include "platform/vb/format.h"

#include "platform/vb/decimal.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <cmath>
#include <cstdio>

namespace vb {

namespace {

// --- Patterns ---------------------------------------------------------------------

// Splits at ";" outside quotes and escapes.
QStringList sections(const QString& pattern) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            out.append(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    out.append(cur);
    return out;
}

// One element of a pattern: a literal text or a code letter run.
struct Piece {
    enum Type { Literal, Code } type;
    QString text; // the literal, or the code run as written ("mm", "AM/PM")
};

bool isDateLetter(QChar c) {
    switch (c.toLower().unicode()) {
    case 'd':
    case 'w':
    case 'm':
    case 'q':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'c':
        return true;
    default:
        return false;
    }
}

// Splits a date pattern into literals and code runs.
QList<Piece> datePieces(const QString& f) {
    QList<Piece> out;
    auto literal = [&out](const QString& s) {
        if (!out.isEmpty() && out.last().type == Piece::Literal)
            out.last().text += s;
        else
            out.append(Piece{Piece::Literal, s});
    };
    int i = 0;
    const int n = f.size();
    while (i < n) {
        const QChar c = f[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n) literal(QString(f[i + 1]));
            i += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int end = f.indexOf(QLatin1Char('"'), i + 1);
            literal(f.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QString rest = f.mid(i);
        bool matched = false;
        for (const char* ampm : {"am/pm", "ampm", "a/p"}) {
            if (rest.startsWith(QLatin1String(ampm), Qt::CaseInsensitive)) {
                const int len = static_cast<int>(qstrlen(ampm));
                out.append(Piece{Piece::Code, f.mid(i, len)});
                i += len;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (rest.startsWith(QLatin1String("ttttt"), Qt::CaseInsensitive)) {
            out.append(Piece{Piece::Code, QStringLiteral("ttttt")});
            i += 5;
            continue;
        }
        if (isDateLetter(c)) {
            int j = i;
            while (j < n && f[j].toLower() == c.toLower())
                ++j;
            out.append(Piece{Piece::Code, f.mid(i, j - i).toLower()});
            i = j;
            continue;
        }
        literal(QString(c));
        ++i;
    }
    return out;
}

bool isDatePattern(const QString& section) {
    for (const Piece& p : datePieces(section))
        if (p.type == Piece::Code) return true;
    return false;
}

bool isTextPattern(const QString& section) {
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('@') || c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return true;
    }
    return false;
}

// --- Dates ------------------------------------------------------------------------

QString two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

QString formatDate(QDateTime dt, const QString& f, int fdw, int fwy);

QString shortDate(const QDate& d) {
    return QString::number(d.month()) + QLatin1Char('/') + QString::number(d.day()) + QLatin1Char('/') +
           QString::number(d.year());
}

QString formatDate(QDateTime dt, const QString& f, int fdw, int fwy) {
    // The language shows dates to the nearest second.
    const qint64 ms = dt.time().msecsSinceStartOfDay();
    if (ms % 1000 != 0) {
        qint64 secs = (ms + 500) / 1000;
        QDate d = dt.date();
        if (secs >= 86400) {
            secs -= 86400;
            d = d.addDays(1);
        }
        dt = QDateTime(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(secs * 1000)));
    }
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QList<Piece> pieces = datePieces(f);
    bool twelveHour = false;
    for (const Piece& p : pieces)
        if (p.type == Piece::Code && (p.text.contains(QLatin1Char('/')) ||
                                      p.text.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0))
            twelveHour = true;

    auto isMinuteRun = [&](int idx) {
        // m right after an hour, or right before a second, is the minute.
        for (int k = idx - 1; k >= 0; --k) {
            if (pieces[k].type != Piece::Code) continue;
            if (pieces[k].text.startsWith(QLatin1Char('h'))) return true;
            break;
        }
        for (int k = idx + 1; k < pieces.size(); ++k) {
            if (pieces[k].type != Piece::Code) continue;
            return pieces[k].text.startsWith(QLatin1Char('s'));
        }
        return false;
    };

    QString out;
    for (int idx = 0; idx < pieces.size(); ++idx) {
        const Piece& p = pieces[idx];
        if (p.type == Piece::Literal) {
            out += p.text;
            continue;
        }
        const QString& code = p.text;
        const int len = static_cast<int>(code.size());
        const QChar c = code[0].toLower();
        if (code.contains(QLatin1Char('/')) ||
            code.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            const bool pm = t.hour() >= 12;
            if (code.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += pm ? QLatin1String("PM") : QLatin1String("AM");
            } else if (code.size() == 3) { // a/p
                const QChar letter = pm ? code[2] : code[0];
                out += letter;
            } else { // am/pm in the case written
                out += pm ? code.mid(3, 2) : code.left(2);
            }
            continue;
        }
        if (code == QLatin1String("ttttt")) {
            out += formatDate(dt, QStringLiteral("h:nn:ss AM/PM"), fdw, fwy);
            continue;
        }
        switch (c.unicode()) {
        case 'c':
            out += DateText(dt);
            break;
        case 'd':
            switch (len) {
            case 1:
                out += QString::number(d.day());
                break;
            case 2:
                out += two(d.day());
                break;
            case 3:
                out += WeekdayName(Weekday(dt, vbSunday), true);
                break;
            case 4:
                out += WeekdayName(Weekday(dt, vbSunday));
                break;
            case 5:
                out += shortDate(d);
                break;
            default:
                out += WeekdayName(Weekday(dt, vbSunday)) + QStringLiteral(", ") + MonthName(d.month()) +
                       QLatin1Char(' ') + two(d.day()) + QStringLiteral(", ") + QString::number(d.year());
                break;
            }
            break;
        case 'w':
            for (int k = 0; k < len; k += 2)
                out += QString::number(len - k >= 2 ? DatePart(QStringLiteral("ww"), dt, fdw, fwy)
                                                    : Weekday(dt, fdw));
            break;
        case 'm':
            if (len <= 2 && isMinuteRun(idx)) {
                out += len == 1 ? QString::number(t.minute()) : two(t.minute());
            } else {
                switch (len) {
                case 1:
                    out += QString::number(d.month());
                    break;
                case 2:
                    out += two(d.month());
                    break;
                case 3:
                    out += MonthName(d.month(), true);
                    break;
                default:
                    out += MonthName(d.month());
                    break;
                }
            }
            break;
        case 'q':
            for (int k = 0; k < len; ++k)
                out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case 'y':
            if (len >= 3 && len != 3) {
                out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            } else if (len == 3) {
                out += two(d.year() % 100) + QString::number(d.dayOfYear());
            } else if (len == 2) {
                out += two(d.year() % 100);
            } else {
                out += QString::number(d.dayOfYear());
            }
            break;
        case 'h': {
            int h = t.hour();
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            out += len == 1 ? QString::number(h) : two(h);
            break;
        }
        case 'n':
            out += len == 1 ? QString::number(t.minute()) : two(t.minute());
            break;
        case 's':
            out += len == 1 ? QString::number(t.second()) : two(t.second());
            break;
        default:
            out += code;
            break;
        }
    }
    return out;
}

// --- Numbers ----------------------------------------------------------------------

std::optional<Decimal> decimalOf(const QVariant& v) {
    Decimal d;
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const std::int64_t raw = v.value<Currency>().raw();
        d.negative = raw < 0;
        const quint64 a = raw < 0 ? static_cast<quint64>(-(raw + 1)) + 1 : static_cast<quint64>(raw);
        d.digits = QString::number(a);
        d.exponent = -4;
    } else if (v.metaType().id() == QMetaType::Bool) {
        d.negative = v.toBool();
        d.digits = v.toBool() ? QStringLiteral("1") : QString();
    } else if (v.metaType().id() == QMetaType::ULongLong) {
        d.digits = QString::number(v.toULongLong());
    } else if (v.metaType().id() == QMetaType::Short || v.metaType().id() == QMetaType::Int ||
               v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::UInt ||
               v.metaType().id() == QMetaType::UShort || v.metaType().id() == QMetaType::Long ||
               v.metaType().id() == QMetaType::ULong) {
        const qint64 x = v.toLongLong();
        d.negative = x < 0;
        const quint64 a = x < 0 ? static_cast<quint64>(-(x + 1)) + 1 : static_cast<quint64>(x);
        d.digits = QString::number(a);
    } else {
        // Doubles go through their 15 significant digits, as the language's do.
        const double x =
            v.metaType().id() == QMetaType::Float ? static_cast<double>(v.toFloat()) : v.toDouble();
        if (!std::isfinite(x)) return std::nullopt;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
        const QString s = QString::fromLatin1(buf);
        const int e = s.indexOf(QLatin1Char('e'));
        d.negative = x < 0;
        d.digits = s.left(e).remove(QLatin1Char('.'));
        d.exponent = s.mid(e + 1).toInt() - 14;
    }
    d.normalise();
    if (d.isZero()) d.negative = false;
    return d;
}

struct NumToken {
    enum Type { Literal, Zero, Hash, Point, Comma, Percent, Exp } type;
    QString text; // literal text, or for Exp the sign mode ("+" or "-") and letter
};

QList<NumToken> numberTokens(const QString& f) {
    QList<NumToken> out;
    bool seenPoint = false, seenExp = false;
    int i = 0;
    const int n = f.size();
    while (i < n) {
        const QChar c = f[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n) out.append(NumToken{NumToken::Literal, QString(f[i + 1])});
            i += 2;
        } else if (c == QLatin1Char('"')) {
            const int end = f.indexOf(QLatin1Char('"'), i + 1);
            out.append(NumToken{NumToken::Literal, f.mid(i + 1, end < 0 ? -1 : end - i - 1)});
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('0')) {
            out.append(NumToken{NumToken::Zero, {}});
            ++i;
        } else if (c == QLatin1Char('#')) {
            out.append(NumToken{NumToken::Hash, {}});
            ++i;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExp) {
            seenPoint = true;
            out.append(NumToken{NumToken::Point, {}});
            ++i;
        } else if (c == QLatin1Char(',')) {
            out.append(NumToken{NumToken::Comma, {}});
            ++i;
        } else if (c == QLatin1Char('%')) {
            out.append(NumToken{NumToken::Percent, {}});
            ++i;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n &&
                   (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-')) && !seenExp) {
            seenExp = true;
            out.append(NumToken{NumToken::Exp, QString(c) + f[i + 1]});
            i += 2;
        } else {
            out.append(NumToken{NumToken::Literal, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isDigitToken(const NumToken& t) {
    return t.type == NumToken::Zero || t.type == NumToken::Hash;
}

// Formats the absolute value of d with one number section; the caller adds the sign.
QString formatNumber(Decimal d, const QString& section) {
    QList<NumToken> tokens = numberTokens(section);
    const int count = static_cast<int>(tokens.size());
    int pointIdx = -1, expIdx = -1;
    for (int i = 0; i < count; ++i) {
        if (tokens[i].type == NumToken::Point && pointIdx < 0) pointIdx = i;
        if (tokens[i].type == NumToken::Exp && expIdx < 0) expIdx = i;
    }
    const int intEnd = pointIdx >= 0 ? pointIdx : expIdx >= 0 ? expIdx : count;
    const int fracEnd = expIdx >= 0 ? expIdx : count;

    // Commas in the whole part: between digit places they group thousands, after
    // the last digit place each divides by a thousand, before the first they are text.
    bool grouping = false;
    int scaling = 0;
    bool percent = false;
    for (int i = 0; i < count; ++i) {
        if (tokens[i].type == NumToken::Percent) percent = true;
        if (tokens[i].type != NumToken::Comma) continue;
        if (i >= intEnd) {
            tokens[i] = {NumToken::Literal, QStringLiteral(",")};
            continue;
        }
        bool before = false, after = false;
        for (int k = 0; k < i; ++k)
            before = before || isDigitToken(tokens[k]);
        for (int k = i + 1; k < intEnd; ++k)
            after = after || isDigitToken(tokens[k]);
        if (!before)
            tokens[i] = {NumToken::Literal, QStringLiteral(",")};
        else if (after)
            grouping = true;
        else
            ++scaling;
    }
    QList<int> intPlaces, fracPlaces, expPlaces;
    for (int i = 0; i < count; ++i) {
        if (!isDigitToken(tokens[i])) continue;
        if (i < intEnd)
            intPlaces.append(i);
        else if (i < fracEnd)
            fracPlaces.append(i);
        else
            expPlaces.append(i);
    }
    if (percent && !d.isZero()) d.exponent += 2;
    if (!d.isZero()) d.exponent -= 3 * scaling;

    const int nFrac = static_cast<int>(fracPlaces.size());
    int minFrac = 0;
    for (int k = 0; k < nFrac; ++k)
        if (tokens[fracPlaces[k]].type == NumToken::Zero) minFrac = k + 1;
    const int nInt = static_cast<int>(intPlaces.size());
    int minInt = 0;
    for (int k = 0; k < nInt; ++k)
        if (tokens[intPlaces[k]].type == NumToken::Zero) {
            minInt = nInt - k;
            break;
        }

    QString expText;
    if (expIdx >= 0) {
        const int mantInt = std::max(1, nInt);
        int e = 0;
        if (!d.isZero()) {
            e = static_cast<int>(d.digits.size()) + d.exponent - mantInt;
            Decimal m = d;
            m.exponent -= e;
            m.roundTo(nFrac);
            if (static_cast<int>(m.digits.size()) + m.exponent > mantInt) { // 9.99 rounded up to 10.0
                ++e;
                m = d;
                m.exponent -= e;
                m.roundTo(nFrac);
            }
            d = m;
        }
        int minExp = 0;
        for (int p : expPlaces)
            if (tokens[p].type == NumToken::Zero) ++minExp;
        const QString sign = e < 0                                        ? QStringLiteral("-")
                             : tokens[expIdx].text[1] == QLatin1Char('+') ? QStringLiteral("+")
                                                                          : QString();
        expText = tokens[expIdx].text.left(1) + sign +
                  QString::number(std::abs(e)).rightJustified(std::max(1, minExp), QLatin1Char('0'));
    } else {
        d.roundTo(nFrac);
    }

    QString whole, fraction;
    d.split(nFrac, &whole, &fraction);
    while (fraction.size() > minFrac && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.size() < minInt) whole = whole.rightJustified(minInt, QLatin1Char('0'));

    // Digits of the whole part go to the digit places from the right; the
    // leftmost place takes any digits left over.
    const int wl = static_cast<int>(whole.size());
    auto digitsWithGroups = [&](int from, int to) { // whole[from, to)
        QString s;
        for (int j = from; j < to; ++j) {
            s += whole[j];
            const int pos = wl - 1 - j;
            if (grouping && pos > 0 && pos % 3 == 0) s += QLatin1Char(',');
        }
        return s;
    };

    QString out;
    bool wholeWritten = nInt > 0;
    int fracIdx = 0;
    for (int i = 0; i < count; ++i) {
        const NumToken& t = tokens[i];
        switch (t.type) {
        case NumToken::Literal:
            out += t.text;
            break;
        case NumToken::Percent:
            out += QLatin1Char('%');
            break;
        case NumToken::Comma:
            break;
        case NumToken::Exp:
            out += expText;
            break;
        case NumToken::Point:
            if (!wholeWritten) {
                out += digitsWithGroups(0, wl);
                wholeWritten = true;
            }
            out += QLatin1Char('.');
            break;
        case NumToken::Zero:
        case NumToken::Hash:
            if (i < intEnd) {
                const int k = nInt - 1 - static_cast<int>(intPlaces.indexOf(i)); // place from the right
                const int at = wl - 1 - k;
                if (k == nInt - 1)
                    out += digitsWithGroups(0, std::max(0, at + 1));
                else if (at >= 0)
                    out += digitsWithGroups(at, at + 1);
            } else if (i < fracEnd) {
                if (fracIdx < fraction.size()) out += fraction[fracIdx];
                ++fracIdx;
            }
            break;
        }
    }
    if (!wholeWritten && (!whole.isEmpty() || intPlaces.isEmpty()) &&
        !(intPlaces.isEmpty() && fracPlaces.isEmpty())) {
        // No point and no whole places: the digits stand where the first place was.
        out.prepend(digitsWithGroups(0, wl));
    }
    return out;
}

QString formatText(const QString& value, const QString& section) {
    QString text = value;
    bool upper = false, lower = false, leftToRight = false;
    struct P {
        bool place;
        QChar c;
        QString literal;
    };
    QList<P> pieces;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            pieces.append(P{false, {}, QString(section[++i])});
        } else if (c == QLatin1Char('"')) {
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            pieces.append(P{false, {}, section.mid(i + 1, end < 0 ? -1 : end - i - 1)});
            i = end < 0 ? static_cast<int>(section.size()) : end;
        } else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            pieces.append(P{true, c, {}});
        } else if (c == QLatin1Char('<')) {
            lower = true;
            upper = false;
        } else if (c == QLatin1Char('>')) {
            upper = true;
            lower = false;
        } else if (c == QLatin1Char('!')) {
            leftToRight = true;
        } else {
            pieces.append(P{false, {}, QString(c)});
        }
    }
    if (upper) text = text.toUpper();
    if (lower) text = text.toLower();
    int places = 0;
    for (const P& p : pieces)
        places += p.place ? 1 : 0;
    if (places == 0) {
        QString out = text;
        for (const P& p : pieces)
            out += p.literal;
        return out;
    }
    // Characters go to the places from the right (from the left with "!"); the
    // outermost place takes what is left over.
    QList<QString> fill(places);
    const int len = static_cast<int>(text.size());
    for (int k = 0; k < places; ++k) {
        if (leftToRight) {
            if (k < len) fill[k] = text.mid(k, k == places - 1 ? -1 : 1);
        } else {
            const int at = len - 1 - k;
            const int slot = places - 1 - k;
            if (at >= 0) fill[slot] = k == places - 1 ? text.left(at + 1) : QString(text[at]);
        }
    }
    QString out;
    int k = 0;
    for (const P& p : pieces) {
        if (!p.place) {
            out += p.literal;
            continue;
        }
        out += fill[k].isEmpty() && p.c == QLatin1Char('@') ? QStringLiteral(" ") : fill[k];
        ++k;
    }
    return out;
}

// --- Named formats ----------------------------------------------------------------

enum class Named { None, GeneralNumber, Number, YesNo, TrueFalse, OnOff, GeneralDate, Date };

Named named(const QString& pattern, QString* custom) {
    const QString p = pattern.trimmed().toLower();
    struct Entry {
        const char* name;
        Named kind;
        const char* custom;
    };
    static const Entry entries[] = {
        {"general number", Named::GeneralNumber, ""},
        {"currency", Named::Number, "$#,##0.00;($#,##0.00)"},
        {"fixed", Named::Number, "0.00"},
        {"standard", Named::Number, "#,##0.00"},
        {"percent", Named::Number, "0.00%"},
        {"scientific", Named::Number, "0.00E+00"},
        {"yes/no", Named::YesNo, ""},
        {"true/false", Named::TrueFalse, ""},
        {"on/off", Named::OnOff, ""},
        {"general date", Named::GeneralDate, ""},
        {"long date", Named::Date, "dddd, mmmm d, yyyy"},
        {"medium date", Named::Date, "dd-mmm-yy"},
        {"short date", Named::Date, "m/d/yyyy"},
        {"long time", Named::Date, "h:nn:ss AM/PM"},
        {"medium time", Named::Date, "hh:nn AM/PM"},
        {"short time", Named::Date, "hh:nn"},
    };
    for (const Entry& e : entries) {
        if (p == QLatin1String(e.name)) {
            *custom = QLatin1String(e.custom);
            return e.kind;
        }
    }
    return Named::None;
}

bool isDateValue(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

bool isTextValue(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// Text read as the number or the date it holds; anything else stays as it is.
QVariant readText(const QVariant& v) {
    if (!isTextValue(v)) return v;
    const QString s = v.toString();
    if (IsNumeric(s)) return QVariant(CDbl(s));
    if (const auto d = parseDate(s)) return QVariant(*d);
    return v;
}

QDateTime asDate(const QVariant& v) {
    return CDate(v);
}

QString formatNumberValue(const QVariant& v, const QStringList& secs, int fdw, int fwy) {
    const auto dec = decimalOf(v);
    if (!dec) return CStr(v);
    int idx = 0;
    bool sign = false;
    if (dec->isZero() && secs.size() >= 3) {
        idx = 2;
    } else if (dec->negative) {
        if (secs.size() >= 2 && !secs[1].isEmpty())
            idx = 1;
        else
            sign = true;
    }
    const QString& section = secs[idx];
    if (isDatePattern(section)) return formatDate(asDate(v), section, fdw, fwy);
    Decimal d = *dec;
    d.negative = false;
    const QString body = formatNumber(d, section);
    return sign ? QLatin1Char('-') + body : body;
}

} // namespace

QString Format(const QVariant& value, const QString& pattern, int firstDayOfWeek, int firstWeekOfYear) {
    QString custom;
    const Named kind = named(pattern, &custom);
    if (kind == Named::None && pattern.isEmpty()) return Text(value);
    if (IsNull(value)) {
        if (kind != Named::None) return QString();
        const QStringList secs = sections(pattern);
        return secs.size() >= 4 ? formatNumber(Decimal(), secs[3]) : QString();
    }
    const QVariant v = readText(value);
    switch (kind) {
    case Named::None:
        break;
    case Named::GeneralNumber:
    case Named::Number:
    case Named::YesNo:
    case Named::TrueFalse:
    case Named::OnOff: {
        if (isTextValue(v)) return v.toString();
        const QVariant number = isDateValue(v) ? QVariant(toOADate(asDate(v))) : v;
        if (kind == Named::Number)
            return formatNumberValue(number, sections(custom), firstDayOfWeek, firstWeekOfYear);
        if (kind == Named::GeneralNumber)
            return CStr(number.metaType().id() == QMetaType::Bool ? QVariant(number.toBool() ? -1 : 0)
                                                                  : number);
        const bool on = CDbl(number) != 0;
        if (kind == Named::YesNo) return on ? QStringLiteral("Yes") : QStringLiteral("No");
        if (kind == Named::TrueFalse) return on ? QStringLiteral("True") : QStringLiteral("False");
        return on ? QStringLiteral("On") : QStringLiteral("Off");
    }
    case Named::GeneralDate:
    case Named::Date:
        if (isTextValue(v) || v.metaType().id() == QMetaType::Bool) return Text(v);
        if (kind == Named::GeneralDate) return DateText(asDate(v));
        return formatDate(asDate(v), custom, firstDayOfWeek, firstWeekOfYear);
    }

    const QStringList secs = sections(pattern);
    if (isTextPattern(secs[0])) return formatText(Text(value), secs[0]);
    if (isTextValue(v)) return v.toString();
    if (isDateValue(v)) {
        if (isDatePattern(secs[0])) return formatDate(asDate(v), secs[0], firstDayOfWeek, firstWeekOfYear);
        return formatNumberValue(QVariant(toOADate(asDate(v))), secs, firstDayOfWeek, firstWeekOfYear);
    }
    return formatNumberValue(v, secs, firstDayOfWeek, firstWeekOfYear);
}

QString Format(Currency value, const QString& pattern, int firstDayOfWeek, int firstWeekOfYear) {
    return Format(fromCurrency(value), pattern, firstDayOfWeek, firstWeekOfYear);
}

} // namespace vb
