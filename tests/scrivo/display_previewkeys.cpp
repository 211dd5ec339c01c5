// Every report's preview, run from its window by a click as a clerk runs it, takes the keys at its
// page as it opens: Page Down reads on, Escape closes it, with no click into the page first.

#include "platform/forms/lists.h"
#include "platform/forms/widgets.h"
#include "platform/report/viewer.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/scrivo/formsdata.h"
#include "tests/support/lostsweep.h"
#include "tests/support/testdisplay.h"
#include "tests/support/userkeys.h"

#include <QDate>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <map>

using namespace scrivo;

namespace {

class PreviewKeys : public scrivotest::FormsData {};

// Windows whose button opens no preview, and why.
const std::map<int, QString> kApart = {
    {8, QStringLiteral("the contractor invoice's OF-286 button only shows the wait pointer")},
};

QWidget* openReport(int number) {
    State().gReportNumber = number;
    if (!OpenReportForm()) return nullptr;
    QWidget* w = OpenForm(number);
    if (w) w->show();
    return w;
}

// The preview in front: the report's own, else its companion (an invoice's commissary detail).
report::ViewerWindow* shownPreview() {
    for (int viewer : {1, 2})
        if (report::ViewerWindow* p = ViewerWindow(viewer); p && p->isVisible()) return p;
    return nullptr;
}

int pageScrolled(const report::ViewerWindow* preview) {
    const auto* area = preview->findChild<QScrollArea*>(QStringLiteral("pageArea"));
    return area ? area->verticalScrollBar()->value() : -1;
}

// The window's run with a choice in each list and the postings' period, as a clerk has it.
QPushButton* readyToRun(QWidget* w) {
    for (forms::DataCombo* combo : w->findChildren<forms::DataCombo*>())
        if (combo->isVisibleTo(w) && combo->isEnabled() && combo->selectedRow() < 0 &&
            combo->list()->rowCount() > 0)
            testsupport::pickInOpenList(combo, 0);
    if (auto* start = w->findChild<forms::DatePicker*>("dtpStartDate")) start->setValue(QDate(2024, 7, 1));
    if (auto* end = w->findChild<forms::DatePicker*>("dtpEndDate")) end->setValue(QDate(2024, 7, 2));
    // Every office of the period checked.
    if (auto* all = w->findChild<QPushButton*>("cmdCheckAll")) testsupport::clickAt(all);
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisibleTo(w) && b->isEnabled() &&
            (b->objectName() == "RunButton" || b->objectName() == "RunButton(0)" ||
             b->objectName() == "cmdPrint"))
            return b;
    return nullptr;
}

} // namespace

TEST_F(PreviewKeys, EveryReportPreviewTakesTheKeysAtItsPageAsItOpens) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
    QStringList previews, offenders;
    for (int number = 1; number < 100; ++number) {
        if (kApart.count(number)) continue;
        const QPointer<QWidget> w = openReport(number);
        if (!w) continue;
        const QString name = QStringLiteral("%1 %2").arg(number).arg(w->windowTitle());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w); }, 15000))
            << name.toStdString();
        QPushButton* run = readyToRun(w);
        if (!run) {
            w->close();
            continue;
        }
        const auto told = boxes.texts.size();
        testsupport::clickAt(run);
        // A run with nothing to show says so in a box, and the window keeps the keys.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shownPreview() || (boxes.texts.size() > told && testsupport::hasKeyboard(w)); },
            15000))
            << name.toStdString();
        const QPointer<report::ViewerWindow> preview = shownPreview();
        if (preview) {
            previews << name;
            if (!QTest::qWaitFor([&] { return testsupport::hasKeyboard(preview); }, 15000))
                offenders << name + ": the preview never had the keys";
            testsupport::pressKey(Qt::Key_PageDown);
            if (preview && pageScrolled(preview) <= 0)
                offenders << name + ": Page Down went to " + QString::fromStdString(testsupport::focusName());
            testsupport::pressKey(Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return !preview || !preview->isVisible(); }, 15000))
                offenders << name + ": Escape left the preview open";
        }
        CloseViewerWindows();
        if (w) w->close();
    }
    // Runs that show a page: the day and person reports, the equipment summary and debits, the roster.
    EXPECT_GE(previews.size(), 4) << previews.join(", ").toStdString();
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join("\n").toStdString();
}
