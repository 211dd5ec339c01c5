#include "corvane/version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rusko"));
    std::printf("%s %s\n", "Rusko", qPrintable(corvane::suiteRelease()));
    return 0;
}
