// The viewer on a real X display: a report whose rows come in blocks shows its first page
// before its pages are counted, so the window is not left unpainted while later blocks are read.

#include "reporttest.h"

#include "platform/report/viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Notes how many blocks the source had read when the page was first drawn.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const BlockRows& rows)
        : m_rows(rows) {}
    int fetches = -1;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && fetches < 0) fetches = m_rows.fetches();
        return false;
    }

private:
    const BlockRows& m_rows;
};

} // namespace

TEST(ViewerOnScreen, AShownReportDrawsItsFirstPageBeforeItReadsMoreRows) {
    auto rows = std::make_shared<BlockRows>(perPersonRows(60), std::vector<int>(200, 2));
    rows->fetchMore();
    report::Report r(perPersonTemplate(false));
    r.setDataSource(rows);
    report::ViewerWindow window;
    window.resize(900, 700);
    window.viewer()->setReportSource(r);
    window.viewer()->viewReport();
    const int read = rows->fetches();
    QWidget* page = window.viewer()->findChild<QWidget*>(QStringLiteral("pageView"));
    ASSERT_NE(page, nullptr);
    FirstPaint watch(*rows);
    page->installEventFilter(&watch);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.viewer()->pageCountKnown() && waited.elapsed() < 30000)
        QApplication::processEvents();
    ASSERT_TRUE(window.viewer()->pageCountKnown());
    EXPECT_EQ(watch.fetches, read) << "the rows were read on before the first page was drawn";
    EXPECT_TRUE(rows->complete());
}
