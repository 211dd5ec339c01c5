#pragma once
// The rules of the Resources window's daily and aircraft-day grids that need no window: the
// dates a new row starts with, how typed dates and numbers are read and shown, the aircraft
// day's sums, which sub-grid a daily form gets, the kind categories of a request letter, the
// resource total's text and the split of a name into a placeholder person's names.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace fennic {

class DailyGridRules {
public:
    enum class SubGrid { None, Daily, AirDay };

    // Daily grid: the assign date, but never later than today; none without an assign date.
    static std::optional<QDate> NewDailyDate(const QString& assignDate, const QDate& today);
    // Aircraft day: the earlier of the assign and check-in dates (the one present when only one
    // is), never later than today.
    static std::optional<QDate> NewAirDayDate(const QString& assignDate, const QString& checkInDate,
                                              const QDate& today);

    // A typed date cell: empty stays empty (valid), a readable one gives its day, anything else
    // is refused with the message the grid shows.
    struct DateEntry {
        std::optional<QDate> day;
        QString message; // not empty: refused, the cell is emptied
    };
    static DateEntry ReadDateEntry(const QString& typed, const QString& caption, const QDate& today);

    // Quantity, unit cost and units: two decimals (halves to even) when the fraction is not all
    // zeros, the integer part when it is, a text without "." unchanged.
    static QString NumberText(const QVariant& value, const QString& shown);
    // Cost: a whole number, halves to even.
    static QString CostText(const QVariant& value, const QString& shown);
    // Division 0 is shown blank.
    static QString DivisionText(const QVariant& value, const QString& shown);

    // What a cell counts as in the aircraft-day sums: the number its text starts with, else 0.
    static double LeadingNumber(const QString& text);

    static SubGrid SubGridOf(const QString& dailyForm);
    // Helicopters show the extra flight, hour, trip, passenger and cargo columns.
    static bool ShowsHelicopterColumns(const QString& dailyForm) { return dailyForm == QLatin1String("H"); }

    // The request categories whose kinds a request letter lists (empty: every kind).
    static QStringList KindCategories(const QString& requestLetter);

    // "$#,###,##0" of a total, with its sign.
    static QString TotalText(qint64 total);

    // "Last, First" gives both names; a name without a comma is all first name.
    struct PersonName {
        QString last;
        QString first;
    };
    static PersonName SplitName(const QString& name);
};

} // namespace fennic
