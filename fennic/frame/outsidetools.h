#pragma once
// The desktop's own tools the program starts: system information and the date and time
// settings. Each comes from a fixed list, looked up only in the system's program folders, and
// is started directly (no shell) without waiting for it.

#include <QString>
#include <QStringList>

#include <vector>

namespace fennic {

struct OutsideTool {
    QString program; // a file name, found in one of the folders
    QStringList arguments;
};

struct OutsideToolSearch {
    QStringList folders;
    std::vector<OutsideTool> systemInfo;
    std::vector<OutsideTool> dateTime;
};
const OutsideToolSearch& DefaultToolSearch();
// Tests put a folder of their own stubs in place of the system's; an empty search restores it.
void SetToolSearch(const OutsideToolSearch& search);

// The first tool of the list found in the folders, as a full path; empty when none.
QString FindTool(const std::vector<OutsideTool>& list, QStringList* arguments = nullptr);
// True when a tool was started.
bool StartSystemInfoTool();
bool StartDateTimeTool();

} // namespace fennic
