#pragma once
// The graph control every graph window holds: it keeps a GraphModel and draws it with QtCharts
// when its draw mode is set to 2 or 3, and prints it on 5. One set of labelled points drawn as
// a pie (its marked point pulled out); sets over points as lines on a category axis of the
// point labels, as bars in display style 2.

#include "fennic/graphs/graphmodel.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QChart;
class QChartView;
class QGraphicsScene;
class QPainter;
class QPrinter;

namespace fennic {

enum class GraphType { Pie, Lines };

class Graph : public QWidget {
    Q_OBJECT
public:
    explicit Graph(GraphType type, QWidget* parent = nullptr);
    ~Graph() override;

    GraphModel& model() { return m_model; }
    const GraphModel& model() const { return m_model; }
    GraphType type() const { return m_type; }

    // 2 or 3 draws on screen, 5 prints with the print settings; others are kept only.
    void SetDrawMode(int mode);
    int DrawMode() const { return m_drawMode; }
    // Whether any shown value is other than 0; a graph without one carries NoDataText.
    bool HasData() const;
    static QString NoDataText();
    // On once the graph's data was read; off until then and while it could not be read: that
    // is no "no data".
    void ShowNoDataNote(bool shown) { m_noDataNote = shown; }
    bool NoDataNoteShown() const { return m_noDataNote; }
    // The chart as last drawn (tests, rendering to a picture).
    QChart* chart() const;
    QChartView* view() const { return m_view; }
    // The chart as it prints, laid out in the scene on a page of the given size at 96 to the inch;
    // a page too small for its texts gives a larger scene of its shape, to be drawn shrunk.
    QChart* PrintChart(QGraphicsScene& scene, int printStyle, const QSizeF& size) const;
    // The graph drawn into a rectangle of a painter's device.
    void Paint(QPainter& painter, const QRectF& target, int printStyle) const;
    // Prints without a rectangle (fit to page or at screen size); false when there is no printer.
    bool PrintOwn();
    // Whether the last print (draw mode 5) found a printer and finished.
    bool lastPrintOk() const { return m_printOk; }
    // Whether the user cancelled the last print's PDF file question.
    bool lastPrintCancelled() const { return m_printCancelled; }

    // Where the graph prints on its own; the program's current printer unless replaced.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
    static void SetPrinterSource(PrinterSource source);
    // A printer that writes a PDF file (no printer installed) asks where first; null when there
    // is no printer, or the user cancelled that question (then cancelled is set).
    static std::unique_ptr<QPrinter> OpenPrinter(const QString& documentName = {}, bool* cancelled = nullptr);

Q_SIGNALS:
    // The clicked set and point, both from 1.
    void pointClicked(int set, int point);

private:
    QChart* build(int printStyle, bool forPrint) const;
    void redraw();
    void printMode();

    GraphType m_type;
    GraphModel m_model;
    int m_drawMode = 0;
    bool m_printOk = true;
    bool m_printCancelled = false;
    bool m_noDataNote = false;
    QChartView* m_view = nullptr;
};

// The painter that PrintInfo 1 holds while a print job draws.
QVariant PainterInfo(QPainter* painter);
QPainter* PainterOf(const QVariant& info);

} // namespace fennic
