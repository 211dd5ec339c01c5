#include "fennic/frame/bascommon.h"

#include "fennic/frame/basdatabase.h"

#include "platform/ado/errors.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cmath>
#include <optional>

namespace fennic {

namespace {

// A monotonic clock: a timing is not thrown off by a change of the system time.
QElapsedTimer& clock() {
    static QElapsedTimer c = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return c;
}
std::optional<qint64> g_timerStart, g_timerEnd;

bool validDate(int month, int day, int year) {
    return QDate(year, month, day).isValid();
}

} // namespace

std::optional<QDate> ReadDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Month first, always: "13/01/2024" is no date rather than the 13th of January.
    for (const char* f : {"M/d/yyyy", "M-d-yyyy", "M/d/yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            if (QLatin1String(f) == QLatin1String("M/d/yy") && d.year() < 1930) d = d.addYears(100);
            return d;
        }
    }
    // The server's own form, as values read back from it show.
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    if (iso.isValid() &&
        (t.size() == 10 || (t.size() > 10 && (t.at(10) == QLatin1Char('T') || t.at(10) == QLatin1Char(' ')))))
        return iso;
    return std::nullopt;
}

AppError appErrorOf(const ado::Errors& errors) {
    if (errors.isEmpty()) return {};
    const ado::Error& e = errors.Item(0);
    return {e.Number, e.Description, e.Source};
}

void StartTimer() {
    g_timerStart = clock().nsecsElapsed();
}

void StopTimer() {
    g_timerEnd = clock().nsecsElapsed();
}

double ElapsedTime() {
    if (!g_timerStart || !g_timerEnd) return 0;
    const double seconds = static_cast<double>(*g_timerEnd - *g_timerStart) / 1e9;
    // Four decimals, a half to the even digit.
    return std::nearbyint(seconds * 10000.0) / 10000.0;
}

void CenterForm(QWidget* window) {
    if (!window) return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    window->move(s.x() + (s.width() - window->width()) / 2, s.y() + (s.height() - window->height()) / 2);
}

QString FixDateEntry(const QString& typed, const QDate& today) {
    if (typed.trimmed().isEmpty()) return {};
    const QString year = QString::number(today.year()).rightJustified(4, QLatin1Char('0'));
    const QString C = year.left(2), Y = year.right(2);
    const QString t = typed.trimmed();
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})(?:[/-](\\d{2}|\\d{4}))?$"));
    // Typed separators: month/day[/year], one- or two-digit parts.
    if (const auto m = separated.match(t); m.hasMatch()) {
        const QString month = m.captured(1).rightJustified(2, QLatin1Char('0'));
        const QString day = m.captured(2).rightJustified(2, QLatin1Char('0'));
        QString y = m.captured(3);
        if (y.isEmpty())
            y = C + Y;
        else if (y.size() == 2)
            y = C + y;
        return month + QLatin1Char('/') + day + QLatin1Char('/') + y;
    }
    // Digits only (or other text): the key walk.
    QString k;
    const int L = static_cast<int>(typed.size());
    for (int p = 1; p <= L; ++p) {
        const QChar c = typed.at(p - 1);
        if (c != QLatin1Char('/') && c != QLatin1Char('-'))
            k += c;
        else if (p == 2)
            k.prepend(QLatin1Char('0'));
        else if (p == 3 && L == 4)
            k += QLatin1Char('0');
    }
    auto ch = [&](int i) { return QString(k.at(i - 1)); };
    switch (k.size()) {
    case 2:
        return QStringLiteral("0") + ch(1) + QStringLiteral("/0") + ch(2) + QLatin1Char('/') + C + Y;
    case 3:
        return QStringLiteral("0") + ch(1) + QLatin1Char('/') + ch(2) + ch(3) + QLatin1Char('/') + C + Y;
    case 4:
        if (validDate(QString(ch(1) + ch(2)).toInt(), QString(ch(3) + ch(4)).toInt(), QString(C + Y).toInt()))
            return ch(1) + ch(2) + QLatin1Char('/') + ch(3) + ch(4) + QLatin1Char('/') + C + Y;
        return QStringLiteral("0") + ch(1) + QStringLiteral("/0") + ch(2) + QLatin1Char('/') + C + ch(3) +
               ch(4);
    case 5:
        return ch(1) + ch(2) + QStringLiteral("/0") + ch(3) + QLatin1Char('/') + C + ch(4) + ch(5);
    case 6:
        if (validDate(QString(ch(1) + ch(2)).toInt(), QString(ch(3) + ch(4)).toInt(),
                      QString(C + ch(5) + ch(6)).toInt()))
            return ch(1) + ch(2) + QLatin1Char('/') + ch(3) + ch(4) + QLatin1Char('/') + C + ch(5) + ch(6);
        return QStringLiteral("0") + ch(1) + QStringLiteral("/0") + ch(2) + QLatin1Char('/') + ch(3) + ch(4) +
               ch(5) + ch(6);
    case 7:
        return QStringLiteral("0") + ch(1) + QLatin1Char('/') + ch(2) + ch(3) + QLatin1Char('/') + ch(4) +
               ch(5) + ch(6) + ch(7);
    case 8:
        return ch(1) + ch(2) + QLatin1Char('/') + ch(3) + ch(4) + QLatin1Char('/') + ch(5) + ch(6) + ch(7) +
               ch(8);
    default:
        return {};
    }
}

void SetNumericOnly(QLineEdit* box) {
    if (!box) return;
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), box));
}

void SetUpperCase(QLineEdit* box) {
    if (!box) return;
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(pos);
    });
}

QString FormatDate(const QString& text) {
    if (text.isEmpty()) return {};
    const QDate d = ReadDate(text).value_or(QDate());
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : text;
}

QString AppErrorText(const AppError& error) {
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("An Application Error Has Occured In Fennic") + br + QStringLiteral("Number: ") +
           QString::number(error.number) + br + QStringLiteral("Description: ") + error.description + br +
           QStringLiteral("Source: ") + error.source;
}

void ShowAppError(const AppError& error) {
    forms::setHourglass(false);
    // A lost link already told in this action is not told again.
    if (!MayTellFailure()) return;
    forms::msgBox(AppErrorText(error), forms::Buttons::OK, forms::Icon::Information,
                  QStringLiteral("Fennic"));
}

int FindComboString(const QComboBox* combo, const QString& text) {
    if (!combo) return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

int FindListString(const QListWidget* list, const QString& text) {
    if (!list) return -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

QString EarlierDate(const QString& a, const QString& b) {
    const QDate da = ReadDate(a).value_or(QDate()), db = ReadDate(b).value_or(QDate());
    if (!da.isValid() && !db.isValid()) return {};
    if (!da.isValid()) return b;
    if (!db.isValid()) return a;
    return da < db ? a : b;
}

QString LaterDate(const QString& a, const QString& b) {
    const QDate da = ReadDate(a).value_or(QDate()), db = ReadDate(b).value_or(QDate());
    if (!da.isValid() && !db.isValid()) return {};
    if (!da.isValid()) return b;
    if (!db.isValid()) return a;
    return da > db ? a : b;
}

void FitFlexColumns(forms::FlexGrid* grid) {
    const QFontMetrics cells(grid->font());
    const QFontMetrics heads(grid->horizontalHeader()->font());
    const int pad = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 8;
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
        int widest = heads.horizontalAdvance(grid->TextMatrix(0, c));
        for (int r = 1; r < grid->Rows(); ++r)
            widest = std::max(widest, cells.horizontalAdvance(grid->TextMatrix(r, c)));
        if (widest + pad > grid->columnWidth(c))
            grid->setColWidth(c, forms::pixelsToTwipsX(widest + pad, grid) + 15);
    }
}

} // namespace fennic
