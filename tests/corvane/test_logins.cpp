// The connection text the library answers: names from the picker or a settings file
// stay values and cannot add or change a setting of the text.
#include "corvane/logins.h"
#include "platform/ado/connectionstring.h"

#include <gtest/gtest.h>

TEST(ConnectionText, NamesComeBackAsTheyWereGiven) {
    struct Case {
        QString user, password, database, server;
    } const cases[] = {
        {"QELMS", "AB12CD34EF", "cx_fire_2024", "HOST\\CORVANE"},
        {"QELMS", "AB12CD34EF", "fire;user id=postgres", "(local)"},
        {"QELMS", "pw;data source=evil", "cx", "(local)"},
        {"QELMS", "AB12CD34EF", "cx", "evil;initial catalog=postgres"},
        {"QELMS", "a\"b'c=d", "say \"cheese\"", " padded "},
        {"QELMS", "'quoted'", "'x'", "\"y\""},
        {"QDALVAPP", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.password + " | " + c.database + " | " + c.server).toStdString());
        const ado::ConnectionString parsed(
            corvane::connectionText({c.user, c.password}, c.server, c.database));
        EXPECT_EQ(parsed.value({"user id"}), c.user);
        EXPECT_EQ(parsed.value({"pwd"}), c.password);
        EXPECT_EQ(parsed.value({"initial catalog"}), c.database);
        EXPECT_EQ(parsed.value({"data source"}), c.server);
        EXPECT_EQ(parsed.value({"provider"}), "SQLOLEDB");
        EXPECT_EQ(parsed.value({"connect timeout"}), "15");
        EXPECT_EQ(parsed.value({"persist security info"}), "False");
    }
}
