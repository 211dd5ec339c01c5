#pragma once
// The sort order and filter of one grid window: its columns by caption and field, the sort list
// ("2A,0D") and ORDER BY text, and the filter as conditions whose values are bound, with the
// readable text the user sees.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace fennic {

// One filter condition, or a parenthesis. Values are bound in WhereClause's "?" markers.
struct FilterCondition {
    enum class Kind { Condition, Open, Close };
    Kind kind = Kind::Condition;
    QString join;  // "AND", "OR", or empty for the first term
    QString field; // the field expression, as the window gives it
    QString op;    // one of FilterOperators()
    QVariantList values;
};
const QStringList& FilterOperators();
// A condition the windows set themselves (not offered in the dialog): the field is none of the
// values, one bound parameter each.
QString NotInOperator();

class clsSort {
public:
    clsSort() = default;

    bool DataType(int index) const;
    QString ReplaceString(const QString& text) const;
    // A date column takes only dates as filter values, bound as dates.
    int AddColumn(const QString& caption, const QString& field, bool numeric, bool date = false);
    bool IsDate(int index) const;
    void AddSortCriteria(int index, const QString& direction);
    void ClearColumns();
    void ClearSortList() { m_sortList.clear(); }
    // Drops the filter's conditions and its SQL text.
    void ClearWhereClause();
    void ClearDispalyWhereClause() { m_display.clear(); }
    QString DataItem(int index) const;
    void SetDisplayWhereClause(const QString& text) { m_display = trimBlanks(text); }
    QString DisplayWhereClause() const { return m_display; }
    QString ParseSortList();
    int ListCount() const { return static_cast<int>(m_captions.size()) - 1; }
    QString Item(int index) const;
    void ClearSortCriteria() { m_orderBy.clear(); }
    void SetSortList(const QString& text) { m_sortList = text.trimmed(); }
    QString SortList() const { return m_sortList; }
    QString SortCriteria();
    // The filter with "?" markers for its values, without the word WHERE.
    QString WhereClause() const;
    QVariantList WhereParameters() const;
    // Seeds or replaces the filter (a window's own conditions, or the dialog's on OK).
    void SetConditions(std::vector<FilterCondition> conditions) { m_conditions = std::move(conditions); }
    const std::vector<FilterCondition>& Conditions() const { return m_conditions; }

    // The sort list's well-formed entries (index, 'A' or 'D'); others are passed over.
    std::vector<std::pair<int, QChar>> SortEntries() const;
    // The WHERE text of a list of conditions.
    static QString RenderWhere(const std::vector<FilterCondition>& conditions);

private:
    static QString trimBlanks(const QString& text);
    std::vector<QString> m_captions, m_fields;
    std::vector<bool> m_numeric;
    std::vector<bool> m_date;
    QString m_sortList, m_orderBy, m_display;
    std::vector<FilterCondition> m_conditions;
};

// The sort state the sort and filter dialog works on; a window sets it before opening one.
extern clsSort* CurrentSort;

} // namespace fennic
