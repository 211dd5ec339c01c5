#include "corvane/version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fennic"));
    std::printf("%s %s\n", "Fennic", qPrintable(corvane::suiteRelease()));
    return 0;
}
