// Every window the cost-accounting program registers, opened through the window manager as
// its menus open it, over the report fixture's incident and over a big generated one on a
// 1280x800 screen: each caption shows whole, no control stands over another and each window
// stands in the main window's area; the panels the windows' buttons show as well. The windows
// are also written to PNG files for a person to look at (FENNIC_WINDOW_PNG names the folder;
// the test's temporary folder otherwise).

// The program's own list of windows, compiled from its main source without its main().
#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/daily/frmprojection.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/resources/frmresource.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/vb/datetime.h"
#include "tests/fennic/programwindows.h"
#include "tests/fennic/reports/reportfixture.h"
#include "tests/support/bigincident.h"
#include "tests/support/windowwalk.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace fennic;

namespace {

class WindowFit : public fennictest::ProgramWindowsDb {
protected:
    QString folder = qEnvironmentVariable("FENNIC_WINDOW_PNG", dir.path());
};

// The first day of the generated incident and the day after its last.
constexpr int kDays = 14;
QDate firstDay() {
    return QDate(2026, 7, 1);
}

// A big incident's data in place of the report fixture's: the generated incident alone, its
// daily cost rows in every graph group its kinds fall into, aircraft days, divisions and a
// projection, every text at its column's full length.
class BigIncidentWindowFit : public WindowFit {
protected:
    void loadRows() override {
        incident = testsupport::bigIncident(db);
        if (incident.incidentId <= 0) return;
        testsupport::bigIncidentCosts(db, incident.incidentId);
    }
    void SetUp() override {
        WindowFit::SetUp();
        // Today is the day after the incident's last posted day.
        clock.reset();
        clock = std::make_unique<vb::HeldClock>(QDateTime(firstDay().addDays(kDays), QTime(10, 0)));
        SelectedIncidentId = incident.incidentId;
        folder += QStringLiteral("/big");
    }
    generator::Result incident;
};

// A box that says something went wrong, not one that informs.
bool isErrorBox(const forms::ShownDialog& box) {
    return box.icon == forms::Icon::Critical || box.icon == forms::Icon::Exclamation ||
           box.title.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
           box.text.contains(QLatin1String("error"), Qt::CaseInsensitive);
}

QStringList faults(QWidget* window, const QString& name) {
    return testsupport::windowOffenders(window, name) + testsupport::overlappingControls(window, name);
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The panels the windows' buttons show, each as the clerk opens it.
QStringList walkPanels(QWidget* main, const QString& folder) {
    QStringList out;
    const auto walk = [&](QWidget* w, const QString& name) {
        out << faults(w, name);
        main->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    auto* resources = dynamic_cast<frmResource*>(clsWindow::instance().ShowTag(QStringLiteral("Resource")));
    if (!resources) return out << QStringLiteral("Resource: opened nothing");
    QApplication::processEvents();
    click(resources->cmdAdd);
    walk(resources, QStringLiteral("Resource Add"));
    click(resources->cmdClose);
    click(resources->cmdLockUnlock);
    walk(resources, QStringLiteral("Resource Lock-Unlock"));
    click(resources->cmdCancel);
    click(resources->chkDisplay);
    walk(resources, QStringLiteral("Resource Display Daily"));
    click(resources->cmdDelete);
    walk(resources, QStringLiteral("Resource Delete"));
    click(resources->cmdDeleteCancel);
    resources->close();

    auto* projections =
        dynamic_cast<frmProjection*>(clsWindow::instance().ShowTag(QStringLiteral("Projection")));
    if (!projections) return out << QStringLiteral("Projection: opened nothing");
    QApplication::processEvents();
    // The panel is for a projection the window shows.
    if (projections->CurrentProjectionId() > 0) {
        click(projections->cmdUpdate);
        if (!projections->fraUpdate->isVisible()) out << QStringLiteral("Projection: Update shows no panel");
        walk(projections, QStringLiteral("Projection Update"));
        click(projections->cmdCancel);
    }
    projections->close();
    return out;
}

QMdiSubWindow* frameOf(QWidget* w) {
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

void closeWithFrame(QWidget* w) {
    if (QMdiSubWindow* sub = frameOf(w))
        sub->close();
    else if (w)
        w->close();
    QApplication::processEvents();
}

// Every registered window opened after another one maximised, as a window chosen from the menu
// while the clerk works in a maximised one: it opens maximised too, fills the area and keeps its
// controls in it.
QStringList walkMaximised(const QStringList& tags) {
    QStringList out;
    for (const QString& tag : tags) {
        const QString before =
            tag == QLatin1String("SQL") ? QStringLiteral("Resource") : QStringLiteral("SQL");
        QWidget* first = clsWindow::instance().ShowTag(before);
        QMdiSubWindow* firstFrame = frameOf(first);
        if (!firstFrame) return out << before + QStringLiteral(": opened no child window");
        firstFrame->showMaximized();
        QApplication::processEvents();
        QWidget* w = clsWindow::instance().ShowTag(tag);
        QApplication::processEvents();
        const QString name = tag + QStringLiteral(" maximised");
        // A window of one size opens at its size.
        const bool oneSize = w && w->minimumSize() == w->maximumSize();
        if (QMdiSubWindow* sub = frameOf(w); sub && !sub->isMaximized() && !oneSize)
            out << name + QStringLiteral(": opens at ") + testsupport::rectText(sub->geometry()) +
                       QStringLiteral(" over the maximised ") + before;
        if (w) out << faults(w, name);
        closeWithFrame(w);
        closeWithFrame(clsWindow::instance().OpenWindow(before));
    }
    return out;
}

// Opens every registered window in turn, then the panels their buttons show; the offenders, a
// window that opens with an error box among them.
QStringList walkWindows(const QString& folder) {
    // Boxes a window shows as it opens are answered with their escape answer.
    forms::DialogScript script([](const QString&) {});
    QStringList offenders;
    frmMDIFennic main;
    main.showMaximized();
    main.EnableMenus(true);
    QApplication::processEvents();
    offenders << faults(&main, "frmMDIFennic");
    main.grab().save(folder + "/frmMDIFennic.png");
    const QStringList tags = clsWindow::RegisteredTags();
    EXPECT_GT(tags.size(), 20);
    for (const QString& tag : tags) {
        const size_t before = script.shown().size();
        QWidget* w = clsWindow::instance().ShowTag(tag);
        if (!w) {
            offenders << tag + QStringLiteral(": opened nothing");
            continue;
        }
        QApplication::processEvents();
        for (size_t i = before; i < script.shown().size(); ++i) {
            const forms::ShownDialog& box = script.shown()[i];
            if (isErrorBox(box))
                offenders << tag + QStringLiteral(": opens with an error box: ") + box.title +
                                 QStringLiteral(": ") + box.text;
            else
                std::cout << tag.toStdString() << " opens with a box: " << box.text.toStdString()
                          << std::endl;
        }
        offenders << faults(w, tag);
        main.grab().save(folder + QLatin1Char('/') + tag + QStringLiteral(".png"));
        // The frame goes with the window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
        QApplication::processEvents();
    }
    offenders << walkPanels(&main, folder);
    offenders << walkMaximised(tags);
    return offenders;
}

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeInTheMainWindow) {
    QDir().mkpath(folder);
    const QStringList offenders = walkWindows(folder);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BigIncidentWindowFit, EveryWindowShowsItsTextsWholeInTheMainWindow) {
    ASSERT_GT(incident.incidentId, 0);
    ASSERT_EQ(scalar("SELECT count(*) FROM incidents"), "1");
    const QString groups =
        scalar(QStringLiteral(
                   "SELECT count(DISTINCT g.kdescription) FROM daily d JOIN resources r ON r.resourceid = "
                   "d.resourceid JOIN l_kind k ON k.kindcode = r.kindcode JOIN l_kindgrouprpt g ON "
                   "g.kindluid = k.graphgroup WHERE r.incidentid = %1")
                   .arg(incident.incidentId));
    EXPECT_GE(groups.toInt(), 7) << "cost groups: " << groups.toStdString();
    EXPECT_GT(scalar("SELECT count(*) FROM projection WHERE projectiongroupid = 1").toInt(), 0);
    QDir().mkpath(folder);
    const QStringList offenders = walkWindows(folder);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// Resources in a frame narrower than its drawing, as on a screen whose main window is smaller
// (852x490 is the frame it opened in there), keeps every control of its strip inside: the groups
// go to more rows. Narrower than the widest group, the frame keeps the group's width.
TEST_F(WindowFit, ResourcesKeepsItsStripWholeInANarrowFrame) {
    forms::DialogScript script([](const QString&) {});
    frmMDIFennic main;
    main.showMaximized();
    main.EnableMenus(true);
    QApplication::processEvents();
    QWidget* w = clsWindow::instance().ShowTag(QStringLiteral("Resource"));
    QMdiSubWindow* sub = frameOf(w);
    ASSERT_NE(sub, nullptr);
    QStringList offenders;
    for (const QSize& size : {QSize(852, 490), QSize(640, 490), QSize(300, 300)}) {
        sub->resize(size);
        QApplication::processEvents();
        const QString name = QStringLiteral("Resource at %1x%2").arg(size.width()).arg(size.height());
        offenders << faults(w, name);
        main.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
    // The strip's groups are where a user reaches them: Run beside its list, Rate Area shown.
    auto* resources = static_cast<frmResource*>(w);
    EXPECT_TRUE(resources->cboArea->isVisibleTo(w));
    EXPECT_TRUE(
        w->rect().contains(QRect(resources->cmdRun->mapTo(w, QPoint(0, 0)), resources->cmdRun->size())));
}

// The walk itself: a window that says it failed as it opens fails the walk.
TEST_F(WindowFit, AWindowThatOpensWithAnErrorFailsTheWalk) {
    clsWindow::RegisterWindow(QStringLiteral("Broken"), [] {
        auto* w = new QWidget;
        forms::msgBox(QStringLiteral("The rows could not be read."), forms::Buttons::OK,
                      forms::Icon::Critical, QStringLiteral("Fennic"));
        return w;
    });
    const QStringList offenders = walkWindows(dir.path());
    clsWindow::UnregisterWindow(QStringLiteral("Broken"));
    EXPECT_TRUE(offenders.contains(
        QStringLiteral("Broken: opens with an error box: Fennic: The rows could not be read.")))
        << offenders.join(QLatin1Char('\n')).toStdString();
}

// A button drawn over a caption fails the walk; one beside it does not.
TEST_F(WindowFit, AControlOverAnotherFailsTheWalk) {
    clsWindow::RegisterWindow(QStringLiteral("Crossed"), [] {
        auto* w = new QWidget;
        w->resize(300, 100);
        auto* caption = forms::named(new QLabel(QStringLiteral("Days"), w), QStringLiteral("lblDays"));
        caption->setGeometry(10, 10, 60, 20);
        auto* over = forms::named(new QPushButton(QStringLiteral("Run"), w), QStringLiteral("cmdOver"));
        over->setGeometry(40, 10, 60, 24);
        auto* beside =
            forms::named(new QPushButton(QStringLiteral("Cancel"), w), QStringLiteral("cmdBeside"));
        beside->setGeometry(110, 10, 60, 24);
        return w;
    });
    const QStringList offenders = walkWindows(dir.path());
    clsWindow::UnregisterWindow(QStringLiteral("Crossed"));
    const QStringList crossed = offenders.filter(QStringLiteral("Crossed:"));
    EXPECT_EQ(crossed,
              QStringList{QStringLiteral("Crossed: cmdOver 40,10 60x24 is over lblDays 10,10 60x20")});
}

} // namespace
