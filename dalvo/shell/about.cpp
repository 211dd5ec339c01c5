#include "dalvo/shell/about.h"

#include "corvane/suitefolder.h"
#include "dalvo/shell/globals.h"
#include "platform/forms/dialogs.h"

#include <QFile>

namespace dalvo {

QString SuiteBuild() {
    QFile file(corvane::BuildVersionFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // A short text written outside the suite: read no more than a line of it.
    return QString::fromUtf8(file.readLine(256)).trimmed();
}

QString AboutText() {
    const QString build = SuiteBuild();
    return ProgramTitle() + QStringLiteral("\n\nSuite build: ") +
           (build.isEmpty() ? QStringLiteral("unknown") : build) + QStringLiteral("\nDatabase version: ") +
           (gDatabaseVersion.isEmpty() ? QStringLiteral("not connected") : gDatabaseVersion);
}

void ShowAboutBox() {
    forms::msgBox(AboutText(), forms::Buttons::OK, forms::Icon::Information,
                  QStringLiteral("About ") + ProgramTitle());
}

} // namespace dalvo
