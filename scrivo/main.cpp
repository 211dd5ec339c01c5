#include "corvane/version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivo"));
    std::printf("%s %s\n", "Scrivo", qPrintable(corvane::suiteRelease()));
    return 0;
}
