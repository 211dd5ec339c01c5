#include "corvane/version.h"
#include "platform/forms/application.h"

#include <cstdio>

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("LurraWizard"));
    std::printf("%s %s\n", "LurraWizard", qPrintable(corvane::suiteRelease()));
    return 0;
}
