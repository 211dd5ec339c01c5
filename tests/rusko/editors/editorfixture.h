#pragma once
// The started program with the real editors registered: helpers that open new and stored
// forms and find an editor's controls by name.

#include "platform/ado/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frame.h"
#include "tests/rusko/store/storefixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace ruskotest {

// Offscreen windows take the focus only when active.
inline void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}

using testsupport::ServerAway;

// How a user closes a combo's open list.
enum class ListClose { Click, DownEnter, DownEscape, Away };

// Closes the combo's open list as a user does: a click on the row whose field holds the value,
// the arrow key then Enter, the arrow key then Escape, or going elsewhere untouched.
inline void closeOpenList(forms::DataCombo* combo, ListClose how, const QString& field = {},
                          const QVariant& value = {}) {
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible());
    switch (how) {
    case ListClose::Click: {
        const int r = combo->list()->findRow(field, value);
        ASSERT_GE(r, 0) << value.toString().toStdString();
        const QModelIndex at = combo->model()->index(r, combo->modelColumn());
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        break;
    }
    case ListClose::DownEnter:
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        break;
    case ListClose::DownEscape:
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Escape);
        break;
    case ListClose::Away:
        combo->hidePopup();
        break;
    }
    QCoreApplication::processEvents();
}

class EditorTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        rusko::RegisterEditors();
    }
    template <typename E = rusko::FormEditor> E* openForm(const QString& type, qint32 formID) {
        rusko::State().gFormType = type;
        rusko::State().gFormID = formID;
        return dynamic_cast<E*>(main->DisplayForm());
    }
    template <typename E = rusko::FormEditor> E* newEditor(const QString& type) {
        main->NewForm(type);
        return dynamic_cast<E*>(main->activeEditor());
    }
    template <typename T = QWidget> static T* child(QWidget* e, const QString& name) {
        return e->findChild<T*>(name);
    }
    static forms::RichTextBox* box(QWidget* e, const QString& name) {
        return child<forms::RichTextBox>(e, name);
    }
    static forms::RichTextBox* box(QWidget* e, const QString& name, int index) {
        return forms::arrayMember<forms::RichTextBox>(e, name, index);
    }
};

} // namespace ruskotest
