#include "corvane/viewerlaunch.h"
#include "platform/forms/application.h"
#include "scrivo/parts.h"
#include "scrivo/startup.h"

#include <QStringList>

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Scrivo"));
    scrivo::RegisterViewerParts();
    // Read before anything else runs (the starter's hand-over is meant for this program only),
    // handed to the library and dropped.
    bool open = false;
    forms::runReported(
        [&open] {
            const QString password = corvane::passwordFromStarter();
            corvane::followStarter();
            open = scrivo::Main(QApplication::arguments().mid(1).join(QLatin1Char(' ')), password);
        },
        QStringLiteral("start-up"));
    if (!open) return 0;
    // The viewer has no main window: it ends when its last window closes.
    return app.exec();
}
