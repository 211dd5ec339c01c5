// Every window the action-plan program opens, as its menus open it, on a 1280x800 screen: the
// main window, each editor (both pages of an ICS 220), the Master Frequency List, the
// templates and the dialogs. Each caption shows whole, no control is cut by its frame, and each
// window stands on the screen (a child window within the main window's area). The windows are
// also written to PNG files for a person to look at (RUSKO_WINDOW_PNG names the folder).
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/spellcheck.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/support/bigincident.h"
#include "tests/support/modal.h"
#include "tests/support/windowwalk.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>

#include <iostream>

using namespace rusko;

namespace ruskotest {
namespace {

class WindowFit : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterStoreForms();
        InstallSpellCheck();
        // The program places its window on the screen's available area before it shows it.
        main->hide();
        main->setGeometry(main->screen()->availableGeometry());
        main->show();
        QApplication::processEvents();
    }
    void walk(QWidget* w, const QString& name) {
        offenders << testsupport::windowOffenders(w, name);
        (w->isWindow() ? w : main.get())
            ->grab()
            .save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Runs the menu command and walks the modal dialog it opens, then closes it.
    void walkModal(const char* menu, const QString& name) {
        bool opened = false;
        testsupport::whenModal([&](QDialog* d) {
            opened = true;
            walk(d, name);
            d->reject();
        });
        main->menuItem(QLatin1String(menu))->trigger();
        EXPECT_TRUE(opened) << name;
        testsupport::ModalDriver::instance().clear();
    }
    // Runs the menu command and walks the child window it made active.
    void walkChild(const char* menu, const QString& name) {
        main->menuItem(QLatin1String(menu))->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = main->area()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << name;
        walk(sub->widget(), name);
    }

    QTemporaryDir dir;
    QString folder = qEnvironmentVariable("RUSKO_WINDOW_PNG", dir.path());
    QStringList offenders;
};

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
    QDir().mkpath(folder);
    // Boxes a window shows on the way are answered with their escape answer and listed.
    QStringList boxes;
    forms::DialogScript script([&](const QString& m) { boxes << m; });
    walk(main.get(), QStringLiteral("mdiMain"));

    for (const char* type : {"202", "203", "204", "205", "206", "220"}) {
        main->NewForm(QLatin1String(type));
        QApplication::processEvents();
        const QList<IcsFormEditor*> open = OpenEditors();
        ASSERT_FALSE(open.isEmpty()) << type;
        for (IcsFormEditor* e : open)
            walk(dynamic_cast<QWidget*>(e), QStringLiteral("frm") + e->typeKey());
        for (IcsFormEditor* e : open)
            e->bFormChanged = false;
        CloseAllForms();
        QApplication::processEvents();
    }

    walkChild("mnuMasterFreq", QStringLiteral("Master"));
    walkChild("mnu203Template", QStringLiteral("203Template"));
    walkChild("mnu204Template", QStringLiteral("204Template"));
    CloseAllForms();

    walkModal("mnuAbout", QStringLiteral("frmAbout"));
    walkModal("mnuHelpGeneral", QStringLiteral("frmGeneral"));
    walkModal("mnuDefineShifts", QStringLiteral("frmShift"));
    walkModal("mnuNewIncident", QStringLiteral("frmNewIncident"));

    // Copy and Spell Check work on an open form.
    form("202", 1, 10, "2026-07-04", "1");
    main->NewForm(QStringLiteral("202"));
    QApplication::processEvents();
    walkModal("mnuCopy", QStringLiteral("frmCopy"));
    if (auto* e = dynamic_cast<FormEditor*>(main->activeEditor())) {
        static_cast<forms::RichTextBox*>(e->control(QStringLiteral("rtfObjectives")))
            ->setText(QStringLiteral("Keep the fier north of the raod"));
        walkModal("mnuSpell", QStringLiteral("frmSpell"));
    }
    for (IcsFormEditor* e : OpenEditors())
        e->bFormChanged = false;
    CloseAllForms();

    if (!boxes.isEmpty()) std::cout << "boxes:\n" << boxes.join('\n').toStdString() << std::endl;
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The stored forms of a big incident, each editor as it opens them, and the ICS 203 and 204 with
// the longest names their cells take typed into the cells beside the list buttons.
TEST_F(WindowFit, TheFormsOfABigIncidentShowTheirTextsWholeOnTheScreen) {
    QDir().mkpath(folder);
    const generator::Result incident = testsupport::bigIncident(db);
    ASSERT_GT(incident.actionPlanForms, 0);
    QStringList boxes;
    forms::DialogScript script([&](const QString& m) { boxes << m; });
    const QString longest = QString(50, QLatin1Char('W'));
    for (const char* type : {"202", "203", "204", "205", "206", "220"}) {
        const int id = db.scalar(QString("SELECT min(formid) FROM ics%1 WHERE incidentid = %2")
                                     .arg(QLatin1String(type))
                                     .arg(incident.incidentId))
                           .toInt();
        ASSERT_GT(id, 0) << type;
        FormEditor* e = openForm(QLatin1String(type), id);
        ASSERT_NE(e, nullptr) << type;
        QApplication::processEvents();
        const struct {
            const char* type;
            const char* cell;
            int index;
        } listCells[] = {{"203", "rtfName", 3},
                         {"203", "rtfName", 32},
                         {"204", "rtfName", 0},
                         {"204", "rtfName", 1},
                         {"204", "rtfStrike", 0}};
        for (const auto& c : listCells)
            if (QLatin1String(c.type) == QLatin1String(type)) box(e, c.cell, c.index)->setText(longest);
        QApplication::processEvents();
        for (IcsFormEditor* open : OpenEditors())
            walk(dynamic_cast<QWidget*>(open), QStringLiteral("big frm") + open->typeKey());
        for (IcsFormEditor* open : OpenEditors())
            open->bFormChanged = false;
        CloseAllForms();
        QApplication::processEvents();
    }
    if (!boxes.isEmpty()) std::cout << "boxes:\n" << boxes.join('\n').toStdString() << std::endl;
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace ruskotest
