// The merge wizard on a 1280x800 screen: the window opens wholly on the screen, and on each of its
// pages every caption shows whole and no control is cut by its frame. The pages are also written
// to PNG files for a person to look at (LURRA_WINDOW_PNG names the folder).
#include "lurrawizard/wizard.h"
#include "tests/lurrawizard/wizardfixture.h"
#include "tests/support/windowwalk.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace lurra;
using namespace lurratest;

namespace {

class WindowFit : public WizardTest {};

TEST_F(WindowFit, EveryPageShowsItsTextsWholeOnTheScreen) {
    QTemporaryDir dir;
    const QString folder = qEnvironmentVariable("LURRA_WINDOW_PNG", dir.path());
    QDir().mkpath(folder);
    Wizard::Options o;
    o.programFolder = context.programFolder;
    o.workFolder = work.path();
    o.workA = workA;
    o.workB = workB;
    o.derivePassword = [](const QString& typed) { return typed; };
    Wizard w(o);
    w.show();
    QApplication::processEvents();
    ASSERT_GE(w.pages->count(), 12);
    QStringList offenders;
    for (int i = 0; i < w.pages->count(); ++i) {
        w.pages->setCurrentIndex(i);
        const QString name = QStringLiteral("page %1").arg(i);
        offenders << testsupport::windowOffenders(&w, name);
        w.grab().save(folder + QStringLiteral("/page") + QString::number(i) + QStringLiteral(".png"));
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
    w.hide();
}

} // namespace
