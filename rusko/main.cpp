#include "corvane/version.h"
#include "platform/forms/application.h"

#include <cstdio>

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Rusko"));
    std::printf("%s %s\n", "Rusko", qPrintable(corvane::suiteRelease()));
    return 0;
}
