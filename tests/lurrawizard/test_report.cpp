#include "lurrawizard/report.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lurra;

namespace {

ProblemReport::Heading heading() {
    return {"/data/Fire01.mdf", "/data/Fire02.mdf", "/data/Merged.mdf", "5.01.00", QDate(2026, 7, 2)};
}

QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(ProblemReport, FontCodesAndTheFirstFooter) {
    QTemporaryDir dir;
    ProblemReport r;
    QString error;
    ASSERT_TRUE(r.open(dir.filePath("tmp_rpt.rtf"), 18, heading(), &error)) << error.toStdString();
    EXPECT_EQ(r.fontCode(), QStringLiteral("\\fs18"));
    EXPECT_EQ(r.smallFontCode(), QStringLiteral("\\fs16"));
    EXPECT_DOUBLE_EQ(r.depth(), 1.25);
    ASSERT_TRUE(r.close(&error));
    const QByteArray text = read(dir.filePath("tmp_rpt.rtf"));
    EXPECT_TRUE(text.contains("\\par \\fs18      \\fs16 Page: 1  Corvane Merge    \\fs18\\page \f"));
    EXPECT_EQ(text.count('\f'), 1);
}

TEST(ProblemReport, PageDepth) {
    QTemporaryDir dir;
    ProblemReport r;
    QString error;
    ASSERT_TRUE(r.open(dir.filePath("tmp_rpt.rtf"), 18, heading(), &error));
    for (int i = 0; i < 62; ++i)
        r.writeLine(QStringLiteral("line %1").arg(i));
    EXPECT_DOUBLE_EQ(r.depth(), 9.0);
    EXPECT_EQ(r.pageNumber(), 1);
    r.writeLine(QStringLiteral("line 62"));
    EXPECT_EQ(r.pageNumber(), 2);
    EXPECT_DOUBLE_EQ(r.depth(), 1.25);
    ASSERT_TRUE(r.close(&error));
    const QByteArray text = read(dir.filePath("tmp_rpt.rtf"));
    // The 63rd line stands on page 1, before its footer; page 2 holds only header, fill and footer.
    const qsizetype line62 = text.indexOf("line 62");
    const qsizetype footer1 = text.indexOf("Page: 1");
    EXPECT_LT(line62, footer1);
    const QByteArray page2 = text.mid(text.indexOf('\f') + 1);
    EXPECT_FALSE(page2.contains("line "));
    EXPECT_TRUE(page2.contains("Page: 2"));
    const QStringList pages = reportPages(text, r.prologue());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].startsWith(r.prologue()));
}

TEST(ProblemReport, GoldenShortReport) {
    QLocale::setDefault(QLocale::c());
    QTemporaryDir dir;
    ProblemReport r;
    QString error;
    ASSERT_TRUE(r.open(dir.filePath("tmp_rpt.rtf"), 18, heading(), &error));
    r.writeLine(QStringLiteral(" "));
    r.writeLine(ProblemReport::bold(
        QStringLiteral("Differences between standard records in Source and Destination look up tables")));
    r.writeLine(QStringLiteral("Table: ") + ProblemReport::boldValue(QStringLiteral("l_kind")) +
                QStringLiteral(", code field(s): ") + ProblemReport::boldValue(QStringLiteral("kindcode")) +
                QStringLiteral(", value = ") + ProblemReport::boldValue(QStringLiteral("{Caf\u00e9\\}")));
    ASSERT_TRUE(r.close(&error));
    const QString golden = testsupport::sourceDir() + "/tests/lurrawizard/golden/short_report.rtf";
    const QByteArray text = read(dir.filePath("tmp_rpt.rtf"));
    if (qEnvironmentVariableIsSet("LURRA_WRITE_GOLDEN")) {
        QFile g(golden);
        g.open(QIODevice::WriteOnly);
        g.write(text);
    }
    EXPECT_EQ(text, read(golden));
}

TEST(ProblemReport, PrintedPagesAndAnUnwritableFile) {
    QTemporaryDir dir;
    ProblemReport r;
    QString error;
    ASSERT_TRUE(r.open(dir.filePath("tmp_rpt.rtf"), 18, heading(), &error));
    for (int i = 0; i < 140; ++i)
        r.writeLine(QStringLiteral("row %1").arg(i));
    ASSERT_TRUE(r.close(&error));
    const QStringList pages = reportPages(read(dir.filePath("tmp_rpt.rtf")), r.prologue());
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].startsWith(r.prologue()), true) << i;
        EXPECT_TRUE(pages[i].endsWith("\\page \\par }")) << i;
    }
    EXPECT_FALSE(pages[2].contains("\\par }\\par"));

    ProblemReport blocked;
    EXPECT_FALSE(blocked.open("/nonexistent-folder/tmp_rpt.rtf", 18, heading(), &error));
    EXPECT_TRUE(error.contains("/nonexistent-folder/tmp_rpt.rtf"));
}
