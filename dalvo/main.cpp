/*
 * Sets up the application and its debug log, registers the window factories, then starts the main
 * window and runs the event loop; without a main window the process ends with 1.
 */
#include "dalvo/contracts/register.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/posting/frmdeductions.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Dalvo"));
    forms::setDebugLogWriter(dalvo::DebugLog);
    dalvo::RegisterDebitForms();
    dalvo::RegisterContractForms();
    dalvo::RegisterPostForms();
    dalvo::RegisterPersonnelForms();
    // mid(1) drops the program path, so only real arguments are passed.
    const std::unique_ptr<dalvo::frmMain> main =
        dalvo::StartDalvo(dalvo::CommandLineText(QApplication::arguments().mid(1)));
    if (!main) return 1;
    // Closing the main window unloads every other window, which ends the program.
    return app.exec();
}
