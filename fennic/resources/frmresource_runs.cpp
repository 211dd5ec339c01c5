// The Resources window's runs: daily rows built by the database, the time postings brought in.
// The runs themselves live in ResourceRuns; the window gives them its grid and check box.

#include "fennic/resources/frmresource.h"
#include "fennic/resources/resourceruns.h"

#include "platform/forms/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace fennic {

namespace {

// Owned by the window as a child, so the window's own members stay as they are.
class ResourceWindowRuns : public QObject, public ResourceRunsView {
public:
    // Hands itself to the runs as their view. m_window is declared before runs and is therefore
    // set first, so the view already knows its window when the runs are built.
    explicit ResourceWindowRuns(frmResource* window)
        : QObject(window)
        , m_window(window)
        , runs(this) {
        // windowRunsOf finds this object by this name, so both places must use the same text.
        setObjectName(QStringLiteral("resourceRuns"));
    }
    void RefreshDisplay() override { m_window->RefreshDisplay(); }
    void ClearDisplayDaily() override { m_window->chkDisplay->setChecked(false); }
    void DisplayDaily() override { m_window->Display_Daily(); }
    // Gives an empty text when the grid has no resourceid column, so the runs must expect one.
    QString CurrentResourceIdText() override {
        const forms::GridColumn* id = m_window->tdbGridResource->column(QStringLiteral("resourceid"));
        return id ? id->text() : QString();
    }

private:
    frmResource* m_window;

public:
    ResourceRuns runs;
};

// Looks among the window's direct children and creates the object on first use, so later calls
// reach the same runs and their state. The reference stays valid as long as the window does,
// because the window owns the object.
ResourceRuns& windowRunsOf(frmResource* window) {
    auto* owned = dynamic_cast<ResourceWindowRuns*>(
        window->findChild<QObject*>(QStringLiteral("resourceRuns"), Qt::FindDirectChildrenOnly));
    if (!owned) owned = new ResourceWindowRuns(window);
    return owned->runs;
}

} // namespace

// The first call is made for its effect: it creates the runs object before a button can ask for
// it.
void frmResource::setupRuns() {
    windowRunsOf(this);
    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
}

void frmResource::RefreshUpdateTables() {
    windowRunsOf(this).RefreshUpdateTables();
}

void frmResource::RefreshOnly() {
    windowRunsOf(this).RefreshOnly();
}

void frmResource::DailyOnly() {
    windowRunsOf(this).DailyOnly();
}

void frmResource::DalvoOnly() {
    windowRunsOf(this).DalvoOnly();
}

void frmResource::RerateHC2Crews() {
    windowRunsOf(this).RerateHC2Crews();
}

bool frmResource::TransferDalvoPostings(qint32& personnel, qint32& equipment, qint32& flowdown) {
    return windowRunsOf(this).TransferDalvoPostings(personnel, equipment, flowdown);
}

void frmResource::RebuildDailyAfterDate(qint32 resourceId, const QString& dailyDate) {
    windowRunsOf(this).RebuildDailyAfterDate(resourceId, dailyDate);
}

void frmResource::CreateDailyForCurrentResource() {
    windowRunsOf(this).CreateDailyForCurrentResource();
}

// Failure is reported here, since this method returns nothing. One reference serves both calls, so
// the error shown comes from the run that failed.
void frmResource::CreateDailyForResource(qint32 resourceId) {
    ResourceRuns& runs = windowRunsOf(this);
    if (!runs.CreateDailyForResource(resourceId)) ShowAppError(runs.LastError());
}

// The choice is passed as the text shown in the box, so rewording an entry changes what Run
// receives.
void frmResource::cmdRun_Click() {
    windowRunsOf(this).Run(cboRefreshUpdate->currentText());
}

// Also called by DeleteCurrentResource, so a delete takes the same refresh as the button.
void frmResource::cmdRefresh_Click() {
    windowRunsOf(this).TimedRefresh();
}

} // namespace fennic
