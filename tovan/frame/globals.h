#pragma once
// The check-in program's state, one instance per process: the connection lent by the shared
// library, the open database's names, the settings, the in-memory lists behind the drop-downs
// and the table view's column set.

#include "platform/ado/types.h"
#include "platform/forms/rowsource.h"

#include <QMap>
#include <QString>

#include <array>

namespace tovan {

// The settings kept in the defaults table, as the program holds them.
struct CheckinSettings {
    QString mode;         // "inc": incident mode; anything else dispatch mode
    QString mult_inc;     // "separate" or "one"
    QString checkin_date; // "system" fills the date and time of a new resource
    QString scanner;      // "comN"
    bool enable_scn = false;
    QString barprinter; // "comN"
    QString enable_prt; // "monarch", "special", "regular" or "false"
    QString label_prt;
    QString default_prt;
    QString fontname;
    float fontsize1 = 0;
    float fontsize2 = 0;
    float top_offset = 0; // inches
    float left_offset = 0;
    bool auto_barcode = false;
    bool auto_tcard = false;
    std::array<QString, 3> otherTitles;    // "Other 1:" .. "Other 3:", without the colon
    std::array<QString, 9> checkoutBoxes;  // "y" or "n" per box of the checkout form
    std::array<QString, 2> checkoutTitles; // checkout1, checkout2
};

// What a column of q_dataentry holds, for comparing it with what the grid shows.
enum class FieldKind { Text, Date, Number, Other };

// Column name of q_dataentry to its defined size and kind; names compare without regard to
// case. A column that is not text, or text without a bound, holds 0 (no edit limit).
class FieldSizes {
public:
    void clear() {
        m_sizes.clear();
        m_kinds.clear();
    }
    void add(const QString& name, int size, FieldKind kind = FieldKind::Text);
    bool contains(const QString& name) const { return m_sizes.contains(name.toLower()); }
    int size(const QString& name) const { return m_sizes.value(name.toLower(), 0); }
    FieldKind kind(const QString& name) const { return m_kinds.value(name.toLower(), FieldKind::Text); }
    int count() const { return static_cast<int>(m_sizes.size()); }

private:
    QMap<QString, int> m_sizes;
    QMap<QString, FieldKind> m_kinds;
};

// The code lists behind the entry window's drop-downs.
struct LookupArrays {
    forms::XArray Agencies;
    forms::XArray Configurations;
    forms::XArray HomeUnits;
    forms::XArray Jetports;
    forms::XArray Kinds;
    forms::XArray RosterKinds;
    forms::XArray States;
    forms::XArray Statuses;
    forms::XArray RosterStatuses;
    forms::XArray TravelMethods;
};

extern ado::ConnectionPtr gCheckinConnection;
// Holds the login's password: kept in memory only, never shown, written or dumped.
extern QString gCheckinConnectString;
extern QString gCheckinServer;
extern QString gCheckinDatabase;
extern QString gPreviousServer;
extern QString gPreviousDatabase;
extern QString gCheckinDatabaseVersion;
extern QString gSuiteBuildText;
extern QString gReportFolder;
extern qint32 gCurrentIncidentID;
extern CheckinSettings gCheckinSettings;
extern FieldSizes gFieldSizes;
extern LookupArrays gLookupArrays;
// Rows IncidentName, IncidentNumber, IncidentID, StartDate, in IncidentID order.
extern forms::XArray gIncidentList;
// Elements 1 to 7: the fields of the table view's configurable columns (element 0 unused).
extern std::array<QString, 8> gTableViewColumns;
// "tableview", "allpersons", "incidents", "form", "fieldsizes" or empty.
extern QString gDeleteContext;

// Everything above back to how a run starts (a test starts each case this way).
void ResetCheckinState();

// The program's title on its boxes.
QString ProgramTitle();

} // namespace tovan
