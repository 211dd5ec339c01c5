/*
 * Builds the query and formula texts of a standard report from fixed tables and the window's
 * choices. ComposeStandardReport starts from the base query of the table row and adds text step by
 * step: conditions first, then the sort, then incidentid at the head of the order by clause. Each
 * step counts on what the ones before left at the end of the query, so their order must stand. The
 * same tables give the window its captions and tell it which panels to show.
 */
#include "tovan/reports/standardquery.h"

#include <QRegularExpression>

namespace tovan {

namespace {

const char* const kRequestNumberSortEntry =
    "LEFT(requestnumber,1) ASC, dbo.f_SortRequestNumber(requestnumber) ASC";

// Row order must match IncidentReport, whose values index this table. The four flags after the
// orientation are status, components, sort and subtotals. Conditions are appended as and clauses,
// so a row with the status or components flag needs a where of its own; the demob planning row has
// 1=1 for that.
const StandardReport kIncident[] = {
    {"Aircraft Report", "Aircraft Report", "inc_aircraft.rpt",
     "select * from q_basic_rpts where RequestCat = 'A'", 2, true, true, true, true},
    {"Crew Report", "Crew Report", "inc_crew.rpt", "select * from q_basic_rpts where RequestCat = 'C'", 2,
     true, true, true, true},
    {"Equipment Report", "Equipment Report", "inc_equipment.rpt",
     "select * from q_basic_rpts where RequestCat = 'E'", 2, true, true, true, true},
    {"Overhead Report", "Overhead Report", "inc_overhead.rpt",
     "select * from q_basic_rpts where RequestCat = 'O'", 2, true, true, true, true},
    {"209 Resource List", "209 Resource List", "209.rpt", "select * from q_209", 2, false, false, false,
     false},
    {"Checkout Form", "Checkout Form", "checkout.rpt",
     "select * from q_basic_rpts where (status = 'C' or status = 'P' or status = 'S')", 1, false, false, true,
     false},
    {"Demob Planning Report", "Demob Planning Report", "demob_plan.rpt",
     "select * from q_demob_plan where 1=1", 2, true, true, true, true},
    {"Mob/Demob Report", "Mobilization/Demobilization Report", "", "", 1, false, false, false, false},
    {"Qualifications Report", "Qualifications Report", "qualifications.rpt",
     "select * from q_quals order by kinddesc, name", 1, false, false, false, false},
    {"Section Report", "Section Report", "section.rpt",
     "select * from q_section where (parentid <= 0) order by description ", 2, false, false, true, false},
};

// Row order must match DispatchReport. The last two rows are disabled and have no file or query,
// so their buttons are drawn but cannot be chosen.
const StandardReport kDispatch[] = {
    {"Aircraft Report", "Aircraft Report", "dsp_aircraft.rpt",
     "select * from q_basic_rpts where RequestCat = 'A'", 2, true, false, true, true},
    {"Crew Report", "Crew Report", "dsp_crew.rpt", "select * from q_basic_rpts where RequestCat = 'C'", 2,
     true, false, true, true},
    {"Equipment Report", "Equipment Report", "dsp_equipment.rpt",
     "select * from q_basic_rpts where RequestCat = 'E'", 2, true, false, true, true},
    {"Overhead Report", "Overhead Report", "dsp_overhead.rpt",
     "select * from q_basic_rpts where RequestCat = 'O'", 2, true, false, true, true},
    {"Cumulative Report", "Cumulative Report", "cumulative.rpt", "select * from q_basic_rpts", 2, false,
     false, true, true},
    {"Daily Cost Estimates", "", "", "", 2, false, false, false, false, false},
    {"Resource Summary", "", "", "", 2, false, false, false, false, false},
};

const MobDemobChoice kMobDemob[] = {
    {"By Section", "mob_demob_by_section.rpt", "select * from q_mob_demob order by description, name "},
    {"By Resource Kind", "mob_demob_by_kind.rpt",
     "select * from q_mob_demob order by requestcat, kinddesc, name "},
    {"By Demobilization Date", "mob_demob_by_date.rpt",
     "select * from q_mob_demob order by DemobDate, name "},
};

// Conditions open with and, to follow a where already in the query; the last choice adds nothing.
const StatusChoice kStatus[] = {
    {"Checked-in, pending, staging", " and (status = 'C' or status = 'P' or status = 'S')"},
    {"Demobed, reassigned", " and (status = 'D' or status = 'R')"},
    {"Pending demob", " and (status = 'P')"},
    {"Not demobed", " and (status = 'C' or status = 'P' or status = 'F' or status = 'S')"},
    {"Filled", " and (status = 'F')"},
    {"Unfilled", " and (status = 'U')"},
    {"All resources", ""},
};

// Sort entries are pasted into SQL and formula texts unquoted, so an empty one or one with a
// space, quote or bracket is turned down.
bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

bool isKind(const QString& entry) {
    return entry == QLatin1String("Kind");
}

QString sortEntry(const QString& entry) {
    if (isKind(entry)) return QStringLiteral("KindDesc ");
    if (entry == QLatin1String("RequestNumber")) return QLatin1String(kRequestNumberSortEntry);
    return entry;
}

// Kind gives {q_basic_rpts.KindDesc}: the same renaming as in sortEntry, but the request number
// stays a plain field here.
QString fieldFormula(const QString& table, const QString& entry) {
    return QStringLiteral("{%1.%2}").arg(table, isKind(entry) ? QStringLiteral("KindDesc") : entry);
}

} // namespace

int ReportCount(ReportFamily family) {
    return family == ReportFamily::Incident ? int(std::size(kIncident)) : int(std::size(kDispatch));
}

// The index is not checked and must lie between 0 and ReportCount - 1 of the same family.
const StandardReport& ReportAt(ReportFamily family, int index) {
    return family == ReportFamily::Incident ? kIncident[index] : kDispatch[index];
}

const MobDemobChoice& MobDemobAt(int index) {
    return kMobDemob[index];
}

const StatusChoice& StatusAt(int index) {
    return kStatus[index];
}

bool ShowsComponentsBox(ReportFamily family, int index) {
    return family == ReportFamily::Incident &&
           (index <= IncOverhead || index == IncDemobPlan || index == IncSection);
}

ComposedReport ComposeStandardReport(const StandardChoices& c) {
    const StandardReport& r = ReportAt(c.family, c.report);
    const bool incident = c.family == ReportFamily::Incident;
    const bool mobDemob = incident && c.report == IncMobDemob;
    const bool demobPlan = incident && c.report == IncDemobPlan;
    ComposedReport out;
    out.title = QLatin1String(r.title);
    out.orientation = r.orientation;
    out.file = QLatin1String(mobDemob ? MobDemobAt(c.mobDemob).file : r.file);
    out.checkout = incident && c.report == IncCheckout;
    QString q = QLatin1String(mobDemob ? MobDemobAt(c.mobDemob).baseQuery : r.baseQuery);

    // A report without sorting ignores entries left in the list from an earlier choice, so they
    // cannot get it refused either.
    const QStringList sort = r.sort ? c.sort : QStringList();
    for (const QString& entry : sort)
        if (!plainName(entry)) {
            out.refused = true;
            return out;
        }
    // Those columns the demob planning view carries under other names than the report sorts by.
    if (demobPlan && !sort.isEmpty())
        for (const char* name : {"AgreementNum", "ContractorName", "SectionDesc"})
            if (sort.first().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                out.refused = true;
                return out;
            }

    if (r.status) q += QLatin1String(StatusAt(c.status).condition);
    if (r.components && !c.includeComponents) q += QStringLiteral(" and (parentid <= 0)");

    const QString n = QString::number(c.incidentId);
    const bool selector = !c.selectorText.trimmed().isEmpty();
    if (c.multInc == QLatin1String("separate") && c.incidentId > 0 && selector) {
        // These two base queries have no where clause, so the filter has to open one; the final
        // branch can append an and.
        if ((incident && c.report == Inc209) || (!incident && c.report == DspCumulative)) {
            q += QStringLiteral(" where incidentid = ") + n;
        } else if (mobDemob) {
            // The base query already ends in its order by, so a filter cannot follow it. The query
            // is rebuilt around the old sort terms: by section with incident 7 gives where
            // incidentid = 7 order by description, name.
            const QString base = QLatin1String(MobDemobAt(c.mobDemob).baseQuery);
            const QString orderBy = QStringLiteral("order by ");
            q = QStringLiteral("select * from q_mob_demob where incidentid = ") + n +
                QStringLiteral(" order by ") + base.mid(base.indexOf(orderBy) + orderBy.size());
        } else if (incident && c.report == IncQualifications) {
            q = QStringLiteral("select * from q_quals where incidentid = ") + n +
                QStringLiteral(" order by kinddesc, name");
        } else if (incident && c.report == IncSection) {
            q = QStringLiteral("select * from q_section where (parentid <= 0) and incidentid = ") + n +
                QStringLiteral(" order by description ");
        } else {
            q += QStringLiteral(" and incidentid = ") + n;
        }
    }

    if (!sort.isEmpty()) {
        // The section query already has an order by, so further sort terms join it with a comma.
        q += incident && c.report == IncSection ? QStringLiteral(",") : QStringLiteral(" order by ");
        QStringList entries;
        for (const QString& entry : sort)
            entries << sortEntry(entry);
        q += entries.join(QLatin1Char(','));
    }

    if (c.multInc == QLatin1String("one") || (c.multInc == QLatin1String("separate") && selector)) {
        // Comes after the sort so that it finds an order by added there. The 9 skips the eight
        // characters of order by and the space after it: order by KindDesc becomes order by
        // incidentid, KindDesc.
        const int p = q.toUpper().indexOf(QLatin1String("ORDER BY"));
        if (p < 0)
            q += QStringLiteral(" order by incidentid");
        else
            q = q.left(p + 9) + QStringLiteral("incidentid, ") + q.mid(p + 9);
    }
    out.query = q;

    const QString table = demobPlan ? QStringLiteral("demob_plan") : QStringLiteral("q_basic_rpts");
    if (demobPlan && !sort.isEmpty()) out.sortField = fieldFormula(table, sort.first());
    // With subtotals off the formula gets an empty text, with them on it gets the first sort
    // field, and without a sort field it stays unset, which leaves the template's own text.
    if (r.subtotals) {
        if (!c.subtotals)
            out.groupField = QString();
        else if (!sort.isEmpty())
            out.groupField = fieldFormula(table, sort.first());
    }
    return out;
}

} // namespace tovan
