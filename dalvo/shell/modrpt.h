#pragma once
// The reports that run inside the time-recording program: GetSQL prepares one (its rows
// and its report file), ShowReport shows it in the report window.

#include "platform/ado/types.h"

#include <QString>

namespace dalvo::ModRpt {

// Report numbers that run here.
constexpr int kCommissaryCharges = 2;
constexpr int kEquipmentManagement = 11;
constexpr int kCrewRoster = 12;

// Prepares report n and answers True when it is ready. Without a current incident (and
// incidents not managed as one) the user is told "Cannot find current incident."; the crew
// roster also needs a crew (gResourceID) and says "No Crew Selected" without one.
// Database failures raise.
bool GetSQL(int reportNumber);

// What GetSQL prepared: the report's name, its report file and its statement.
QString ReportName();
QString ReportFile();
QString ReportStatement();

// The report file of that name, in the program's reports folder or beside the program.
QString FindReportFile(const QString& name);

// Shows the prepared report in the report window captioned with its name and " Report", at
// zoom 100. With preview clear it is printed instead. wholePage fits the whole page in view.
// Answers the window (null when nothing was prepared or the report could not be made).
QWidget* ShowReport(bool preview, bool wholePage);

} // namespace dalvo::ModRpt
