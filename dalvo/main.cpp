#include "corvane/version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dalvo"));
    std::printf("%s %s\n", "Dalvo", qPrintable(corvane::suiteRelease()));
    return 0;
}
