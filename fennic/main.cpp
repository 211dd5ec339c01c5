#include "corvane/version.h"
#include "platform/forms/application.h"

#include <cstdio>

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Fennic"));
    std::printf("%s %s\n", "Fennic", qPrintable(corvane::suiteRelease()));
    return 0;
}
