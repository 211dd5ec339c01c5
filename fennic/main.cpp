#include "fennic/codetables/codetablewindows.h"
#include "fennic/frame/about.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/graphs/graphwindow.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Fennic"));
    fennic::UseCurrentPrinterForReports();
    fennic::RegisterCodeTableWindows();
    fennic::RegisterGraphWindows();
    fennic::StartApplication();
    // Closing the main window ends the program.
    return app.exec();
}
