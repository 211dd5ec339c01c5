/*
 * Finds the first listed program that exists as an executable file and launches it detached. Both
 * Start functions hand a list from search() to start(), where FindTool supplies the full path and
 * the arguments. Folders and lists come from the injected search while one is set, otherwise from
 * the built-in default.
 */
#include "fennic/frame/outsidetools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace fennic {

namespace {

std::optional<OutsideToolSearch>& injected() {
    static std::optional<OutsideToolSearch> s;
    return s;
}

const OutsideToolSearch& search() {
    return injected() ? *injected() : DefaultToolSearch();
}

bool start(const std::vector<OutsideTool>& list) {
    QStringList args;
    const QString path = FindTool(list, &args);
    return !path.isEmpty() && QProcess::startDetached(path, args);
}

} // namespace

const OutsideToolSearch& DefaultToolSearch() {
    static const OutsideToolSearch s{
        {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/local/bin")},
        {{QStringLiteral("kinfocenter"), {}},
         {QStringLiteral("gnome-system-monitor"), {}},
         {QStringLiteral("xfce4-about"), {}},
         {QStringLiteral("hardinfo"), {}}},
        {{QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}},
         {QStringLiteral("systemsettings"), {QStringLiteral("kcm_clock")}},
         {QStringLiteral("time-admin"), {}}},
    };
    return s;
}

void SetToolSearch(const OutsideToolSearch& s) {
    // A search without folders can find nothing, so an empty folder list serves as the reset
    // signal, whatever the tool lists hold.
    if (s.folders.isEmpty())
        injected().reset();
    else
        injected() = s;
}

QString FindTool(const std::vector<OutsideTool>& list, QStringList* arguments) {
    // Tool order outranks folder order: the first tool is tried in each folder before the second
    // is considered.
    for (const OutsideTool& tool : list) {
        for (const QString& folder : search().folders) {
            const QFileInfo f(QDir(folder).filePath(tool.program));
            if (f.isFile() && f.isExecutable()) {
                if (arguments) *arguments = tool.arguments;
                return f.absoluteFilePath();
            }
        }
    }
    return {};
}

bool StartSystemInfoTool() {
    return start(search().systemInfo);
}

bool StartDateTimeTool() {
    return start(search().dateTime);
}

} // namespace fennic
