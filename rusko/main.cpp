#include "platform/forms/application.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/mainwindow.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Rusko"));
    rusko::RegisterShellForms();
    const std::unique_ptr<rusko::mdiMain> main = rusko::StartRusko();
    if (!main) return 1;
    return app.exec();
}
