/*
 * Registers the import window as the console's import wizard, then runs the console; a failed
 * Form_Load ends with exit code 0.
 */
#include "keystead/console/frmmain.h"
#include "keystead/import/frmimport.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Keystead"));
    keystead::frmMain::setImportWizard([](keystead::frmMain* main) { keystead::frmImport::Show(main); });
    keystead::frmMain window;
    if (!window.Form_Load()) return 0;
    window.ShowAtStart();
    return app.exec();
}
