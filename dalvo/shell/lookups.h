#pragma once
// The lookup arrays: in-memory tables (rows by fields, in statement order) of the small code
// lists that the combos and grids offer, one per kind, loaded from the database.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace dalvo {

enum class LookupKind {
    AccountingCodes = 1,
    Kinds = 2,
    States = 4,
    Incidents = 5,
    Statuses = 6,
    Agencies = 7,
    Areas = 8,
    Classes = 9,
    RateTypes = 10,
    UnitsOfMeasure = 11,
    PrimaryUOM = 12,
    SpecialUOM = 13,
    PostableStatuses = 14,
    AllAccountingCodes = 15,
};

// Columns of the incidents lookup.
enum IncidentColumn {
    incIncidentID = 0,
    incIncidentName = 1,
    incIncidentNumber = 2,
    incAccountingID = 13,
    incAccountingCode = 14,
    incStartDate = 18,
};

class LookupArray {
public:
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Null outside the array.
    QVariant value(int row, int column) const;
    // False outside the array.
    bool setValue(int row, int column, const QVariant& value);
    // New size; the values whose row and column remain are kept.
    void resize(int rows, int columns);
    void clear() { resize(0, 0); }
    // Takes the other's rows and names: a change like any other (read elsewhere, then shown).
    void assign(const LookupArray& other);
    // Names of the columns as the statement gave them (may be fewer than the columns).
    const QStringList& fieldNames() const { return m_names; }
    void setFieldNames(const QStringList& names) { m_names = names; }
    // Goes up with every change, so that a view can tell its rows are stale.
    quint64 version() const { return m_version; }

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<QVariant> m_cells;
    QStringList m_names;
    quint64 m_version = 0;
};

// A kind's statement with the values bound to its "?" placeholders.
struct LookupStatement {
    QString sql;
    QVariantList params;
};

// The statement of a kind. flag: kind 1 the current incident only (else every incident's codes
// with the incident name first); kind 11 the rows of the equipment (else of the resource).
// msde selects the dialect of the truth values.
LookupStatement lookupStatement(LookupKind kind, bool flag, bool msde, qint32 incidentID, qint32 equipmentID,
                                qint32 resourceID);

// Refills the array from the kind's statement on the program's connection, with the current
// incident, equipment and resource. No row leaves one row whose only cell is empty text
// (kind 11: no row and eight columns). A database failure raises vb::Error to the caller.
void LoadLookupArray(LookupKind kind, LookupArray& array, bool flag = true);

// The first row (from 0) whose cell in the column equals the value ignoring case, and with a
// second column other than -1 whose cell there equals the second value too; -1 when none or
// when a column does not exist.
int FindInLookupArray(const LookupArray& array, int column, const QVariant& value, int column2 = -1,
                      const QVariant& value2 = {});

// The program's array of each kind.
LookupArray& lookupArray(LookupKind kind);
// Empties every kind's array.
void ClearLookupArrays();

} // namespace dalvo
