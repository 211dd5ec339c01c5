// Every test program runs with a QApplication (offscreen under ctest), so widget
// tests and plain tests share one main. Windows get the programs' font and screen rules.

#include "platform/forms/application.h"
#include "tests/support/testdisplay.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testsupport::enterTestRun();
    testsupport::startDisplayWhenAsked();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    forms::prepareApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
