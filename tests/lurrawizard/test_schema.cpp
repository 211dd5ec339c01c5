#include "lurrawizard/model.h"
#include "lurrawizard/progress.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace lurra;

namespace {

QStringList leftOut(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList out;
    static const QRegularExpression line(QStringLiteral("^; Left out: (\\S+) - \\S.*$"));
    for (const QByteArray& l : f.readAll().split('\n')) {
        const auto m = line.match(QString::fromLatin1(l).trimmed());
        if (m.hasMatch()) out << m.captured(1).toLower();
    }
    return out;
}

} // namespace

class InstructionFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(InstructionFiles, NameEveryTableOfTheSchemaWithColumnsThatExist) {
    testsupport::TestDatabase db;
    const QString path = testsupport::sourceDir() + "/lurrawizard/files/" + GetParam();
    MemoryProgress p;
    Context c;
    c.progress = &p;
    Model m;
    ASSERT_TRUE(loadInstructions(path, m, c)) << p.lines(ListKind::Check).join("\n").toStdString();
    EXPECT_EQ(m.mergeVersion, QStringLiteral("5.01.00"));
    ASSERT_TRUE(m.table("Incidents"));
    ASSERT_TRUE(m.table("Quals"));
    EXPECT_EQ(m.table("Quals")->tableName(), QStringLiteral("Quals"));

    auto type = [&](const QString& table, const QString& column) {
        return db.scalar(
            QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_schema = 'public' "
                           "AND table_name = '%1' AND column_name = '%2'")
                .arg(table.toLower(), column.toLower()));
    };
    auto integer = [](const QString& t) { return t == "integer" || t == "smallint"; };
    QStringList named = leftOut(path);
    for (const PTable& t : m.tables) {
        named << t.tableName().toLower();
        if (t.primaryKey() != "<NONE>") {
            for (const QString& k : t.primaryKey().split('+'))
                EXPECT_EQ(type(t.tableName(), k), "integer")
                    << QString(t.tableName() + "." + k).toStdString();
        }
        for (const Child& child : t.children) {
            named << child.tableName.toLower();
            EXPECT_TRUE(integer(type(child.tableName, child.foreignKey)))
                << QString(child.tableName + "." + child.foreignKey).toStdString();
        }
    }
    for (const LookUp& lu : m.lookUps) {
        named << lu.tableName.toLower();
        EXPECT_FALSE(type(lu.tableName, "standard").isEmpty()) << lu.tableName.toStdString();
        for (const CodeField& f : lu.codeFields)
            EXPECT_FALSE(type(lu.tableName, f.fieldName).isEmpty())
                << QString(lu.tableName + "." + f.fieldName).toStdString();
        for (const RefTable& r : lu.refTables) {
            named << r.tableName.toLower();
            EXPECT_EQ(type(r.tableName, r.codeFields.value(0).fieldName),
                      type(lu.tableName, lu.codeFields.value(0).fieldName))
                << r.tableName.toStdString();
        }
    }
    const QStringList tables = db.scalar("SELECT string_agg(table_name, ',') FROM information_schema.tables "
                                         "WHERE table_schema = 'public' AND "
                                         "table_type = 'BASE TABLE'")
                                   .split(',');
    for (const QString& t : tables)
        EXPECT_TRUE(named.contains(t)) << t.toStdString() << " is neither merged nor listed as left out";
}

INSTANTIATE_TEST_SUITE_P(BothFiles, InstructionFiles, ::testing::Values("Lurra_4x.txt", "Lurra_PRE4x.txt"));
