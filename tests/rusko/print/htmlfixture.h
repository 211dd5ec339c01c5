/*
 * Gives the HTML page tests an editor that is already filled in. A test calls open(), which stores
 * a form, points the shared State at it, lets the main window display it and types the header
 * values. It then changes single controls by name through set() and tick(). State and the plain
 * HTML head are shared between tests, so the head is reset both before and after each one.
 */
#pragma once
// The real editors on a suite database with one stored form of each type open, for the HTML
// pages' tests.

#include "platform/forms/controls.h"
#include "platform/forms/richtext.h"
#include "rusko/print/browser.h"
#include "rusko/print/html.h"
#include "rusko/shell/editor.h"
#include "tests/rusko/editors/editorfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace ruskotest {

class HtmlTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        rusko::SetPlainHtmlHead({});
    }
    void TearDown() override {
        // The browser is deleted before the base class tears down, so the next test does not start
        // with this one's window.
        if (rusko::frmBrowser* b = rusko::frmBrowser::current()) delete b;
        rusko::SetPlainHtmlHead({});
        EditorTest::TearDown();
    }
    // The stored form id of the type (draft, Day shift, 07/04/26, page 1) open in front.
    rusko::IcsFormEditor* open(const QString& type, int id = 41) {
        // Type 220 is stored with a null string where the other types get "1".
        form(type, id, 10, "2026-07-04", type == "220" ? QString() : QStringLiteral("1"));
        rusko::State().gFormType = type;
        rusko::State().gFormID = id;
        QWidget* w = main->DisplayForm();
        rusko::IcsFormEditor* e = rusko::EditorOf(w);
        if (!e) return nullptr;
        e->rtfOpDate()->setText("07/04/26");
        e->rtfDateP()->setText("07/03/26");
        e->rtfTimeP()->setText("1300");
        e->rtfNumPg()->setText("2");
        // Only a form with a partner page gets this second header, as page 2 of 2.
        if (rusko::IcsFormEditor* p2 = rusko::PartnerPage(e)) {
            p2->rtfOpDate()->setText("07/04/26");
            p2->rtfPg()->setText("2");
            p2->rtfNumPg()->setText("2");
        }
        return e;
    }
    static void set(rusko::IcsFormEditor* e, const QString& name, const QString& text) {
        auto* b = e->window()->findChild<forms::RichTextBox*>(name);
        // A fatal assertion in a helper leaves only the helper: the calling test is marked failed
        // but runs on.
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->setText(text);
    }
    static void set(rusko::IcsFormEditor* e, const QString& name, int index, const QString& text) {
        set(e, forms::arrayName(name, index), text);
    }
    static void tick(rusko::IcsFormEditor* e, const QString& name, int index) {
        auto* b = e->window()->findChild<QCheckBox*>(forms::arrayName(name, index));
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->setChecked(true);
    }
};

} // namespace ruskotest
