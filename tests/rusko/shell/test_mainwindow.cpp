// The main window without a database: menus and toolbar as the user finds them at start,
// closing the child windows, and the Help windows.

#include "corvane/version.h"
#include "platform/forms/widgets.h"
#include "rusko/shell/about.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"
#include "tests/support/modal.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

using namespace rusko;

namespace {

// A child window that asks nothing, or refuses to close as an editor whose save failed.
class StubEditor : public QWidget {
public:
    explicit StubEditor(const QString& name, bool refuse = false)
        : m_refuse(refuse) {
        setObjectName(name);
        setWindowTitle(name);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    static QStringList& closed() {
        static QStringList names;
        return names;
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (m_refuse) {
            event->ignore();
            return;
        }
        closed() << objectName();
        event->accept();
    }

private:
    bool m_refuse;
};

QStringList captions(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        RegisterShellForms();
        StubEditor::closed().clear();
        main = std::make_unique<mdiMain>();
    }
    void TearDown() override {
        main.reset();
        ResetState();
    }
    QMenu* menu(const char* name) const { return main->findChild<QMenu*>(QLatin1String(name)); }

    testsupport::ModalGuard guard;
    std::unique_ptr<mdiMain> main;
};

} // namespace

TEST_F(MainWindowTest, MenusAsTheUserFindsThemAtStart) {
    EXPECT_EQ(main->windowTitle(), "Rusko");
    EXPECT_EQ(captions(main->menuBar()->actions()),
              (QStringList{"&File", "&Edit", "&View", "&Shifts", "&Tools", "&Window", "&Help"}));
    EXPECT_EQ(
        captions(menu("mnuFile")->actions()),
        (QStringList{"&New Form", "&Close Form", "-", "Save", "-", "&Add New Incident", "&Open a Database",
                     "-", "Print", "Print Preview", "-", "PDF Export", "-", "Refresh", "-", "E&xit"}));
    EXPECT_EQ(captions(menu("mnuNewForm")->actions()),
              (QStringList{"New Form 202 - Objectives", "New Form 203 - Organization",
                           "New Form 204 - Division Assignments", "New Form 205 - Communications",
                           "New Form 206 - Medical", "New Form 220 - Air Operations"}));
    EXPECT_EQ(captions(menu("mnuEdit")->actions()),
              (QStringList{"Cu&t               Ctrl+X", "&Copy            Ctrl+C", "&Paste            Ctrl+V",
                           "-", "Delete Form", "Format"}));
    EXPECT_EQ(captions(menu("mnuFormat")->actions()), (QStringList{"&Font", "Underline"}));
    EXPECT_EQ(captions(menu("mnuView")->actions()), (QStringList{"Form", "Individual Form", "Plan"}));
    EXPECT_EQ(captions(menu("mnuIndividualForm")->actions()),
              (QStringList{"ICS202", "ICS203", "ICS204", "ICS205", "ICS206", "ICS220"}));
    EXPECT_EQ(captions(menu("mnuShifts")->actions()), (QStringList{"&Define Shifts"}));
    EXPECT_EQ(
        captions(menu("mnuTools")->actions()),
        (QStringList{"Copy", "Copy Last", "-", "&Spell Check", "-", "Form 203 &Template", "Form 204 Template",
                     "-", "Final", "-", "First Name Last Name", "-", "Master Frequency"}));
    EXPECT_EQ(captions(menu("mnuWindow")->actions()), (QStringList{"&Close All Forms"}));
    EXPECT_EQ(captions(menu("mnuHelp")->actions()), (QStringList{"&About", "General", "Support"}));

    // The editors' own pop-ups never show in the bar.
    EXPECT_EQ(captions(menu("mnuPopup")->actions()), (QStringList{"Cu&t", "&Copy", "&Paste"}));
    EXPECT_EQ(
        captions(menu("mnuPopup204")->actions()),
        (QStringList{"Delete row", "Insert Row", "Move Row Up", "Move Row Down", "Cut Row", "Paste Row"}));
    EXPECT_FALSE(main->menuBar()->actions().contains(menu("mnuPopup")->menuAction()));

    for (const char* off : {"mnuClose", "mnuSave", "mnuPrint", "mnuPrintPreview", "mnuPDFExport", "mnuCut",
                            "mnuCpy", "mnuPaste", "mnuDelete", "mnuFormat", "mnuCopy", "mnuCopyLast",
                            "mnuSpell", "mnuFinal", "mnuWindowCloseAllForms"})
        EXPECT_FALSE(main->menuItem(QLatin1String(off))->isEnabled()) << off;
    for (const char* on :
         {"mnuNewForm", "mnuNewIncident", "mnuOpenDB", "mnuFileRefresh", "mnuExit", "mnuForm",
          "mnuIndividualForm", "mnuPlan", "mnuDefineShifts", "mnu203Template", "mnu204Template", "mnuName",
          "mnuMasterFreq", "mnuAbout", "mnuHelpGeneral", "mnuHelpSupport"})
        EXPECT_TRUE(main->menuItem(QLatin1String(on))->isEnabled()) << on;
}

TEST_F(MainWindowTest, ToolbarButtonsListsAndCaptions) {
    forms::Toolbar* bar = main->toolbar();
    EXPECT_EQ(bar->objectName(), "Toolbar1");
    struct Button {
        const char* key;
        const char* tooltip;
        bool enabled;
    };
    const Button buttons[] = {
        {"new", "Create New Form", true},
        {"save", "Save", false},
        {"print", "Print", false},
        {"printpreview", "Print Preview", false},
        {"spell", "Spell Check", false},
        {"copy", "Copy Form", false},
        {"copylast", "Copy Last Form", false},
        {"delete", "Delete Form", false},
        {"plan", "Display By Plan", true},
        {"form", "Display By Form", true},
        {"final", "Mark Final", false},
        {"bold", "Bold", false},
        {"italic", "Italic", false},
        {"underline", "Underline", false},
        {"refresh", "Refresh Data", true},
    };
    QStringList keys;
    for (int i = 1; i <= bar->buttonCount(); ++i)
        keys << (bar->keyOf(bar->button(i)).isEmpty() ? QStringLiteral("-") : bar->keyOf(bar->button(i)));
    EXPECT_EQ(keys, (QStringList{"new",    "save",   "-",    "print",    "printpreview",
                                 "spell",  "-",      "copy", "copylast", "-",
                                 "delete", "-",      "plan", "form",     "-",
                                 "final",  "-",      "bold", "italic",   "underline",
                                 "-",      "refresh"}));
    for (const Button& b : buttons) {
        QAction* a = bar->button(QLatin1String(b.key));
        ASSERT_NE(a, nullptr) << b.key;
        EXPECT_EQ(a->toolTip(), QLatin1String(b.tooltip)) << b.key;
        EXPECT_EQ(a->isEnabled(), b.enabled) << b.key;
    }
    EXPECT_EQ(captions(bar->button("new")->menu()->actions()),
              (QStringList{"New ICS202 - Objectives", "New ICS203 - Organization",
                           "New ICS204 - Division Assignment", "New ICS205 - Communications",
                           "New ICS206 - Medical", "New ICS220 - Air Operations"}));
    EXPECT_EQ(captions(bar->button("form")->menu()->actions()),
              (QStringList{"ICS202 - Objectives", "ICS203 - Organization", "ICS204 - Division Assignment",
                           "ICS205 - Radio", "ICS206 - Medical", "ICS220 - Air Operations"}));
    EXPECT_EQ(bar->button("new")->menu()->actions().first()->objectName(), "N202");
    EXPECT_EQ(bar->button("form")->menu()->actions().last()->objectName(), "K220");

    const std::pair<const char*, const char*> fixed[] = {{"txtIncidentName", "Incident Name:"},
                                                         {"txtLParen", "("},
                                                         {"txtResources", "Shows resources"},
                                                         {"Text1", "for all incidents."},
                                                         {"txtRParen", ")"}};
    for (const auto& [name, text] : fixed) {
        auto* label = main->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QLatin1String(text));
    }
    EXPECT_NE(main->incidentBox(), nullptr);
    EXPECT_EQ(main->vsbVertical()->maximum(), 8000);
    EXPECT_EQ(main->hsbScroll()->maximum(), 8500);
    EXPECT_EQ(main->tree()->objectName(), "TreFormView");
}

TEST_F(MainWindowTest, CloseAllFormsStopsAtAnEditorThatStaysOpen) {
    main->show();
    main->addChild(new StubEditor("refusing", true));
    QMdiSubWindow* first = main->addChild(new StubEditor("first"));
    // The active one goes first; the one that stays open stops the rest.
    main->area()->setActiveSubWindow(first);
    EXPECT_FALSE(CloseAllForms());
    EXPECT_EQ(StubEditor::closed(), (QStringList{"first"}));
    EXPECT_EQ(forms::childForms(main->area()).size(), 1);
    EXPECT_TRUE(main->menuItem("mnuWindowCloseAllForms")->isEnabled());

    // Once it gives way, every window goes.
    delete forms::findChildForm(main->area(), "refusing")->parentWidget();
    main->addChild(new StubEditor("second"));
    main->addChild(new StubEditor("third"));
    EXPECT_TRUE(CloseAllForms());
    EXPECT_TRUE(forms::childForms(main->area()).isEmpty());
    EXPECT_EQ(StubEditor::closed().size(), 3);

    // A closed editor's reference reads as none.
    auto* editor = new StubEditor("202");
    State().gEditor202 = editor;
    main->addChild(editor);
    EXPECT_TRUE(CloseAllForms());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(State().gEditor202.isNull());
}

TEST_F(MainWindowTest, HelpWindowsKeepTheTreeSelection) {
    main->show();
    main->tree()->addNode({}, "P202", "ICS202");
    ASSERT_TRUE(main->tree()->selectNode("P202"));
    QString selectedWhileOpen = "?";
    QString caption, general;
    testsupport::whenModal([&](QDialog* d) {
        selectedWhileOpen = main->tree()->selectedKey();
        caption = d->windowTitle();
        general = d->findChild<QLabel*>("lblHeading3")->text();
        d->findChild<QPushButton*>("cmdClose")->click();
    });
    main->menuItem("mnuHelpGeneral")->trigger();
    EXPECT_EQ(selectedWhileOpen, "");
    EXPECT_EQ(caption, "Rusko General");
    EXPECT_EQ(general, "III. Known Limitations/Bugs in Rusko");
    EXPECT_EQ(main->tree()->selectedKey(), "P202");

    // With nothing selected, nothing is afterwards.
    main->tree()->clearSelection();
    main->tree()->setCurrentItem(nullptr);
    QString version;
    testsupport::whenModal([&](QDialog* d) {
        caption = d->windowTitle();
        version = d->findChild<QLabel*>("lblVersion")->text();
        EXPECT_EQ(d->findChild<QLabel*>("lblDescription")->text(), "Rusko For Corvane");
        d->reject();
    });
    main->menuItem("mnuAbout")->trigger();
    EXPECT_EQ(caption, "About Rusko");
    EXPECT_TRUE(
        version.startsWith("Rusko Version " + ProgramVersionText(corvane::suiteRelease()) + "\r\n\r\n"))
        << version.toStdString();
    EXPECT_EQ(main->tree()->selectedKey(), "");
}
