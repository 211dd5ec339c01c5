/*
 * Feeds small instruction texts to loadInstructions and checks the model it builds, its return
 * value and the lines it reports. load() puts each text through a real temporary file and hands
 * back all three results together. The tables of cases pin down the line syntax, what a repeated
 * name does, and which errors stop the reading and which let it go on.
 */
#include "lurrawizard/model.h"
#include "lurrawizard/progress.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lurra;

namespace {

// Holds copies of what a load produced, so a test can look at them after load() has removed its
// temporary folder and progress object.
struct Loaded {
    Model model;
    bool ok = false;
    QStringList lines;
};

Loaded load(const QByteArray& text) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Lurra_4x.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    // Closed before the load, so that the buffered text is on disk when loadInstructions opens the
    // path by name.
    f.close();
    MemoryProgress p;
    // Set before the load because tests below look for detail lines such as "- Adding parent
    // table/key object: ..." in the check list.
    p.details[0] = true;
    Context c;
    c.progress = &p;
    Loaded l;
    l.ok = loadInstructions(path, l.model, c);
    l.lines = p.lines(ListKind::Check);
    return l;
}

// Keeps order, spelling and empty names, so the comparison shows exactly what the parser stored.
QStringList fields(const QList<CodeField>& f) {
    QStringList out;
    for (const CodeField& c : f)
        out << c.fieldName;
    return out;
}

} // namespace

TEST(Instructions, ParentKeysTakeTheirForms) {
    const struct {
        const char* line;
        const char* table;
        const char* key;
        bool autoIncrement;
    } cases[] = {
        {"ParentTable=T.AUTOINCREMENT=K", "T", "K", true},
        {"parenttable=t.autoincrement=k", "t", "k", true},
        {"ParentTable=T.K1+K2", "T", "K1+K2", false},
        {"ParentTable=T.", "T", "", false},
        {"ParentTable=T", "T", "<NONE>", false},
        {"ParentTable: Resources . ResourceID ", "Resources", "ResourceID", false},
    };
    // Keywords match in any case while names keep their spelling. A trailing dot gives an empty
    // key, no dot gives "<NONE>", K1+K2 stays one string, and a colon or spaces around the parts
    // are accepted too.
    for (const auto& c : cases) {
        const Loaded l = load(QByteArray(c.line) + "\r\n");
        ASSERT_TRUE(l.ok) << c.line;
        ASSERT_EQ(l.model.tables.size(), 1) << c.line;
        EXPECT_EQ(l.model.tables[0].tableName(), QString::fromLatin1(c.table)) << c.line;
        EXPECT_EQ(l.model.tables[0].primaryKey(), QString::fromLatin1(c.key)) << c.line;
        EXPECT_EQ(l.model.tables[0].autoIncrement(), c.autoIncrement) << c.line;
    }
}

TEST(Instructions, CodeFieldLists) {
    const struct {
        const char* line;
        QStringList fields;
        bool ok;
    } cases[] = {
        {"LUTable=L.C1 + C2", {"C1", "C2"}, true},
        {"LUTable=L.C1++C2", {"C1", ""}, true},
        {"LUTable=L", {"<NONE>"}, true},
        {"LUTable=L.C1+c1", {"C1"}, false},
    };
    // In C1++C2 the empty name is stored and ends the list, so C2 is not read. C1+c1 counts as a
    // repeat because case is ignored.
    for (const auto& c : cases) {
        const Loaded l = load(QByteArray(c.line) + "\n");
        EXPECT_EQ(l.ok, c.ok) << c.line;
        // Holds for the failing case as well: the lookup table stays in the model with the fields
        // read before the repeated one.
        ASSERT_EQ(l.model.lookUps.size(), 1) << c.line;
        EXPECT_EQ(fields(l.model.lookUps[0].codeFields), c.fields) << c.line;
        if (!c.ok) {
            EXPECT_TRUE(l.lines.last().startsWith("Error, adding Lookup table/key: L.c1"))
                << l.lines.last().toStdString();
        }
    }
}

TEST(Instructions, AWholeFile) {
    const Loaded l = load("; comment\r\n"
                          "\r\n"
                          "Version=5.01\r\n"
                          "[CoreTables]\r\n"
                          "ParentTable=Incidents.IncidentID\r\n"
                          "ChildTable=Resources.IncidentID\r\n"
                          " ChildTable=Ignored.Col\r\n"
                          "ParentTable=Quals\r\n"
                          "[LookUpTables]\r\n"
                          "LUTable=L_Kind.KindCode\r\n"
                          "RefTable=Resources.KindCode\r\n"
                          "RefTable=Quals.KindCode\r\n"
                          "LUTable=L_Kind.KindCode\r\n"
                          "VERSION 4.13\r\n"
                          "[incidentdelete]\r\n"
                          "ParentTable=After.End\r\n");
    ASSERT_TRUE(l.ok) << l.lines.join("\n").toStdString();
    // The later VERSION line replaces 5.01 and shows that a space separates as well as an equals
    // sign.
    EXPECT_EQ(l.model.mergeVersion, QStringLiteral("4.13"));
    // Incidents and Quals only: the parent after [incidentdelete] is not read, as that section
    // ends the load.
    ASSERT_EQ(l.model.tables.size(), 2);
    // The ChildTable line with a leading space is skipped, so Resources is the one child.
    EXPECT_EQ(l.model.tables[0].children.size(), 1);
    EXPECT_EQ(l.model.tables[0].children[0].tableName, QStringLiteral("Resources"));
    EXPECT_EQ(l.model.tables[0].children[0].foreignKey, QStringLiteral("IncidentID"));
    EXPECT_EQ(l.model.tables[1].primaryKey(), QStringLiteral("<NONE>"));
    ASSERT_EQ(l.model.lookUps.size(), 2);
    // References go to the latest lookup table. The first L_Kind has two; the second entry of the
    // same name is allowed and starts with none.
    EXPECT_EQ(l.model.lookUps[0].refTables.size(), 2);
    EXPECT_EQ(l.model.lookUps[1].refTables.size(), 0);
    EXPECT_EQ(l.lines.first(), QStringLiteral("Loading processing instructions..."));
    EXPECT_TRUE(l.lines.contains("- Adding parent table/key object: Incidents.IncidentID"));
}

TEST(Instructions, Failures) {
    const struct {
        const char* text;
        int tables;
        const char* lastLine;
    } cases[] = {
        // The second name of one table fails; reading goes on.
        {"ParentTable=Resources.ResourceID\nParentTable=RESOURCES.ResourceID\nParentTable=Persons.PersonID\n",
         2, "- Adding parent table/key object: Persons.PersonID"},
        // A child after a lookup table that is no parent stops reading.
        {"LUTable=L.C\nChildTable=X.Y\nParentTable=After.Key\n", 0,
         "Error, adding child table/key: X.Y no parent table before it"},
        {"ChildTable=X.Y\n", 0, "Error, adding child table/key: X.Y no parent table before it"},
        {"RefTable=R.C\n", 0, "Error, adding ref table/key: R. no lookup table before it"},
    };
    for (const auto& c : cases) {
        const Loaded l = load(c.text);
        // A repeated parent makes the load fail yet later lines are still read, hence 2 tables and
        // Persons as the last line. A child or reference without its owner ends the reading at
        // once, so its error is the last line.
        EXPECT_FALSE(l.ok) << c.text;
        EXPECT_EQ(l.model.tables.size(), c.tables) << c.text;
        EXPECT_EQ(l.lines.last(), QString::fromLatin1(c.lastLine)) << c.text;
    }
    MemoryProgress p;
    Context ctx;
    ctx.progress = &p;
    Model m;
    // A missing file is reported in the check list like a bad line, and the call returns false.
    EXPECT_FALSE(loadInstructions("/nonexistent/Lurra_4x.txt", m, ctx));
    EXPECT_EQ(p.lines(ListKind::Check).last(), QStringLiteral("Unable to find instructions"));
}

TEST(Instructions, CommentsOnlyGiveAnEmptyModel) {
    const Loaded l = load("; one\n;two\n\n");
    // A file without instructions counts as success, so a caller cannot take true to mean that
    // there are tables to merge.
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(l.model.tables.isEmpty());
    EXPECT_TRUE(l.model.mergeVersion.isEmpty());
}
