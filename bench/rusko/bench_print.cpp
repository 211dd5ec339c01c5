// Printing of the action plan on the generated incident: the stored ICS 220 pair with every
// box filled with formatted runs, previewed (to the first paint of page 1) and exported, then
// the same with every box holding a text too long for it, so every box is set smaller or cut;
// and the
// Master Frequency List at its 300 rows and grown to 2,000, previewed and printed to a PDF
// file, side by side, with the time and the heap per row.

#include "bench/rusko/actionplanbench.h"
#include "platform/forms/grid.h"
#include "platform/forms/richtext.h"
#include "platform/report/viewer.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/masterfreq.h"
#include "rusko/print/blocks.h"
#include "rusko/print/reports.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace ruskobench;

namespace {

struct PairRun {
    std::vector<double> preview, pdf;
    int boxes = 0;
    int fitted = 0; // boxes printed smaller or cut
};
PairRun gPlain220, gLong220;
struct ListRun {
    std::vector<double> firstPage, pdf;
    double heapBytes = 0; // held by the open preview
    int rows = 0;
};
ListRun gList300, gList2000;

// A few runs of bold, italic and underlined text.
QString formatted(int i) {
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Box %1 {\\b bold} {\\i italic} "
                          "{\\ul under}\\par}")
        .arg(i);
}

// Milliseconds from `since` until a widget of the newest preview paints (10 s at the most).
double toFirstPaint(const QElapsedTimer& since) {
    const auto windows = rusko::PreviewWindows();
    if (windows.isEmpty()) return -1;
    return UntilFirstPaint(windows.back()->findChildren<QWidget*>(), since);
}

void closePreviews() {
    for (const auto& w : rusko::PreviewWindows())
        delete w.data();
}

size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Formatted words some two or four times as many as the box holds in its own 10-point type
// (about 6 pixels a character, 15 a line), by turns: the shorter set smaller, the longer cut.
QString formattedLong(int i, const forms::RichTextBox& box) {
    static const QStringList words = {QStringLiteral("Repeater"),      QStringLiteral("{\\b Mount}"),
                                      QStringLiteral("Ellis,"),        QStringLiteral("relay"),
                                      QStringLiteral("{\\i through}"), QStringLiteral("Command"),
                                      QStringLiteral("when"),          QStringLiteral("{\\ul valley}"),
                                      QStringLiteral("shuts"),         QStringLiteral("out;")};
    const int holds = std::max(1, box.width() / 6) * std::max(1, box.height() / 15);
    const int wanted = holds * (i % 2 ? 4 : 2);
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Box %1").arg(i);
    for (int k = 0, length = 0; length < wanted; ++k) {
        rtf += QLatin1Char(' ') + words[k % words.size()];
        length += 8;
    }
    return rtf + QStringLiteral("\\par}");
}

// The pair with every box holding the text made for it, previewed to the first paint of page 1
// and exported to PDF, each five times.
void measurePair(PairRun& run, const std::function<QString(int, const forms::RichTextBox&)>& text,
                 benchmark::State& state) {
    const qint32 formID = FirstStored(QStringLiteral("ICS220"));
    if (formID == 0) {
        state.SkipWithError("no stored ICS 220");
        return;
    }
    rusko::mdiMain main;
    rusko::RegisterEditors();
    rusko::State().gFormType = QStringLiteral("220");
    rusko::State().gFormID = formID;
    const QList<QWidget*> pages = rusko::CreateEditorWindows(QStringLiteral("220"));
    if (pages.size() != 2) {
        state.SkipWithError("the pair did not open");
        return;
    }
    for (QWidget* p : pages)
        main.addChild(p);
    rusko::LinkPages(pages);
    int n = 0;
    for (QWidget* p : pages)
        for (forms::RichTextBox* b : p->findChildren<forms::RichTextBox*>())
            b->setTextRTF(text(n++, *b));
    rusko::IcsFormEditor* page1 = rusko::EditorOf(pages[0]);
    run.boxes = n;
    // The boxes printed otherwise than they hold their text are those set smaller or cut.
    QSet<QString> own;
    for (QWidget* p : pages) {
        for (forms::RichTextBox* b : p->findChildren<forms::RichTextBox*>())
            own << rusko::PadSingleCharRTF(*b);
        auto* date = p->findChild<forms::RichTextBox*>(QStringLiteral("rtfOpDate"));
        auto* day = p->findChild<QLineEdit*>(QStringLiteral("txtOpDay"));
        auto* period = p->findChild<QComboBox*>(QStringLiteral("cboOpPeriod"));
        if (date && day && period)
            own << rusko::OpPeriodRTF(date->textRTF(), day->text(), period->currentText());
    }
    const report::RuntimeLayout printed = rusko::Layout220(*page1);
    for (const report::ReportObject& o : printed.items())
        if (o.kind == report::ReportObject::Kind::RichText && !own.contains(o.rtf)) ++run.fitted;
    QTemporaryDir dir;
    for (int round = 0; round < 5; ++round) {
        rusko::PrintRun preview;
        preview.action = QStringLiteral("Preview");
        preview.orientation = 2;
        QElapsedTimer t;
        t.start();
        rusko::Create220(*page1, preview);
        run.preview.push_back(toFirstPaint(t));
        closePreviews();

        rusko::PrintRun pdf;
        pdf.action = QStringLiteral("Export");
        pdf.orientation = 2;
        pdf.pdfFile = dir.filePath(QStringLiteral("220.pdf"));
        t.restart();
        rusko::Create220(*page1, pdf);
        run.pdf.push_back(t.nsecsElapsed() / 1e6);
        if (!QFileInfo::exists(pdf.pdfFile)) {
            state.SkipWithError("no PDF written");
            break;
        }
    }
    for (QWidget* p : pages)
        if (rusko::IcsFormEditor* e = rusko::EditorOf(p)) e->bFormChanged = false;
    for (QWidget* p : pages)
        delete p;
}

void countPair(const PairRun& run, benchmark::State& state) {
    state.counters["boxes"] = run.boxes;
    state.counters["fitted"] = run.fitted;
    state.counters["preview_ms"] = Median(run.preview);
    state.counters["export_ms"] = Median(run.pdf);
}

void BM_Ics220(benchmark::State& state) {
    for (auto _ : state)
        measurePair(
            gPlain220, [](int i, const forms::RichTextBox&) { return formatted(i); }, state);
    countPair(gPlain220, state);
}
BENCHMARK(BM_Ics220)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Ics220Long(benchmark::State& state) {
    for (auto _ : state)
        measurePair(gLong220, formattedLong, state);
    countPair(gLong220, state);
}
BENCHMARK(BM_Ics220Long)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list as the window shows it: preview to the first paint, then the whole list printed to a
// PDF file.
void measureList(ListRun& run, int rounds, benchmark::State& state) {
    auto* window = new rusko::frmMasterFreq;
    auto* grid = window->findChild<forms::Grid*>(QStringLiteral("tdbMasterFreq"));
    if (!grid || !window->loaded()) {
        state.SkipWithError("the list did not open");
        delete window;
        return;
    }
    window->show();
    run.rows = grid->rowCount();
    QTemporaryDir dir;
    for (int r = 0; r < rounds; ++r) {
        rusko::PrintRun preview;
        preview.action = QStringLiteral("Preview");
        preview.orientation = 2;
        const size_t before = heapInUse();
        QElapsedTimer t;
        t.start();
        rusko::CreateMasterFrequency(*grid, QStringLiteral("Bench"), preview);
        run.firstPage.push_back(toFirstPaint(t));
        run.heapBytes = static_cast<double>(heapInUse()) - static_cast<double>(before);
        closePreviews();

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
        rusko::PrintRun print;
        print.action = QStringLiteral("Print");
        print.orientation = 2;
        print.printer = &printer;
        t.restart();
        rusko::CreateMasterFrequency(*grid, QStringLiteral("Bench"), print);
        run.pdf.push_back(t.nsecsElapsed() / 1e6);
    }
    delete window;
}

void BM_MasterList(benchmark::State& state) {
    for (auto _ : state) {
        measureList(gList300, 3, state);
        // Grown to 2,000 rows from copies of its own.
        state.PauseTiming();
        Bench().db->Execute(
            QStringLiteral(
                "INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, "
                "tone, assignment, remarks) SELECT 100000 * g + m.id, m.show, m.system, m.\"group\", "
                "m.channel + 1000 * g, m.rfunction, m.rx, m.tx, m.tone, m.assignment, m.remarks FROM "
                "(SELECT *, row_number() OVER (ORDER BY id) AS n FROM masterfrequency) m CROSS JOIN "
                "generate_series(1, 6) g WHERE (g - 1) * (SELECT count(*) FROM masterfrequency) + m.n "
                "<= 2000 - (SELECT count(*) FROM masterfrequency)"),
            QVariantList{});
        state.ResumeTiming();
        measureList(gList2000, 3, state);
    }
    state.counters["rows_small"] = gList300.rows;
    state.counters["rows_large"] = gList2000.rows;
}
BENCHMARK(BM_MasterList)->Unit(benchmark::kMillisecond)->Iterations(1);

double perRow(double value, int rows) {
    return rows > 0 ? value / rows : 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunOnActionPlan("bench_rusko_print", argc, argv, [] {
        const double preview = Median(gPlain220.preview), pdf = Median(gPlain220.pdf);
        const double longPreview = Median(gLong220.preview), longPdf = Median(gLong220.pdf);
        std::printf(
            "ICS 220 pair, every box formatted (%d of %d set smaller or cut): preview to page 1 painted "
            "%.1f ms (bound 1000), PDF export %.1f ms (bound 2000)\n",
            gPlain220.fitted, gPlain220.boxes, preview, pdf);
        std::printf(
            "ICS 220 pair, every box too long (%d of %d set smaller or cut): preview to page 1 painted "
            "%.1f ms (bound 1000), PDF export %.1f ms (bound 2000); %.2f and %.2f times the pair above\n",
            gLong220.fitted, gLong220.boxes, longPreview, longPdf, longPreview / std::max(1e-9, preview),
            longPdf / std::max(1e-9, pdf));
        const ListRun &s = gList300, &l = gList2000;
        const double first = Median(l.firstPage), whole = Median(l.pdf);
        const double timeRatio =
            perRow(Median(l.pdf), l.rows) / std::max(1e-9, perRow(Median(s.pdf), s.rows));
        const double heapRatio = perRow(l.heapBytes, l.rows) / std::max(1e-9, perRow(s.heapBytes, s.rows));
        std::printf(
            "Master Frequency List %d rows: first preview page %.1f ms (bound 1000), whole PDF %.1f ms "
            "(bound 5000)\n",
            l.rows, first, whole);
        std::printf(
            "  %d rows: PDF %.1f ms, preview heap %.0f bytes; per row at %d over %d: time %.2f, heap %.2f "
            "(bound 1.2 each)\n",
            s.rows, Median(s.pdf), s.heapBytes, l.rows, s.rows, timeRatio, heapRatio);
        std::printf("  %d rows: preview heap %.0f bytes\n", l.rows, l.heapBytes);
        const bool ok = preview > 0 && preview < 1000 && pdf < 2000 && longPreview > 0 &&
                        longPreview < 1000 && longPdf < 2000 && l.rows >= 2000 && first > 0 && first < 1000 &&
                        whole < 5000 && timeRatio <= 1.2 && heapRatio <= 1.2;
        return ok ? 0 : 1;
    });
}
