#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dalvo"));
    const std::unique_ptr<dalvo::frmMain> main =
        dalvo::StartDalvo(dalvo::CommandLineText(QApplication::arguments().mid(1)));
    if (!main) return 1;
    // Closing the main window unloads every other window, which ends the program.
    return app.exec();
}
