// What the import window's source files share: the grids' column layouts, the step
// instructions, the statements the steps read with, and small value helpers.
#pragma once

#include "corvane/logins.h"
#include "corvane/nextnumber.h"
#include "corvane/security.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "keystead/import/exportfile.h"
#include "keystead/import/requestorder.h"
#include "keystead/import/staging.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/screen.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/server/administration.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>
#include <span>

namespace keystead::importparts {

using forms::XArray;

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kProceeding = QStringLiteral("\r\nProceeding to the next step.");

inline QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// A Sendra id: a whole number from 0 to 2^63 - 1, compared as a number.
inline std::optional<qint64> idOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    if (v.userType() == QMetaType::LongLong) return v.toLongLong();
    const QString t = v.toString().trimmed();
    if (t.isEmpty() || t.size() > 19) return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

inline bool sameId(const QVariant& a, const QVariant& b) {
    const auto x = idOf(a), y = idOf(b);
    return x && y && *x == *y;
}

// A date cell for the database: Null when empty; the server never reads date text.
inline bool dateParam(const QVariant& cell, QVariant* out) {
    const QString t = text(cell).trimmed();
    if (t.isEmpty()) {
        *out = QVariant();
        return true;
    }
    const auto d = vb::parseDate(t);
    if (!d) return false;
    *out = *d;
    return true;
}

// Column settings of a layout; width 0 leaves the width, maxChars 0 no limit.
struct Col {
    const char* caption;
    int width;
    bool visible;
    int maxChars;
    bool left = false;
    bool locked = false;
};

inline void widen(forms::Grid* g, int columns) {
    while (g->columnCount() < columns)
        g->addColumn(QString());
}

inline void layOut(forms::Grid* g, std::span<const Col> cols) {
    widen(g, static_cast<int>(cols.size()));
    int i = 0;
    for (const Col& c : cols) {
        forms::GridColumn* gc = g->column(i++);
        gc->setCaption(QString::fromLatin1(c.caption));
        if (c.width) gc->setWidth(c.width);
        gc->setVisible(c.visible);
        gc->setDataWidth(c.maxChars);
        gc->setLocked(c.locked);
        if (c.left) gc->setAlignment(forms::GridColumn::Align::Left);
    }
}

// The layouts of both grids in the incident and the resource steps.
inline const Col kOutsideIncident[] = {{"Matched", 0, false, 0},         {"Sendra Inc ID", 1100, true, 0},
                                       {"Incident Name", 1600, true, 0}, {"Incident Number", 1400, true, 0},
                                       {"State", 600, true, 0},          {"Start Date", 1000, true, 0, true}};
inline const Col kLocalIncident[] = {{"Sendra Inc ID", 1100, true, 18},   {"Incident Name", 1600, true, 20},
                                     {"Incident Number", 1400, true, 13}, {"State", 600, true, 2},
                                     {"Start Date", 1000, true, 0, true}, {"IncidentID", 0, false, 4},
                                     {"RowNumber", 0, false, 0},          {"Flag", 0, false, 0}};
// "Matched" shows only while rows are matched by hand.
inline const Col kOutsideResource[] = {{"Matched", 700, true, 0},
                                       {"Sendra Res ID", 1100, true, 0},
                                       {"Request Number", 1300, true, 0},
                                       {"Resource Name", 2100, true, 0},
                                       {"Agency Code", 1100, true, 0},
                                       {"Home Unit Code", 1300, true, 0},
                                       {"Kind Code", 900, true, 0},
                                       {"Kind Description", 1400, true, 0},
                                       {"Jetport", 600, true, 0},
                                       {"Mobilization Date", 1400, true, 0},
                                       {"CatID", 0, false, 0}};
inline const Col kLocalResource[] = {{"Sendra Res ID", 1100, true, 18},
                                     {"Request Number", 1300, true, 20},
                                     {"Resource Name", 2100, true, 53},
                                     {"Agency Code", 1100, true, 4},
                                     {"Home Unit Code", 1300, true, 5},
                                     {"Kind Code", 900, true, 4},
                                     {"Kind Description", 1400, true, 30, false, true},
                                     {"Jetport", 600, true, 4},
                                     {"Mobilization Date", 1400, true, 0},
                                     {"CatID", 0, false, 0},
                                     {"ResourceID", 0, false, 0},
                                     {"RowNumber", 0, false, 0},
                                     {"Flag", 0, false, 1}};

// What a grid draws besides its columns: frame, record selectors and a vertical scroll bar.
inline int gridChrome(const forms::Grid* g) {
    return 2 * g->frameWidth() + g->verticalHeader()->width() +
           g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
}

// The pixels a layout's shown columns take before any rows widen them.
inline int layoutWidth(const forms::Grid* g, std::span<const Col> cols) {
    int total = gridChrome(g);
    for (const Col& c : cols)
        if (c.visible)
            total += std::max(
                forms::twipsToPixelsX(c.width, g),
                forms::headingWidth(g->horizontalHeader(), g->shownHeading(QString::fromLatin1(c.caption))));
    return total;
}

// The pixels a grid's shown columns take now.
inline int columnsWidth(const forms::Grid* g) {
    int total = gridChrome(g);
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c)) total += g->columnWidth(c);
    return total;
}

inline const char* const kSteps[] = {"Add Incident",      "Match/Add Incident", "Add Resources",
                                     "Previous Matches",  "Validate Matches 1", "Validate Matches 2",
                                     "Manually Match/Add"};

// A step's instruction: its heading, a line break, then what to do.
inline QString instructions(const QString& step) {
    const QString edit =
        QStringLiteral("  If needed, you can edit a resource in the Corvane Resources grid by by "
                       "typing directly in the grid.  When there are no changes or you are "
                       "completely finished editing resources, press the next button to "
                       "continue to the next step.");
    QString body;
    if (step == QLatin1String("Add Incident"))
        body = QStringLiteral(
            "You can add an incident to the Corvane Incident grid by pressing the >> button or "
            "by selecting the incident in the Sendra Incident grid and then selecting the > "
            "button.  Press the next button when you are completely finished adding an "
            "incident for this step.");
    else if (step == QLatin1String("Match/Add Incident"))
        body = QStringLiteral("You can either update an incident by typing directly in the Corvane Incident "
                              "grid or add an incident by selecting the incident in the Sendra Incident grid "
                              "and then selecting the add button.  Press the next button when you are "
                              "completely finished updating or adding an incident for this step.");
    else if (step == QLatin1String("Add Resources"))
        body =
            QStringLiteral("Add all resources from the Sendra Resources grid to the Corvane Resources grid "
                           "by selecting the >> button or individually select resources in the Sendra "
                           "Resources grid and press the > button.  All resources can be removed from the "
                           "Corvane Resources grid by selecting the << button or individual resources may "
                           "be removed by selecting the < button.  Press the next button when completely "
                           "finished adding resources.");
    else if (step == QLatin1String("Previous Matches"))
        body = QStringLiteral("Shows resources that have previously been imported from Sendra.") + edit;
    else if (step == QLatin1String("Validate Matches 1"))
        body = QStringLiteral("Shows resources that match by request number and resource name.") + edit;
    else if (step == QLatin1String("Validate Matches 2"))
        body = QStringLiteral("Shows resources that match by request number.") + edit;
    else if (step == QLatin1String("Manually Match/Add"))
        body =
            QStringLiteral("Either update a resource by typing directly in the Corvane Resources grid or "
                           "add a resource by selecting one or more resources in the Sendra Resources grid "
                           "and pressing the add button.  Press the next button when you are completely "
                           "finished updating and adding resources for this step.");
    return step + QLatin1Char(':') + kCrLf + body;
}

// The array with one empty column in front.
inline XArray withBlankFront(const XArray& a) {
    XArray out(0, a.rowCount() - 1, 0, a.columnCount());
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.columnCount(); ++c)
            out.setValue(r, c + 1, a.value(r, c));
    return out;
}

// The array with empty columns at the end.
inline XArray withColumns(const XArray& a, int more) {
    XArray out(0, a.rowCount() - 1, 0, a.columnCount() - 1 + more);
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.columnCount(); ++c)
            out.setValue(r, c, a.value(r, c));
    return out;
}

inline void emptyRows(XArray& a) {
    const int cols = a.columnCount();
    a.clear();
    a.redim(0, -1, 0, cols - 1);
}

// What a step fetches of the exported orders: the kind code from the description when the
// order has none, the home unit as its first two and last three characters.
inline const QString kOutsideSelect = QStringLiteral(
    "SELECT ir.ImportResID, UPPER(ir.RequestNumber), UPPER(ir.Name), UPPER(ir.AgencyCode), "
    "UPPER(LEFT(ir.HomeUnitCode, 2) || RIGHT(ir.HomeUnitCode, 3)), "
    "CASE WHEN ir.KindCode IS NULL OR ir.KindCode = '' THEN sd.KindCode ELSE UPPER(ir.KindCode) END, "
    "UPPER(ir.KindDesc), UPPER(ir.JetPort), to_char(ir.MobDate, 'MM/DD/YYYY'), UPPER(ir.CatID) "
    "FROM ImportResources ir LEFT JOIN L_SendraDesc sd ON UPPER(ir.KindDesc) = UPPER(sd.SendraDesc) ");

inline const QString kLocalColumns = QStringLiteral(
    "r.RequestNumber, r.Name, r.AgencyCode, r.HomeUnitCode, r.KindCode, k.KindDesc, r.Jetport, "
    "to_char(r.MobDate, 'MM/DD/YYYY'), r.CatID, r.ResourceID ");

inline const QString kOfferedByOrder = QStringLiteral(
    "ORDER BY UPPER(LEFT(ir.RequestNumber, 1)), f_SortRequestNumber(ir.RequestNumber), ir.ImportResID");

// Orders that pair with a resource of the incident by request number, of the same name or
// not, and are not linked to it; AND binds before OR as written.
inline QString pairsWhere(const char* nameTest) {
    return QStringLiteral(
               "INNER JOIN Resources r ON ir.RequestNumber = r.RequestNumber AND ir.Name %1 r.Name "
               "AND ir.ImportResID <> r.ImportResID "
               "WHERE ir.RootRequestFlag = 1 AND r.IncidentID = ? "
               "OR ir.RequestNumber LIKE 'O%' AND r.IncidentID = ? "
               "ORDER BY UPPER(LEFT(ir.RequestNumber, 1)), f_SortRequestNumber(ir.RequestNumber), "
               "ir.ImportResID, r.ResourceID")
        .arg(QLatin1String(nameTest));
}

} // namespace keystead::importparts
