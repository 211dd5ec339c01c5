#include "tovan/frame/globals.h"

namespace tovan {

ado::ConnectionPtr gCheckinConnection;
QString gCheckinConnectString;
QString gCheckinServer;
QString gCheckinDatabase;
QString gPreviousServer;
QString gPreviousDatabase;
QString gCheckinDatabaseVersion;
QString gSuiteBuildText;
QString gReportFolder;
qint32 gCurrentIncidentID = 0;
CheckinSettings gCheckinSettings;
FieldSizes gFieldSizes;
LookupArrays gLookupArrays;
forms::XArray gIncidentList;
std::array<QString, 8> gTableViewColumns;
QString gDeleteContext;

void FieldSizes::add(const QString& name, int size, FieldKind kind) {
    m_sizes.insert(name.toLower(), size);
    m_kinds.insert(name.toLower(), kind);
}

void ResetCheckinState() {
    gCheckinConnection.reset();
    gCheckinConnectString.clear();
    gCheckinServer.clear();
    gCheckinDatabase.clear();
    gPreviousServer.clear();
    gPreviousDatabase.clear();
    gCheckinDatabaseVersion.clear();
    gSuiteBuildText.clear();
    gReportFolder.clear();
    gCurrentIncidentID = 0;
    gCheckinSettings = CheckinSettings();
    gFieldSizes.clear();
    gLookupArrays = LookupArrays();
    gIncidentList.clear();
    gTableViewColumns = {};
    gDeleteContext.clear();
}

QString ProgramTitle() {
    return QStringLiteral("Tovan");
}

} // namespace tovan
