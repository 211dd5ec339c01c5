/*
 * Orders grid rows by request number or by a column of a given type, and strips leading zeros from
 * request numbers. Request numbers are turned into keys of digits, padded depth by depth across
 * the whole set, so that comparing keys as plain text ranks the parts as numbers. Both sorts work
 * out an order of row offsets with a stable sort and leave the moving of rows to one shared
 * helper, which keeps the array's bounds.
 */
#include "keystead/import/requestorder.h"

#include "platform/vb/value.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace keystead::import {

// Works on the part after the hyphen, one dotted number per pass, moving each finished piece from
// rest to result. A number of zeros alone vanishes: C-000.5 gives C-.5.
QString RemoveLeadingZeroes(const QString& requestNumber) {
    const qsizetype hyphen = requestNumber.indexOf(QLatin1Char('-'));
    QString result = hyphen >= 0 ? requestNumber.left(hyphen + 1) : QString();
    QString rest = hyphen >= 0 ? requestNumber.mid(hyphen + 1) : requestNumber;
    while (!rest.trimmed().isEmpty()) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        // Taken before characters are removed, so the loop can strip up to the dot but not past
        // it.
        const qsizetype limit = dot >= 0 ? dot : rest.size();
        for (qsizetype i = 0; i < limit && !rest.isEmpty(); ++i) {
            if (rest[0] != QLatin1Char('0') && rest[0] != QLatin1Char(' ')) break;
            rest.remove(0, 1);
        }
        const qsizetype next = rest.indexOf(QLatin1Char('.'));
        if (next >= 0) {
            result += rest.left(next + 1);
            rest = rest.mid(next + 1);
        } else {
            result += rest;
            rest.clear();
        }
    }
    return result;
}

namespace {

QChar categoryDigit(QChar c) {
    switch (c.toUpper().unicode()) {
    case u'A':
        return QLatin1Char('1');
    case u'C':
        return QLatin1Char('2');
    case u'E':
        return QLatin1Char('3');
    case u'I':
        return QLatin1Char('4');
    case u'O':
        return QLatin1Char('5');
    case u'S':
        return QLatin1Char('6');
    default:
        return QLatin1Char('7');
    }
}

// The comparable keys of request numbers: each dotted number left-padded with zeros to the
// widest of its depth among all keys, a missing one counting as zeros; every character then
// stands for its digit (anything but a digit for 0).
std::vector<QString> requestKeys(const std::vector<QString>& numbers) {
    std::vector<QStringList> keys;
    keys.reserve(numbers.size());
    int depth = 0;
    for (const QString& n : numbers) {
        const qsizetype hyphen = n.indexOf(QLatin1Char('-'));
        // The category digit becomes the first segment and so outranks everything after it: C-7.1
        // splits into 2, 7 and 1.
        const QString text = QString(categoryDigit(n.isEmpty() ? QChar() : n[0])) + QLatin1Char('.') +
                             (hyphen >= 0 ? n.mid(hyphen + 1) : n) + QLatin1Char('.');
        QStringList segments = text.split(QLatin1Char('.'));
        segments.removeLast(); // after the closing "."
        depth = std::max(depth, static_cast<int>(segments.size()));
        keys.push_back(std::move(segments));
    }
    // For C-7.1 and C-12 the widths are 1, 2 and 1, which gives 2071 and 2120: C-7.1 sorts first,
    // and the missing third number of C-12 counts as 0.
    for (int d = 0; d < depth; ++d) {
        qsizetype width = 0;
        for (const QStringList& k : keys)
            if (k.size() > d) width = std::max(width, k[d].size());
        for (QStringList& k : keys) {
            if (k.size() <= d)
                k << QString(width, QLatin1Char('0'));
            else if (!k[d].isEmpty() && k[d].size() < width)
                k[d] = QString(width - k[d].size(), QLatin1Char('0')) + k[d];
        }
    }
    std::vector<QString> out;
    out.reserve(keys.size());
    for (const QStringList& k : keys) {
        QString joined = k.join(QString());
        for (QChar& c : joined)
            if (!c.isDigit() || c.unicode() > u'9') c = QLatin1Char('0');
        out.push_back(joined);
    }
    return out;
}

void reorder(forms::XArray& array, const std::vector<int>& order) {
    const int r0 = array.lowerBound(1), c0 = array.lowerBound(2), c1 = array.upperBound(2);
    // Filled as a second array, since overwriting rows in place would lose those still to be
    // copied. order[i] is the old offset of the row that moves to offset i.
    forms::XArray sorted(r0, array.upperBound(1), c0, c1);
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        for (int c = c0; c <= c1; ++c)
            sorted.setValue(r0 + i, c, array.value(r0 + order[i], c));
    array = std::move(sorted);
}

} // namespace

void SortByRequestNumber(forms::XArray& array, int column) {
    const int rows = array.rowCount();
    if (rows == 0) return;
    std::vector<QString> numbers;
    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < rows; ++i)
        numbers.push_back(array.value(array.lowerBound(1) + i, column).toString());
    const std::vector<QString> keys = requestKeys(numbers);
    // A null cell needs its own test: its key would start with 7 like any unknown category and mix
    // with those rows.
    auto missing = [&](int i) { return array.value(array.lowerBound(1) + i, column).isNull(); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (missing(a) != missing(b)) return missing(b);
        return keys[a] < keys[b];
    });
    reorder(array, order);
}

void SortRows(forms::XArray& array, int column, SortAs as) {
    const int rows = array.rowCount();
    if (rows == 0) return;
    auto cell = [&](int i) { return array.value(array.lowerBound(1) + i, column); };
    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString ta = cell(a).toString().trimmed(), tb = cell(b).toString().trimmed();
        // Two empty cells must compare as equal, so the result is true only when a alone is empty.
        if (ta.isEmpty() || tb.isEmpty()) return ta.isEmpty() && !tb.isEmpty();
        switch (as) {
        case SortAs::Numbers:
            return ta.toDouble() < tb.toDouble();
        case SortAs::Dates: {
            const auto da = vb::parseDate(ta), db = vb::parseDate(tb);
            // Texts that are not dates go before the real dates and are equal among themselves,
            // the same pattern as for empty cells.
            if (!da || !db) return !da && db;
            return *da < *db;
        }
        case SortAs::Text:
            break;
        }
        return QString::compare(ta, tb, Qt::CaseInsensitive) < 0;
    });
    reorder(array, order);
}

} // namespace keystead::import
