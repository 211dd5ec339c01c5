// Deleting a projection and bringing its support rows in line with its day rows.

#include "fennic/daily/clsprojection.h"
#include "tests/fennic/frame/framedb.h"

#include <gtest/gtest.h>

namespace {

class Projections : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        // Projection 1 over 07/01..07/03 with kinds E and C; projection 2 has its own support rows.
        db.exec("insert into projectiongroup values (1, 1, '2024-07-01', 3, 'One'), (2, 1, '2024-07-01', 3, "
                "'Two');"
                "insert into projection values "
                "(1, 1, NULL, 'E', 2, 100, 8, 'H'), "
                "(2, 1, '2024-07-01', 'E', 2, 100, 8, 'D'), (3, 1, '2024-07-01', 'C', 1, 50, 20, 'D'), "
                "(4, 1, '2024-07-02', 'E', 1, 100, 4, 'D'), "
                "(5, 1, '2024-07-01', 'SPT', 0, 10, 0, 'S'), (6, 1, '2024-07-02', 'SPT', 0, 10, 0, 'S'), "
                "(7, 1, '2024-07-03', 'SPT', 0, 10, 0, 'S'), (8, 2, '2024-07-01', 'SPT', 0, 10, 0, 'S')");
    }
    QString support() {
        return scalar("select string_agg(projectionid || '=' || coalesce(people::text, 'null') || '/' || "
                      "coalesce(quantity::text, 'null'), ' ' order by projectionid) from projection "
                      "where projectiontype = 'S'");
    }
    fennic::clsProjection projection;
};

TEST_F(Projections, UpdateSupport) {
    struct Case {
        const char* what;
        const char* day;
        bool flow;
        const char* rows;
    };
    const Case cases[] = {
        {"the day alone", "07/02/2024", false, "5=0/0 6=4/4 7=0/0 8=0/0"},
        {"every later day gets the day's sum", "07/01/2024", true, "5=28/28 6=28/28 7=28/28 8=0/0"},
        {"a day without day rows", "07/03/2024", false, "5=28/28 6=28/28 7=null/null 8=0/0"},
    };
    for (const Case& c : cases) {
        projection.UpdateSupport(c.day, 1, c.flow);
        EXPECT_EQ(support(), c.rows) << c.what;
    }
}

TEST_F(Projections, DeleteTakesTheProjectionWithItsRowsOrNothing) {
    projection.Delete(1);
    EXPECT_EQ(scalar("select string_agg(projectionid::text, ' ') from projection"), "8");
    EXPECT_EQ(scalar("select string_agg(projectiongroupid::text, ' ') from projectiongroup"), "2");
    // Rows without a group, and a group without rows, go as well.
    db.exec("insert into projection values (9, 3, NULL, 'E', 1, 1, 1, 'H')");
    projection.Delete(3);
    projection.Delete(2);
    EXPECT_EQ(scalar("select count(*) from projection"), "0");
    EXPECT_EQ(scalar("select count(*) from projectiongroup"), "0");

    // When the group's row cannot go, its rows stay too.
    db.exec("insert into projectiongroup values (4, 1, '2024-07-01', 1, 'Four');"
            "insert into projection values (10, 4, NULL, 'E', 1, 1, 1, 'H');"
            "create function refuse() returns trigger language plpgsql as $$ begin raise exception 'kept'; "
            "end $$;"
            "create trigger keep before delete on projectiongroup for each row execute function refuse()");
    projection.Delete(4);
    EXPECT_EQ(scalar("select count(*) from projection where projectiongroupid = 4"), "1");
}

} // namespace
