#pragma once
// Every way into a tabbed posting window (menu item, icon) opens it on its own tab.

#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/mainwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace dalvo::test {

struct WayIn {
    std::function<void()> open;
    int tab;
};

inline void ExpectOpensOnTab(frmMain& main, const char* form, const char* tabs,
                             std::initializer_list<WayIn> ways) {
    for (const WayIn& w : ways) {
        w.open();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* window = FindLoadedForm(form);
        ASSERT_TRUE(window) << form;
        EXPECT_EQ(window->findChild<QTabWidget*>(tabs)->currentIndex(), w.tab) << form;
    }
    main.CloseChildForms();
    UnregisterForm(form);
}

} // namespace dalvo::test
