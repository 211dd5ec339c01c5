#pragma once
// The 4.26 schema update: the statements that bring a database of version 4.21 to
// 4.25 to the objects of 4.26, in the order they run.

#include "platform/ado/types.h"

#include <QString>
#include <vector>

namespace keystead::mod426 {

struct UpdateStep {
    QString name; // the name handed to LogUpdateStep
    QString sql;  // one batch
};

// The 206 statements. Every one can run again on a database that already had them:
// drops and added columns test for their object, added rows for themselves, and the
// staging tables and the description table are rebuilt from nothing.
const std::vector<UpdateStep>& updateSteps();

// Runs every statement in order on the open connection, each taking effect as it
// completes. The first that fails ends the run: false, with its error in the
// connection's Errors; the statements before it stay in effect.
bool RunUpdate426(const ado::ConnectionPtr& connection);

// Called after each statement with its step name; it has no effect.
void LogUpdateStep(const ado::ConnectionPtr& connection, const QString& stepName);

} // namespace keystead::mod426
