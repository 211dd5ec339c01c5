#include "platform/forms/application.h"
#include "tovan/entry/register.h"
#include "tovan/frame/startup.h"
#include "tovan/reports/register.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Tovan"));
    tovan::RegisterEntry();
    tovan::RegisterReports();
    // No window opens when the user gives up before a database is open.
    if (!tovan::StartProgramReported()) return 0;
    return app.exec();
}
