#include "corvane/version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovan"));
    std::printf("%s %s\n", "Tovan", qPrintable(corvane::suiteRelease()));
    return 0;
}
