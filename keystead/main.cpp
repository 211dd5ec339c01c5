#include "corvane/version.h"
#include "platform/forms/application.h"

#include <cstdio>

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Keystead"));
    std::printf("%s %s\n", "Keystead", qPrintable(corvane::suiteRelease()));
    return 0;
}
