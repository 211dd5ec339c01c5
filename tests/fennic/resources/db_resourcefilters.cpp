// The Resources window's filters and sort: the incident box, Not Released and the request
// category narrow the list with bound conditions, the Sort/Filter dialog gets the same
// conditions with their readable text, and the splitter keeps to its limits.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/sortfilter.h"
#include "fennic/resources/frmresource.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/twips.h"
#include "platform/vb/datetime.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/fennic/resources/resourcewindowdb.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the Resources window through its controls and checks which rows it lists. SetUp seeds six
// resources that differ in release date, status, request letter and kind, so that a filter picks
// out a known set. listed gives the ids the window shows, while selectedBy runs the window's sort
// state as a query of its own, so that list and dialog can be compared. The selected incident, the
// rate area and the saved splitter position live outside the window and outlast it.
class ResourceFilters : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        // Release dates are relative to the database's day: 102 yesterday, 103 later today, 104
        // tomorrow. 105 was released a week ago but has status P, 103 has no kind, and 106 has a
        // lower-case request letter.
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate) values (1, 'CA-1', '2024-06-01'), "
            "(2, 'OR-2', '2024-06-01');"
            // The only overhead kinds, one of them with a comma and a double quote in its code.
            "update l_kind set kindlike = 0;"
            "insert into l_kind (kindcode, kinddesc, kindlike) select 'ODS', 'Direct', kindluid from "
            "l_kindgrouprpt where kindrptgroup = 'KindLike' and groupcode = 'OD';"
            "insert into l_kind (kindcode, kinddesc, kindlike) select 'O,\"S', 'Odd', kindluid from "
            "l_kindgrouprpt where kindrptgroup = 'KindLike' and groupcode = 'OS';"
            "insert into resources (incidentid, resourceid, requestnumber, kindcode, releasedate, status) "
            "values "
            "(1, 101, 'E-1', 'ENG3', null, 'C'),"
            "(1, 102, 'C-7', 'ES1', current_date - 1, 'C'),"
            "(2, 103, 'A-2', null, current_date + time '15:00', 'C'),"
            "(2, 104, 'O-4', 'ODS', current_date + 1, 'C'),"
            "(1, 105, 'S-5', 'O,\"S', current_date - 7, 'P'),"
            "(2, 106, 'a-9', 'ENG1', null, 'C')");
    }
    static QString listed(const fennic::frmResource& w) { return resourcestest::listedIds(w); }
    // The rows the conditions handed to the Sort/Filter dialog select.
    QString selectedBy(fennic::frmResource& w) {
        // The clause holds placeholders and the values travel apart as parameters, so both must
        // come from the same state. An empty clause selects the whole table.
        const QString where = w.sortState().WhereClause();
        ado::RecordsetPtr rs = fennic::OpenRecordset("SELECT resourceid FROM resources" +
                                                         (where.isEmpty() ? QString() : " WHERE " + where) +
                                                         " ORDER BY resourceid",
                                                     w.sortState().WhereParameters());
        if (!rs) return "failed";
        QStringList ids;
        for (; !rs->Eof(); rs->MoveNext())
            ids << rs->Value(0).toString();
        return ids.join(' ');
    }
};

// Readable text and condition are separate: Not Released leaves DisplayWhereClause empty, yet
// selectedBy still finds the rows narrowed to 101 104 105 106. Each case sets all three controls,
// so nothing carries over from the one before.
TEST_F(ResourceFilters, IncidentReleaseAndCategoryNarrowTheListAsTheDialogSees) {
    fennic::frmResource w;
    ASSERT_EQ(w.cboIncident->itemText(0), "All Incidents");
    struct Case {
        int incident;
        bool notReleased;
        const char* category;
        const char* display;
        const char* rows;
    };
    // Resource 103 is missing under All Except O/H because its kind is NULL, and NULL NOT IN (...)
    // is not true in SQL. Aircraft finds a-9 as well, so the letter compares without regard to
    // case.
    const Case cases[] = {
        {1, false, "All Resources", "[Incident Id ] = 1", "101 102 105"},
        // Released today (even later today) counts as released; status P stays whatever its date.
        {0, true, "All Resources", "", "101 104 105 106"},
        {0, false, "Aircraft", "[Request Number] LIKE 'A%'", "103 106"},
        {0, false, "All Except O/H", "[Kind Code] NOT IN ('O,\"S','ODS')", "101 102 106"},
        {1, true, "Supplies", "[Incident Id ] = 1 AND [Request Number] LIKE 'S%'", "105"},
        {2, true, "All Except O/H", "[Incident Id ] = 2 AND [Kind Code] NOT IN ('O,\"S','ODS')", "106"},
        {0, false, "All Resources", "", "101 102 103 104 105 106"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.incident).arg(c.notReleased).arg(c.category).toStdString());
        w.cboIncident->setCurrentIndex(w.cboIncident->findData(c.incident));
        w.chkReleased->setChecked(c.notReleased);
        w.cboRequest->setCurrentIndex(w.cboRequest->findText(c.category));
        EXPECT_EQ(fennic::SelectedIncidentId, c.incident);
        EXPECT_EQ(w.sortState().DisplayWhereClause(), c.display);
        EXPECT_EQ(listed(w), c.rows);
        EXPECT_EQ(selectedBy(w), c.rows);
        // Five blanks mean six ids, the full list, and just then the filter text must be empty.
        EXPECT_EQ(w.filterText().isEmpty(), QString(c.rows).count(' ') == 5);
    }
}

// The names run against the ids, 101 being N99 and 105 N95, so sorting by name gives 105 102 101
// for incident 1.
TEST_F(ResourceFilters, SortFilterDialogStartsFromTheFiltersAndItsOkSortsTheList) {
    db.exec("update resources set name = 'N' || (200 - resourceid)");
    fennic::frmResource w;
    // OK on the dialog after a choice of sort column, from inside its modal loop.
    const auto okWithNameSort = [] {
        // The click on cmdSortFilter does not return until the dialog closes, so the answer is
        // queued first and runs in the dialog's own event loop.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<fennic::frmSortFilter*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            for (int r = 0; r < d->lstColumns->count(); ++r)
                if (d->lstColumns->item(r)->text() == "Name") d->lstColumns->setCurrentRow(r);
            d->cmdAsc->click();
            d->cmdOk->click();
        });
    };
    w.cboIncident->setCurrentIndex(w.cboIncident->findData(1));
    okWithNameSort();
    w.cmdSortFilter->click();
    EXPECT_EQ(w.sortText(), "ORDER BY Name ASC");
    QStringList ids;
    for (int r = 0; r < w.tdbGridResource->rowCount(); ++r)
        ids << w.tdbGridResource->cellText(r, 0);
    EXPECT_EQ(ids.join(' '), "105 102 101");

    // Back to all incidents: the dialog starts with no filter and OK lists everything.
    w.cboIncident->setCurrentIndex(w.cboIncident->findData(0));
    EXPECT_TRUE(w.sortState().WhereClause().isEmpty());
    okWithNameSort();
    w.cmdSortFilter->click();
    EXPECT_EQ(w.tdbGridResource->rowCount(), 6);
    EXPECT_EQ(w.tdbGridResource->cellText(0, 0), "106");
}

// Percent sign and underscore are plain characters here: as wildcards, 50% would also bring 102
// with '50 Crew' and A_ would bring 104 with 'ABC'. Letters match in either case, as "or" finds
// agency OR.
TEST_F(ResourceFilters, FilterBarKeepsRowsBeginningWithEachTextLiterally) {
    db.exec("update resources set name = case resourceid when 101 then '50% Crew' when 102 then '50 Crew' "
            "when 103 then 'A_B' when 104 then 'ABC' when 105 then 'O''Neil' else 'o''neil 2' end, "
            "agencycode = case when resourceid < 104 then 'OR' else 'WA' end");
    fennic::frmResource w;
    forms::Grid* g = w.tdbGridResource;
    const auto filter = [&](const QString& request, const QString& name, const QString& agency) {
        g->column(2)->setFilterText(request);
        g->column(4)->setFilterText(name);
        g->column(6)->setFilterText(agency);
        Q_EMIT g->filterChange();
        return listed(w);
    };
    EXPECT_EQ(filter("E", "", "or"), "101");
    EXPECT_EQ(filter("", "50%", ""), "101");
    EXPECT_EQ(filter("", "A_", ""), "103");
    EXPECT_EQ(filter("", "o'", ""), "105 106");
    EXPECT_EQ(filter("", "o'", "Wa"), "105 106");
    EXPECT_EQ(filter("", "%", ""), "");
    // Blanks alone ask for nothing.
    EXPECT_EQ(filter("  ", "", "   "), "101 102 103 104 105 106");

    // The search sees the rows shown.
    filter("", "", "WA");
    w.SearchResourceGrid("O'", 4);
    EXPECT_EQ(g->cellText(g->row(), 4), "O'Neil");
    // A_B belongs to 103, whose agency OR is filtered out, and ABC on 104 is no literal match, so
    // the search finds nothing and beeps.
    w.SearchResourceGrid("A_", 4);
    EXPECT_EQ(w.beeps(), 1);
}

// Seen from the held clock, the releases of 102 and 103 are two and three days ahead, so both
// count as not released. A query using the database's own date would drop them.
TEST_F(ResourceFilters, NotReleasedComparesWithTheProgramsToday) {
    // Three days back, yesterday's and today's releases lie ahead.
    vb::HeldClock clock(QDateTime(QDate::currentDate().addDays(-3), QTime(12, 0)));
    fennic::frmResource w;
    w.chkReleased->setChecked(true);
    EXPECT_EQ(listed(w), "101 102 103 104 105 106");
}

// Each overhead kind becomes one bound value, so the comma and the quote in O,"S need no escaping
// and cannot split the list.
TEST_F(ResourceFilters, AllExceptOverheadIsABoundNotInOverTheKinds) {
    fennic::frmResource w;
    w.cboRequest->setCurrentIndex(w.cboRequest->findText("All Except O/H"));
    const std::vector<fennic::FilterCondition> conditions = w.sortState().Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].field, "kindcode");
    EXPECT_EQ(conditions[0].op, "NOT IN");
    EXPECT_EQ(conditions[0].values, (QVariantList{"O,\"S", "ODS"}));
    EXPECT_EQ(w.sortState().WhereClause(), "kindcode NOT IN (?, ?)");
    // Kind codes compare without regard to case, as everywhere else.
    db.exec("update resources set kindcode = 'ods' where resourceid = 101");
    // Choosing the entry already shown would emit no change, so the box goes to another one and
    // back to have the list read again.
    w.cboRequest->setCurrentIndex(w.cboRequest->findText("All Resources"));
    w.cboRequest->setCurrentIndex(w.cboRequest->findText("All Except O/H"));
    EXPECT_EQ(listed(w), "102 106");
}

// A date matches by the start of its shown text, 07/02/2024, so 07/02 finds 101 and 7/2 finds
// nothing.
TEST_F(ResourceFilters, FilterBarComparesDatesAndNumbersAsTheGridShowsThem) {
    db.exec("update resources set checkindate = case resourceid when 101 then timestamp '2024-07-02' "
            "when 102 then timestamp '2024-12-25' end");
    fennic::frmResource w;
    forms::Grid* g = w.tdbGridResource;
    const auto filter = [&](int column, const QString& text) {
        for (int c = 0; c < g->columnCount(); ++c)
            g->column(c)->setFilterText(QString());
        g->column(column)->setFilterText(text);
        Q_EMIT g->filterChange();
        return listed(w);
    };
    ASSERT_EQ(g->column(10)->caption(), "Check In Date");
    EXPECT_EQ(filter(10, "07/02"), "101");
    EXPECT_EQ(filter(10, "12/25/2024"), "102");
    EXPECT_EQ(filter(10, "7/2"), ""); // not as the grid shows it
    EXPECT_EQ(filter(0, "105"), "105");
}

// With no overhead kinds the NOT IN list would be empty, which PostgreSQL rejects as a syntax
// error, so the condition is left out.
TEST_F(ResourceFilters, AllExceptOverheadWithoutOverheadKindsAddsNoCondition) {
    db.exec("update l_kind set kindlike = null");
    fennic::frmResource w;
    w.cboRequest->setCurrentIndex(w.cboRequest->findText("All Except O/H"));
    EXPECT_TRUE(w.filterText().isEmpty());
    EXPECT_EQ(w.tdbGridResource->rowCount(), 6);
}

// Shown names and fields go together by index, and the two may differ, as Description stands for
// remarks2.
TEST_F(ResourceFilters, SortColumnsNameTheShownFields) {
    fennic::frmResource w;
    fennic::clsSort& s = w.sortState();
    ASSERT_EQ(s.ListCount(), 13);
    EXPECT_EQ(s.Item(7), "Assign Date");
    EXPECT_EQ(s.DataItem(7), "assigndate");
    EXPECT_EQ(s.Item(9), "Description");
    EXPECT_EQ(s.DataItem(9), "remarks2");
    EXPECT_TRUE(s.DataType(0));
    EXPECT_TRUE(s.DataType(12));
    EXPECT_FALSE(s.DataType(1));
}

// Plain text order would put C-12 before C-2, so the letter and a sortable form of the number are
// separate keys: C-1.1, C-2, C-12.
TEST_F(ResourceFilters, HeaderClickSortsByTheColumnAndRequestNumbersByLetterThenNumber) {
    db.exec("update resources set requestnumber = case resourceid when 101 then 'C-12' when 102 then 'C-2' "
            "when 103 then 'A-1' when 104 then 'O-3' when 105 then 'C-1.1' else 'E-7' end");
    fennic::frmResource w;
    const auto order = [&w] {
        QStringList numbers;
        for (int r = 0; r < w.tdbGridResource->rowCount(); ++r)
            numbers << w.tdbGridResource->cellText(r, 2);
        return numbers.join(' ');
    };
    Q_EMIT w.tdbGridResource->headClick(2);
    EXPECT_EQ(order(), "A-1 C-1.1 C-2 C-12 E-7 O-3");
    EXPECT_EQ(w.sortText(), "ORDER BY LEFT(requestnumber,1) ASC, dbo.f_SortRequestNumber(requestnumber) ASC");
    // The "S/T" column has nothing to sort by.
    Q_EMIT w.tdbGridResource->headClick(13);
    EXPECT_EQ(order(), "A-1 C-1.1 C-2 C-12 E-7 O-3");
    Q_EMIT w.tdbGridResource->headClick(0);
    EXPECT_EQ(w.tdbGridResource->cellText(0, 0), "101");
    EXPECT_EQ(w.sortText(), "ORDER BY resourceid ASC");
}

// Until the user sorts, the list keeps to request-number order: a changed row stays in its place
// when the list is read again, whichever way.
TEST_F(ResourceFilters, WithoutASortTheListKeepsRequestNumberOrder) {
    fennic::frmResource w;
    const auto order = [&w] {
        QStringList numbers;
        for (int r = 0; r < w.tdbGridResource->rowCount(); ++r)
            numbers << w.tdbGridResource->cellText(r, 2);
        return numbers.join(' ');
    };
    const QString expected = "A-2 C-7 E-1 O-4 S-5 a-9";
    EXPECT_EQ(order(), expected);
    // PostgreSQL writes an updated row as a new version, often elsewhere in the table, so a list
    // read without ORDER BY could show 101 and 103 last.
    db.exec("update resources set name = 'CHANGED' where resourceid in (101, 103)");
    w.cboIncident->setCurrentIndex(0);
    w.chkReleased->click();
    w.chkReleased->click();
    EXPECT_EQ(order(), expected);
    w.RefreshDisplay();
    EXPECT_EQ(order(), expected);
}

// The inactive area Old is left out, so the box holds three entries. Choosing one sets the global
// CurrentRateAreaId, which outlives the window and is therefore put to 0 first.
TEST_F(ResourceFilters, RateAreaListsTheDefaultFirstAndChoosesIt) {
    db.exec("insert into l_ratearea (areaid, description, status) values (2, 'East', 'A'), (3, 'West', 'A'), "
            "(4, 'Old', 'I')");
    fennic::CurrentRateAreaId = 0;
    fennic::frmResource w;
    ASSERT_EQ(w.cboArea->count(), 3);
    EXPECT_EQ(w.cboArea->itemText(0), "Default");
    EXPECT_EQ(fennic::CurrentRateAreaId, 1);
    w.cboArea->setCurrentIndex(w.cboArea->findText("West"));
    EXPECT_EQ(fennic::CurrentRateAreaId, 3);

    // Without areas the box stays empty and the area chosen before stays.
    db.exec("update l_ratearea set status = 'I'");
    fennic::frmResource other;
    EXPECT_EQ(other.cboArea->count(), 0);
    EXPECT_EQ(fennic::CurrentRateAreaId, 3);
}

// A saved top under 750 and text that is no number both fall back to 750, while 3810 is used as it
// is.
TEST_F(ResourceFilters, SplitterStartsWhereItWasLeftAndKeepsToItsLimits) {
    // The case without a saved value has to come first, since the ones after it write the setting.
    const struct {
        const char* saved;
        int top;
    } starts[] = {{nullptr, 750}, {"500", 750}, {"abc", 750}, {"3810", 3810}};
    for (const auto& s : starts) {
        if (s.saved) Settings().WriteString("SPLIT", "RESOURCE", s.saved);
        fennic::frmResource w;
        EXPECT_EQ(w.fraSplit->y(), forms::twipsToPixelsY(s.top, &w)) << (s.saved ? s.saved : "none");
    }
    // With the tool strip 1110 high its top less 1010 is the lowest place.
    EXPECT_EQ(fennic::SplitterTop(749, 8000, 1110), std::nullopt);
    // Both limits are included: 8000 - 1010 = 6990 still passes and 6991 does not. Outside them
    // the answer is empty, not the nearest limit.
    EXPECT_EQ(fennic::SplitterTop(750, 8000, 1110), 750);
    EXPECT_EQ(fennic::SplitterTop(6990, 8000, 1110), 6990);
    EXPECT_EQ(fennic::SplitterTop(6991, 8000, 1110), std::nullopt);

    // The top is kept when the window closes.
    {
        fennic::frmResource w;
        w.fraSplit->move(0, forms::twipsToPixelsY(2000, &w));
        w.close();
    }
    const int kept = Settings().GetString("SPLIT", "RESOURCE").toInt();
    // The position passes through whole pixels, so the value read back may be off by up to one
    // pixel, 15 twips at 96 dpi.
    EXPECT_NEAR(kept, 2000, 15);
}

} // namespace
