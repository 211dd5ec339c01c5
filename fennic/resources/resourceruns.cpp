#include "fennic/resources/resourceruns.h"

#include "corvane/functions.h"
#include "corvane/waitbox.h"
#include "fennic/daily/clsdaily.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"

#include <cmath>

namespace fennic {

namespace {

AppError runError() {
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) return {91, QStringLiteral("No open connection"), {}};
    AppError e = appErrorOf(c->Errors());
    if (e.number == 0 && e.description.isEmpty())
        e = {-1, QStringLiteral("The database gave no answer."), {}};
    return e;
}

} // namespace

const QString ResourceRuns::kWaitText = QStringLiteral("Processing Request Please Wait...");

ResourceRuns::ResourceRuns(ResourceRunsView* view)
    : m_view(view) {}

ResourceRuns::~ResourceRuns() = default;

const QStringList& ResourceRuns::RunItems() {
    static const QStringList items = {QStringLiteral("Refresh/Create Daily/Dalvo Update"),
                                      QStringLiteral("Refresh Only"), QStringLiteral("Create Daily"),
                                      QStringLiteral("Dalvo Update Only")};
    return items;
}

QString ResourceRuns::CountMessage(qint32 personnel, qint32 equipment, qint32 flowdown) {
    return QStringLiteral("Dalvo Intergration Complete!\r\n\r\nDaily Personnel Records Updated: %1\r\n"
                          "Daily Equipment Records Updated: %2\r\nDaily Flowdown Records Updated: %3")
        .arg(personnel)
        .arg(equipment)
        .arg(flowdown);
}

QString ResourceRuns::RerateStatement() {
    // The HC3 contract hourly rate of area 1 goes to every daily row of each HC2 crew whose
    // persons with a fed code are at least half AD. No such rate, or one without a cost: the
    // rows keep theirs.
    return QStringLiteral(
        "UPDATE daily SET unitcost = rate.unitcost "
        "FROM (SELECT R.unitcost FROM l_rates R "
        "JOIN l_ratetype RT ON RT.ratetypeid = R.ratetypeid "
        "JOIN l_rategroup RG ON RG.rategroupid = R.rategroupid "
        "WHERE R.kindcode = 'HC3' AND RT.ratetypecode = 'HR' AND RG.rategroupcode = 'CONT' AND R.areaid = 1 "
        "ORDER BY R.ratesid LIMIT 1) rate "
        "WHERE rate.unitcost IS NOT NULL AND daily.resourceid IN ("
        "SELECT P.resourceid FROM persons P JOIN resources R ON R.resourceid = P.resourceid "
        // rtrim turns the case-blind code into plain text: compare its capitals.
        "WHERE upper(rtrim(R.kindcode)) = 'HC2' GROUP BY P.resourceid "
        "HAVING count(P.fedcode) > 0 AND 100.0 * count(*) FILTER (WHERE upper(rtrim(P.fedcode)) = 'AD') "
        "/ count(P.fedcode) >= 50.0)");
}

corvane::Functions& ResourceRuns::functions() {
    if (!m_functions) m_functions = std::make_unique<corvane::Functions>();
    return *m_functions;
}

void ResourceRuns::report() {
    // The run ends here: nothing waits any more.
    if (m_waitShown) functions().HideMessageBox();
    m_waitShown = false;
    ShowAppError(m_error);
    forms::setHourglass(false);
}

bool ResourceRuns::procedure(const QString& name, const QVariantList& inputs) {
    m_error = {};
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) {
        m_error = runError();
        return false;
    }
    ado::Command command;
    command.SetActiveConnection(c);
    command.SetCommandType(ado::CommandType::StoredProc);
    command.SetCommandText(name);
    static const char* const names[] = {"pResourceid", "pAreaId"};
    for (int i = 0; i < inputs.size() && i < 2; ++i)
        command.Parameters().Append(command.CreateParameter(QLatin1String(names[i]), ado::DataType::Integer,
                                                            ado::ParameterDirection::Input, 0, inputs[i]));
    c->Errors().Clear();
    if (!command.Execute()) {
        m_error = runError();
        return false;
    }
    return true;
}

bool ResourceRuns::createDaily(qint32 resourceId) {
    return procedure(QStringLiteral("usp_createDaily"), {resourceId, CurrentRateAreaId});
}

void ResourceRuns::RerateHC2Crews() {
    // As the run expects: a failed re-rate does not stop it.
    ExecuteSQL(RerateStatement());
}

bool ResourceRuns::dailySteps() {
    RerateHC2Crews();
    if (!procedure(QStringLiteral("usp_createdivision")) ||
        !procedure(QStringLiteral("usp_defaultaccounting")) || !createDaily(-1)) {
        report();
        return false;
    }
    return true;
}

bool ResourceRuns::TransferDalvoPostings(qint32& personnel, qint32& equipment, qint32& flowdown) {
    if (Settings().GetString(QStringLiteral("SETTINGS"), QStringLiteral("Dalvo")).toUpper() ==
        QLatin1String("OLD"))
        return true;
    m_error = {};
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) {
        m_error = runError();
        report();
        return false;
    }
    ado::Command command;
    command.SetActiveConnection(c);
    command.SetCommandType(ado::CommandType::StoredProc);
    command.SetCommandText(QStringLiteral("usp_DalvotoDaily"));
    auto& p = command.Parameters();
    p.Append(command.CreateParameter(QStringLiteral("pResourceId"), ado::DataType::Integer,
                                     ado::ParameterDirection::Input));
    p.Append(command.CreateParameter(QStringLiteral("pActivityDate"), ado::DataType::VarChar,
                                     ado::ParameterDirection::Input, 10, QStringLiteral("01/01/2003")));
    for (const char* out : {"pPersonnel", "pContractor", "pFlowDown"})
        p.Append(command.CreateParameter(QLatin1String(out), ado::DataType::Integer,
                                         ado::ParameterDirection::Output));
    c->Errors().Clear();
    if (!command.Execute()) {
        m_error = runError();
        report();
        return false;
    }
    personnel = p.value(2).toInt();
    equipment = p.value(3).toInt();
    flowdown = p.value(4).toInt();
    return true;
}

void ResourceRuns::transferAndRefresh() {
    m_personnel = m_equipment = m_flowdown = 0;
    const bool moved = TransferDalvoPostings(m_personnel, m_equipment, m_flowdown);
    if (m_view) {
        m_view->ClearDisplayDaily();
        m_view->RefreshDisplay();
    }
    forms::setHourglass(false);
    // After a failed transfer its error box has been shown: no "Complete!" after it.
    if (!moved) return;
    // The counts are the run's last word; the wait box would stand over them.
    if (m_waitShown) functions().HideMessageBox();
    m_waitShown = false;
    forms::msgBox(CountMessage(m_personnel, m_equipment, m_flowdown), forms::Buttons::OK,
                  forms::Icon::Information, QStringLiteral("Dalvo Integration"));
}

void ResourceRuns::DailyOnly() {
    forms::setHourglass(true);
    if (!dailySteps()) return;
    if (m_view) m_view->RefreshDisplay();
    forms::setHourglass(false);
}

void ResourceRuns::RefreshUpdateTables() {
    forms::setHourglass(true);
    if (!dailySteps()) return;
    transferAndRefresh();
}

void ResourceRuns::DalvoOnly() {
    forms::setHourglass(true);
    transferAndRefresh();
}

void ResourceRuns::RefreshOnly() {
    forms::setHourglass(true);
    if (m_view) {
        m_view->ClearDisplayDaily();
        m_view->RefreshDisplay();
    }
    forms::setHourglass(false);
}

void ResourceRuns::TimedRefresh() {
    TimedStep step;
    RefreshOnly();
    step.done();
}

void ResourceRuns::Run(const QString& item) {
    functions().ShowMessageBox(kWaitText);
    m_waitShown = true;
    forms::doEvents();
    switch (RunItems().indexOf(item)) {
    case 0:
        RefreshUpdateTables();
        break;
    case 1:
        RefreshOnly();
        break;
    case 2:
        DailyOnly();
        break;
    case 3:
        DalvoOnly();
        break;
    default:
        break;
    }
    if (m_waitShown) functions().HideMessageBox();
    m_waitShown = false;
}

bool ResourceRuns::RebuildDailyAfterDate(qint32 resourceId, const QString& dailyDate) {
    m_error = {};
    const std::optional<QDate> day = ReadDate(dailyDate);
    if (!day) {
        m_error = {13, QStringLiteral("Type mismatch"), QStringLiteral("RebuildDailyAfterDate")};
        report();
        return false;
    }
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) {
        m_error = runError();
        report();
        return false;
    }
    // Without the build the later days would stay missing: both or neither.
    ado::Transaction t(c);
    if (!t.ok()) {
        m_error = runError();
        report();
        return false;
    }
    c->Errors().Clear();
    long deleted = 0;
    if (!c->Execute(QStringLiteral("DELETE FROM daily WHERE resourceid = ? AND dailydate > ?"),
                    {resourceId, *day}, &deleted) ||
        !createDaily(resourceId) || !t.commit()) {
        if (m_error.number == 0 && m_error.description.isEmpty()) m_error = runError();
        t.rollback();
        report();
        return false;
    }
    return true;
}

void ResourceRuns::CreateDailyForCurrentResource() {
    const double value = m_view ? vb::Val(m_view->CurrentResourceIdText()) : 0;
    if (!createDaily(static_cast<qint32>(std::nearbyint(value)))) {
        report();
        return;
    }
    if (m_view) m_view->DisplayDaily();
    forms::setHourglass(false);
}

bool ResourceRuns::CreateDailyForResource(qint32 resourceId) {
    return createDaily(resourceId);
}

} // namespace fennic
