#include "platform/forms/application.h"
#include "rusko/editors/editors.h"
#include "rusko/print/commands.h"
#include "rusko/print/html.h"
#include "rusko/shell/formatting.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/spellcheck.h"
#include "rusko/store/saveform.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Rusko"));
    rusko::RegisterShellForms();
    rusko::RegisterStoreForms();
    rusko::RegisterEditors();
    rusko::InstallSpellCheck();
    rusko::InstallPrinting();
    // The command line as one text after the program's name, for the plain-head switches.
    rusko::SetPlainHtmlHead(QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
    std::unique_ptr<rusko::mdiMain> main;
    // An error of the start is shown like any other; without a main window the program ends.
    forms::runReported([&] { main = rusko::StartRusko(); }, QStringLiteral("start-up"));
    if (!main) return 1;
    rusko::InstallFormattingCommands(*main);
    return app.exec();
}
