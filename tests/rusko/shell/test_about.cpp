// The about box's version lines and the version rule of the connection.

#include "platform/vb/error.h"
#include "rusko/shell/about.h"
#include "rusko/shell/connect.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rusko;

TEST(AboutTest, ProgramVersionPadsMinorAndRevision) {
    EXPECT_EQ(ProgramVersionText("5.1.0"), "5.01.00");
    EXPECT_EQ(ProgramVersionText("6.12.3"), "6.12.03");
    EXPECT_EQ(
        AboutVersionText("5.1.0", "5.01.00", "Unknown"),
        "Rusko Version 5.01.00\r\n\r\nCorvane Database Version 5.01.00\r\n\r\nCorvane Build Version Unknown");
}

TEST(AboutTest, BuildVersionFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("corvane_version");
    struct Case {
        const char* content; // null: no file
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, "Unknown"},
        {"", "Unknown"},
        {"\n", "Unknown"},
        {"2005.3 build 41\n", "2005.3 build 41"},
        {"2005.3 build 41\nMarch 2005\n", "2005.3 build 41\r\nMarch 2005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(none)");
        QFile::remove(path);
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        EXPECT_EQ(BuildVersion(path), QLatin1String(c.shown));
    }
}

TEST(VersionRuleTest, PriorVersionsAndUnreadableTexts) {
    struct Case {
        const char* version;
        int prior; // 1 refused, 0 accepted, -1 cannot be read
    };
    const Case cases[] = {
        {"5.00.06", 0}, {"5.00.99", 0}, {"5.01", 0}, {"5.01.00", 0}, {"6.00.00", 0},
        {"6.00.05", 0}, {"5.00.05", 1}, {"5.00", 1}, {"4.26", 1},    {"4.99.99", 1},
        {"5.0.6.9", 0}, {"5", -1},      {"", -1},    {"5.x.1", -1},  {"5.40000", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        if (c.prior < 0) {
            EXPECT_THROW(IsPriorDbVersion(QLatin1String(c.version)), vb::Error);
        } else {
            EXPECT_EQ(IsPriorDbVersion(QLatin1String(c.version)), c.prior == 1);
        }
    }
}
