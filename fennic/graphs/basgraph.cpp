/*
 * Serves the windows that show a graph: stored font sizes, the two dialogs, the incident query and
 * a few small rules for ranges and text. Font sizes travel between the settings and the graph's
 * model under keys made of the model's Tag and a suffix, and draw mode 3 then rebuilds the chart.
 * The dialogs take only a parent window, so the graph is put into CurrentGraph before either is
 * created. Database failures end in an application error box and an empty or false result.
 */
#include "fennic/graphs/basgraph.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphoptions.h"
#include "fennic/graphs/graphprint.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"

#include <QComboBox>

#include <cmath>

namespace fennic {

Graph* CurrentGraph = nullptr;

namespace {

const QString kGraphSection = QStringLiteral("GRAPH");

struct FontKey {
    int slot;
    const char* suffix;
};
// Slot 1, the bottom title's font in the chart, has no entry here, so its size is neither loaded
// nor saved.
constexpr FontKey kFontKeys[] = {{0, "-TITLE"}, {2, "-LABEL"}, {3, "-LEGEND"}};

void showDbError() {
    ado::ConnectionPtr c = DbConnection();
    ShowAppError(c ? appErrorOf(c->Errors()) : AppError{});
}

} // namespace

void LoadGraphFonts(Graph* graph) {
    if (!graph) return;
    for (const FontKey& k : kFontKeys) {
        const qint32 size =
            Settings().GetInteger(kGraphSection, graph->model().Tag + QLatin1String(k.suffix), QString());
        // A size outside the range leaves the model's present size for that slot alone.
        if (size >= kMinGraphFont && size <= kMaxGraphFont) graph->model().SetFSize(k.slot, size);
    }
    graph->SetDrawMode(3);
    forms::doEvents();
}

void ShowGraphOptions(Graph* graph, QWidget* window) {
    CurrentGraph = graph;
    frmGraphOptions dialog(window);
    dialog.exec();
    graph->SetDrawMode(3);
    forms::doEvents();
}

void ShowGraphPrint(Graph* graph, QWidget* window) {
    CurrentGraph = graph;
    frmGraphPrint dialog(window);
    dialog.exec();
}

void SaveGraphFonts(Graph* graph) {
    if (!graph) return;
    for (const FontKey& k : kFontKeys) {
        const double size = std::nearbyint(graph->model().FSize(k.slot));
        // Checked before the cast, because the value is stored as a 16-bit integer; a size beyond
        // that keeps its old entry.
        if (size < -32768 || size > 32767) continue;
        Settings().WriteInteger(kGraphSection, graph->model().Tag + QLatin1String(k.suffix),
                                static_cast<qint16>(size), QString());
    }
}

QString GetIncidentName(qint32 incidentId) {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT incidentname FROM incidents WHERE incidentid = ?"), {incidentId});
    if (!rs) {
        showDbError();
        return {};
    }
    QString name;
    if (!rs->Eof()) {
        const QVariant v = rs->Value(0);
        if (v.isNull()) {
            CloseRecordset(rs);
            ShowAppError(AppError{94, QStringLiteral("Invalid use of Null"), QStringLiteral("Fennic")});
            return {};
        }
        name = v.toString();
    }
    CloseRecordset(rs);
    return name;
}

bool FillIncidentCombo(QComboBox* combo) {
    {
        // Filled quietly: only the final selection runs the window's incident handling.
        QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItem(QStringLiteral("All Incidents"), 0);
        // In the order of the incident numbers, so the list reads the same every time.
        ado::RecordsetPtr rs = OpenRecordset(QStringLiteral(
            "SELECT incidentnumber, incidentid FROM incidents ORDER BY incidentnumber, incidentid"));
        if (!rs) {
            showDbError();
            return false;
        }
        for (; !rs->Eof(); rs->MoveNext())
            combo->addItem(rs->Value(0).toString(), rs->Value(1).toInt());
        CloseRecordset(rs);
        // Adding the first item makes it current, so the selection is cleared while signals are
        // still blocked. Selecting entry 0 below is then a real change and emits the signal once.
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(0);
    return true;
}

std::pair<int, int> DateRange(int firstIndex, int lastIndex, bool fromFirst) {
    // Indexes 4 and 0 give 4 to 4 when the first list was chosen, but 4 to 0 otherwise.
    if (fromFirst && lastIndex == 0) return {firstIndex, firstIndex};
    return {firstIndex, lastIndex};
}

QString PointText(const QString& legend, const QString& label, const QString& value) {
    return QLatin1Char(' ') + legend + QLatin1Char(' ') + label + QStringLiteral(" : ") + value +
           QLatin1Char(' ');
}

int ValidFontSize(const QString& text) {
    // The text "120 pt" gives 120, while "40" lies below the minimum and gives 0.
    const double n = vb::Round(vb::Val(text));
    return n >= kMinGraphFont && n <= kMaxGraphFont ? static_cast<int>(n) : 0;
}

} // namespace fennic
