#include "corvane/version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Keystead"));
    std::printf("%s %s\n", "Keystead", qPrintable(corvane::suiteRelease()));
    return 0;
}
