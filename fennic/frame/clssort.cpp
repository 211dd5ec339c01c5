#include "fennic/frame/clssort.h"

#include <QRegularExpression>

#include <algorithm>

namespace fennic {

clsSort* CurrentSort = nullptr;

const QStringList& FilterOperators() {
    static const QStringList ops = {QStringLiteral("="),    QStringLiteral(">"),      QStringLiteral(">="),
                                    QStringLiteral("<"),    QStringLiteral("<="),     QStringLiteral("<>"),
                                    QStringLiteral("LIKE"), QStringLiteral("BETWEEN")};
    return ops;
}

QString NotInOperator() {
    return QStringLiteral("NOT IN");
}

QString clsSort::trimBlanks(const QString& text) {
    int b = 0, e = static_cast<int>(text.size());
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

bool clsSort::DataType(int index) const {
    return index >= 0 && index <= ListCount() ? m_numeric[static_cast<size_t>(index)] : false;
}

QString clsSort::Item(int index) const {
    return index >= 0 && index <= ListCount() ? m_captions[static_cast<size_t>(index)] : QString();
}

QString clsSort::DataItem(int index) const {
    return index >= 0 && index <= ListCount() ? m_fields[static_cast<size_t>(index)] : QString();
}

QString clsSort::ReplaceString(const QString& text) const {
    QString t = text;
    for (size_t i = 0; i < m_captions.size(); ++i) {
        // The search goes on after each replacement, so a field holding its caption ends.
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = t.indexOf(m_captions[i], from);
            if (at < 0) break;
            t.replace(at, m_captions[i].size(), m_fields[i]);
            from = at + m_fields[i].size();
        }
    }
    return t;
}

int clsSort::AddColumn(const QString& caption, const QString& field, bool numeric, bool date) {
    const QString c = caption.trimmed(), f = field.trimmed();
    if (c.isEmpty() || f.isEmpty()) return -1;
    m_captions.push_back(c);
    m_fields.push_back(f);
    m_numeric.push_back(numeric);
    m_date.push_back(date && !numeric);
    return ListCount();
}

bool clsSort::IsDate(int index) const {
    return index >= 0 && index <= ListCount() ? m_date[static_cast<size_t>(index)] : false;
}

void clsSort::AddSortCriteria(int index, const QString& direction) {
    const QString d = direction.trimmed();
    if (index < 0 || index > ListCount() || d.isEmpty()) return;
    if (!m_orderBy.isEmpty()) m_orderBy += QStringLiteral(", ");
    m_orderBy += DataItem(index) + QLatin1Char(' ') + d;
    if (!m_sortList.isEmpty()) m_sortList += QLatin1Char(',');
    m_sortList += QString::number(index) + d.at(0).toUpper();
}

void clsSort::ClearColumns() {
    m_captions.clear();
    m_fields.clear();
    m_numeric.clear();
    m_date.clear();
}

void clsSort::ClearWhereClause() {
    m_conditions.clear();
}

std::vector<std::pair<int, QChar>> clsSort::SortEntries() const {
    std::vector<std::pair<int, QChar>> out;
    static const QRegularExpression entry(QStringLiteral("^(0|[1-9]\\d*)([AD])$"));
    for (const QString& e : m_sortList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = entry.match(e.trimmed());
        if (!m.hasMatch()) continue;
        const int index = m.captured(1).toInt();
        if (index > ListCount()) continue;
        bool seen = false;
        for (const auto& [i, d] : out)
            seen = seen || i == index;
        if (!seen) out.emplace_back(index, m.captured(2).at(0));
    }
    return out;
}

QString clsSort::ParseSortList() {
    m_orderBy.clear();
    for (const auto& [index, marker] : SortEntries()) {
        if (!m_orderBy.isEmpty()) m_orderBy += QStringLiteral(", ");
        m_orderBy +=
            DataItem(index) + (marker == QLatin1Char('A') ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return SortCriteria();
}

QString clsSort::SortCriteria() {
    m_orderBy = m_orderBy.trimmed();
    return m_orderBy.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + m_orderBy;
}

QString clsSort::RenderWhere(const std::vector<FilterCondition>& conditions) {
    QString out;
    for (const FilterCondition& c : conditions) {
        if (!c.join.isEmpty()) out += QLatin1Char(' ') + c.join + QLatin1Char(' ');
        switch (c.kind) {
        case FilterCondition::Kind::Open:
            out += QStringLiteral("(");
            break;
        case FilterCondition::Kind::Close:
            out += QStringLiteral(")");
            break;
        case FilterCondition::Kind::Condition:
            out += c.field + QLatin1Char(' ') + c.op;
            if (c.op == QLatin1String("BETWEEN")) {
                out += QStringLiteral(" ? AND ?");
            } else if (c.op == NotInOperator()) {
                QStringList marks;
                for (qsizetype i = 0; i < std::max<qsizetype>(c.values.size(), 1); ++i)
                    marks << QStringLiteral("?");
                out += QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            } else {
                out += QStringLiteral(" ?");
            }
            break;
        }
    }
    return out.trimmed();
}

QString clsSort::WhereClause() const {
    return RenderWhere(m_conditions);
}

QVariantList clsSort::WhereParameters() const {
    QVariantList out;
    for (const FilterCondition& c : m_conditions)
        if (c.kind == FilterCondition::Kind::Condition) out += c.values;
    return out;
}

} // namespace fennic
