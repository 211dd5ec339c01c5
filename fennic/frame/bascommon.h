#pragma once
// Small routines every window of the program shares: the stopwatch, centring, typed dates,
// text box styles, the application error box and the item search of lists and combos.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace ado {
class Errors;
}
namespace forms {
class FlexGrid;
}

namespace fennic {

// What the application error box shows.
struct AppError {
    long number = 0;
    QString description;
    QString source;
};
// The first error of a connection's errors.
AppError appErrorOf(const ado::Errors& errors);

void StartTimer();
void StopTimer();
// Seconds from StartTimer to StopTimer, to four decimals; 0 before both ran.
double ElapsedTime();
void CenterForm(QWidget* window);
// A date typed into a grid cell as "MM/DD/YYYY"; empty for what cannot be one. today gives the
// century and year that typed parts leave out.
QString FixDateEntry(const QString& typed, const QDate& today = QDate::currentDate());
// Digits only, and typed letters in capitals.
void SetNumericOnly(QLineEdit* box);
void SetUpperCase(QLineEdit* box);
// The one date reader of the windows: month/day/year ("07/04/2024", "7/4/2024", "7-4-2024",
// "7/4/24" for 1930 to 2029) or the server's "2024-07-04" with or without its time; none for
// anything else, a day-first text included.
std::optional<QDate> ReadDate(const QString& text);
// "mm/dd/yyyy"; empty stays empty, a text that is no date is given back as it is.
QString FormatDate(const QString& text);
void ShowAppError(const AppError& error);
QString AppErrorText(const AppError& error);
// The first item whose text begins with the text, without regard to case; -1 when none.
int FindComboString(const QComboBox* combo, const QString& text);
int FindListString(const QListWidget* list, const QString& text);
// Of two date texts (a text that is no date counts as empty): empty when both are, the other
// when one is, else the earlier (later); the second when they are equal.
QString EarlierDate(const QString& a, const QString& b);
QString LaterDate(const QString& a, const QString& b);
// Widens each shown column of a list to its heading and its widest entry; none is narrowed.
void FitFlexColumns(forms::FlexGrid* grid);

} // namespace fennic
