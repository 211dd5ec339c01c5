#pragma once
// Every way into a tabbed window (menu item, icon) opens it on its own tab, and as the check
// given finds it.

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
                             std::initializer_list<WayIn> ways,
                             const std::function<void(QWidget*)>& check = {}) {
    for (const WayIn& w : ways) {
        w.open();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* window = FindLoadedForm(form);
        ASSERT_TRUE(window) << form;
        EXPECT_EQ(window->findChild<QTabWidget*>(tabs)->currentIndex(), w.tab) << form;
        if (check) check(window);
    }
    main.CloseChildForms();
    UnregisterForm(form);
}

} // namespace dalvo::test
