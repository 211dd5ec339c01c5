#include "corvane/version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LurraWizard"));
    std::printf("%s %s\n", "LurraWizard", qPrintable(corvane::suiteRelease()));
    return 0;
}
