// The cost clerk of the soak: the daily build run now and then, day ranges locked and unlocked,
// and, once the others stopped, the run twice over that must change nothing.

#include "bench/soak/client.h"

#include "fennic/daily/clsdaily.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/resources/resourceruns.h"

#include <QDir>

namespace soak {

namespace {

class NoView : public fennic::ResourceRunsView {
public:
    void RefreshDisplay() override {}
    void ClearDisplayDaily() override {}
    void DisplayDaily() override {}
    QString CurrentResourceIdText() override { return {}; }
};

class CostClient : public Client {
public:
    using Client::Client;

    bool open() {
        fennic::Settings().SetFileName(QDir::currentPath() + QStringLiteral("/Fennic.INI"));
        QString database = a.database;
        QString server = a.server;
        Boxes boxes;
        if (!fennic::OpenDatabase(database, server)) return false;
        connected();
        return true;
    }

    // The Run button with the run box's first item; true when it ended with its count message.
    bool runOnce() {
        Boxes boxes;
        boxes.answer(forms::Answer::OK);
        fennic::ResourceRuns(&m_view).Run(fennic::ResourceRuns::RunItems().first());
        return boxes.said(QStringLiteral("Dalvo Intergration Complete!"));
    }

    QString checksum(const QDate& from, const QDate& to) {
        const std::vector<QVariantList> r = rows(
            QStringLiteral(
                "SELECT md5(string_agg(d::text, ',' ORDER BY dailyid)) FROM daily d WHERE dailydate >= ? "
                "AND dailydate <= ?"),
            {dayStart(from), dayStart(to)});
        return r.empty() ? QString() : r[0][0].toString();
    }

    int run() {
        if (!open()) return 2;
        // A range locked early and kept so, and one locked and unlocked in turn.
        const QDate keptFrom = a.firstDay, keptTo = a.firstDay.addDays(2);
        const QDate turnFrom = a.firstDay.addDays(5), turnTo = a.firstDay.addDays(7);
        bool keptLocked = false, turnLocked = false;
        while (running()) {
            act(QStringLiteral("cost-run"), [&] {
                Outcome out;
                if (!runOnce()) {
                    out.ok = '0';
                    out.cause = cause();
                }
                return out;
            });
            if (!keptLocked || pick(2) == 0) {
                const bool kept = !keptLocked;
                const QDate from = kept ? keptFrom : turnFrom, to = kept ? keptTo : turnTo;
                const bool lock = kept || !turnLocked;
                act(lock ? QStringLiteral("daily-lock") : QStringLiteral("daily-unlock"), [&] {
                    Outcome out;
                    fennic::clsDaily daily;
                    daily.DailyLock(from.toString(QStringLiteral("MM/dd/yyyy")),
                                    to.toString(QStringLiteral("MM/dd/yyyy")), lock);
                    if (daily.mclsError.number != 0) {
                        out.ok = '0';
                        out.cause = cause();
                        return out;
                    }
                    if (kept)
                        keptLocked = true;
                    else
                        turnLocked = lock;
                    if (lock)
                        write(QStringLiteral("locked from=%1 to=%2 kept=%3 sum=%4")
                                  .arg(isoDay(from), isoDay(to))
                                  .arg(kept ? 1 : 0)
                                  .arg(checksum(from, to)));
                    return out;
                });
            }
            // The cost unit's next look, a few seconds later.
            for (int i = 0; i < 20 && running(); ++i)
                QThread::msleep(100);
        }
        return 0;
    }

    // Once the clients stopped: Run, then Run again; the second changes no daily row.
    int runFinal() {
        if (!open()) return 2;
        if (!runOnce()) return 3;
        connection()->Execute(QStringLiteral("CREATE TEMP TABLE soak_daily AS SELECT * FROM daily"));
        const QString first = checksum(QDate(1900, 1, 1), QDate(2999, 1, 1));
        if (!runOnce()) return 3;
        const QString second = checksum(QDate(1900, 1, 1), QDate(2999, 1, 1));
        QStringList changed;
        for (const QVariantList& r : rows(QStringLiteral(
                 "SELECT dailyid FROM ((SELECT * FROM daily EXCEPT SELECT * FROM soak_daily) UNION ALL "
                 "(SELECT * FROM soak_daily EXCEPT SELECT * FROM daily)) x ORDER BY 1 LIMIT 20")))
            changed << r[0].toString();
        write(QStringLiteral("final first=%1 second=%2 changed=%3")
                  .arg(first, second, changed.join(QLatin1Char(','))));
        return 0;
    }

private:
    NoView m_view;
};

} // namespace

int RunCostClient(const Args& a) {
    return CostClient(a).run();
}

int RunCostFinal(const Args& a) {
    return CostClient(a).runFinal();
}

} // namespace soak
