#include "platform/forms/application.h"

#include "platform/forms/dialogs.h"
#include "platform/report/error.h"
#include "platform/vb/error.h"

#include <QScopeGuard>

#include <exception>

namespace forms {

namespace {
DebugLogWriter g_writer;
bool g_reporting = false;

// The receiver as the log names it: its object name, else its class.
QString describe(const QObject* receiver) {
    if (!receiver) return QStringLiteral("?");
    const QString name = receiver->objectName();
    return name.isEmpty() ? QString::fromLatin1(receiver->metaObject()->className()) : name;
}
} // namespace

void setDebugLogWriter(DebugLogWriter writer) {
    g_writer = std::move(writer);
}

void debugLog(const QString& line) {
    if (g_writer)
        g_writer(line);
    else
        qWarning("%s", qPrintable(line));
}

Application::Application(int& argc, char** argv, const QString& name)
    : QApplication(argc, argv) {
    setApplicationName(name);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // The handler's error is caught here and not further in: past this point it would leave
    // the event loop and end the program.
    int number = 0;
    QString description;
    try {
        return QApplication::notify(receiver, event);
    } catch (const vb::Error& e) {
        number = e.number();
        description = e.description();
    } catch (const report::Error& e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        description = QString::fromUtf8(e.what());
    }
    const QString text =
        QStringLiteral("Error: ") + QString::number(number) + QStringLiteral(": ") + description;
    debugLog(QStringLiteral("unhandled in ") + describe(receiver) + QStringLiteral(": ") + text);
    if (!g_reporting) {
        g_reporting = true;
        const auto done = qScopeGuard([] { g_reporting = false; });
        msgBox(text, Buttons::OK, Icon::Critical, applicationName());
    }
    return false;
}

} // namespace forms
