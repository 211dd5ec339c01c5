#pragma once
// The daily-cost runs of the Resources window: the HC2 re-rate, the division and accounting
// procedures, the daily build, the transfer of the time postings and the refresh, started from
// the run box, the main window's pop-up menu or after a saved row. All cost work is done by the
// database; this class runs the steps in order, reports a failed step in the application error
// box (wait box closed, normal pointer; the steps before it stay) and shows the count message.

#include "fennic/frame/bascommon.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace corvane {
class Functions;
}

namespace fennic {

// What the runs need of the window.
class ResourceRunsView {
public:
    virtual ~ResourceRunsView() = default;
    // Re-reads the resource grid with the window's filter and sort.
    virtual void RefreshDisplay() = 0;
    // Clears "Display Daily", which hides the daily sub-grids.
    virtual void ClearDisplayDaily() = 0;
    // Shows the current resource's sub-grid again when "Display Daily" is ticked.
    virtual void DisplayDaily() = 0;
    // The resourceid column's text of the resource grid's current row.
    virtual QString CurrentResourceIdText() = 0;
};

class ResourceRuns {
public:
    explicit ResourceRuns(ResourceRunsView* view);
    ~ResourceRuns();
    ResourceRuns(const ResourceRuns&) = delete;
    ResourceRuns& operator=(const ResourceRuns&) = delete;

    // The run box's items, in order; the first is chosen when the window opens.
    static const QStringList& RunItems();
    static QString CountMessage(qint32 personnel, qint32 equipment, qint32 flowdown);
    static const QString kWaitText;

    // The Run button: the operation of the item, inside the wait box.
    void Run(const QString& item);
    void RefreshUpdateTables();
    void DailyOnly();
    void DalvoOnly();
    void RefreshOnly();
    // The refresh timed into the status line (the hidden Refresh button).
    void TimedRefresh();
    void RerateHC2Crews();
    // The time postings into the daily rows, unless SETTINGS/Dalvo is "old"; False after the
    // error box when the transfer failed.
    bool TransferDalvoPostings(qint32& personnel, qint32& equipment, qint32& flowdown);
    // Replaces the resource's rows after the day: the delete and the build in one transaction,
    // rolled back with the error box when either fails.
    bool RebuildDailyAfterDate(qint32 resourceId, const QString& dailyDate);
    void CreateDailyForCurrentResource();
    // The build of one resource; on failure False and the error in LastError for the caller.
    bool CreateDailyForResource(qint32 resourceId);
    AppError LastError() const { return m_error; }

    // The counts of the last transfer.
    qint32 Personnel() const { return m_personnel; }
    qint32 Equipment() const { return m_equipment; }
    qint32 Flowdown() const { return m_flowdown; }

    // The re-rate batch as sent.
    static QString RerateStatement();

private:
    bool dailySteps();
    bool procedure(const QString& name, const QVariantList& inputs = {});
    bool createDaily(qint32 resourceId);
    void report();
    void transferAndRefresh();
    corvane::Functions& functions();

    ResourceRunsView* m_view;
    std::unique_ptr<corvane::Functions> m_functions;
    bool m_waitShown = false;
    AppError m_error;
    qint32 m_personnel = 0, m_equipment = 0, m_flowdown = 0;
};

} // namespace fennic
