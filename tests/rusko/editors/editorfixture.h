#pragma once
// The started program with the real editors registered: helpers that open new and stored
// forms and find an editor's controls by name.

#include "platform/forms/controls.h"
#include "platform/forms/richtext.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frame.h"
#include "tests/rusko/store/storefixture.h"

#include <QApplication>
#include <QTest>

namespace ruskotest {

// Offscreen windows take the focus only when active.
inline void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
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
