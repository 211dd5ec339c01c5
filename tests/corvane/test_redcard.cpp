#include "corvane/redcard.h"

#include <gtest/gtest.h>

namespace {

// A type "2" record whose positions are "p1".."p62", with the given positions replaced.
QByteArray record(std::initializer_list<std::pair<int, const char*>> values = {}) {
    QList<QByteArray> positions;
    for (int n = 1; n <= 62; ++n)
        positions << "p" + QByteArray::number(n);
    for (const auto& [n, value] : values)
        positions[n - 1] = value;
    return "\\2\\" + positions.join('\\') + "\\~";
}

TEST(RedCardRecord, PositionsByNumber) {
    const auto r =
        corvane::RedCardRecord::parse(QString::fromLatin1(record({{4, "SMITH, JOHN"}, {62, ""}})).chopped(1));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 62);
    EXPECT_EQ(r->position(1), "p1");
    EXPECT_EQ(r->position(4), "SMITH, JOHN");
    EXPECT_EQ(r->position(19), "p19");
    EXPECT_EQ(r->position(62), "");
    EXPECT_EQ(r->position(0), "");
    EXPECT_EQ(r->position(63), "");
}

TEST(RedCardRecord, TextThatHoldsNoTypeTwoRecord) {
    for (const char* text : {"", "no separator", "\\2", "noise\\1\\a\\b\\", "\\\\a\\", "\\20\\a\\"})
        EXPECT_FALSE(corvane::RedCardRecord::parse(QString::fromLatin1(text))) << text;
}

TEST(RedCardRecord, ShortRecordLeavesTheLaterPositionsEmpty) {
    // The last piece has no separator after it, so it is not a value.
    const auto r = corvane::RedCardRecord::parse(QStringLiteral("junk\\2\\a\\b\\c"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 2);
    EXPECT_EQ(r->position(2), "b");
    EXPECT_EQ(r->position(3), "");
}

struct ChunkCase {
    const char* name;
    QList<QByteArray> chunks;
    bool ended;            // after the last chunk
    const char* position4; // null: no type "2" record came
};

class RedCardChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(RedCardChunks, GathersUntilTheTerminator) {
    corvane::RedCardReader reader;
    std::optional<corvane::RedCardRecord> got;
    for (const QByteArray& chunk : GetParam().chunks) {
        EXPECT_FALSE(got) << "a record came before the last chunk";
        got = reader.add(chunk);
    }
    EXPECT_EQ(reader.ended(), GetParam().ended);
    if (GetParam().position4) {
        ASSERT_TRUE(got);
        EXPECT_EQ(got->position(4), QLatin1String(GetParam().position4));
    } else {
        EXPECT_FALSE(got);
    }
    if (reader.ended()) {
        EXPECT_TRUE(reader.gathered().isEmpty());
    }
}

const QByteArray full = record({{4, "DOE, JANE"}});

INSTANTIATE_TEST_SUITE_P(
    Cases, RedCardChunks,
    ::testing::Values(ChunkCase{"OneChunk", {full}, true, "DOE, JANE"},
                      ChunkCase{
                          "ThreeChunks", {full.left(10), full.mid(10, 50), full.mid(60)}, true, "DOE, JANE"},
                      ChunkCase{"NoiseInFront", {"\r\n@@garbage" + full}, true, "DOE, JANE"},
                      ChunkCase{"TextAfterTheEnd", {full + "\\2\\next"}, true, "DOE, JANE"},
                      ChunkCase{"TypeOne", {"\\1\\a\\b\\c\\~"}, true, nullptr},
                      ChunkCase{"NoTerminatorYet", {full.chopped(1)}, false, nullptr},
                      ChunkCase{"TildeWithoutRecord", {"noise~"}, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RedCardReader, TextAfterTheTerminatorIsDropped) {
    corvane::RedCardReader reader;
    EXPECT_TRUE(reader.add(full + "\\2\\half"));
    // The half record that followed went with the first; its rest alone is no record.
    EXPECT_FALSE(reader.add("\\x\\~"));
}

TEST(RedCardReader, LongTextWithoutTerminatorIsDropped) {
    corvane::RedCardReader reader;
    EXPECT_FALSE(reader.add(QByteArray(5 * 1024, 'x')));
    EXPECT_TRUE(reader.gathered().isEmpty());
    // The next record is read whole, not appended to the noise.
    const auto r = reader.add(full);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->position(4), "DOE, JANE");

    // Chunks that add up past the bound are dropped alike.
    for (int i = 0; i < 5; ++i)
        reader.add(QByteArray(1000, 'y'));
    EXPECT_LE(reader.gathered().size(), corvane::RedCardReader::MaxGathered);
}

} // namespace

namespace {

// The writer's record read back: what a label carries is what a scan gives.
TEST(RedCardRecordWriter, WhatIsWrittenReadsBack) {
    QStringList positions;
    for (int n = 1; n <= 62; ++n)
        positions << QStringLiteral("v%1").arg(n);
    positions[18] = QStringLiteral("123456789");         // the first person's SSN
    positions[3] = QStringLiteral("O'NEIL\\SMITH, A~B"); // neither separator nor end survive
    positions[61] = QString();                           // a Null remark
    const QString text = corvane::RedCardRecord::write(positions);
    EXPECT_TRUE(text.startsWith("\\2\\v1\\v2\\v3\\O'NEIL/SMITH, A-B\\"));
    EXPECT_TRUE(text.endsWith("\\v61\\\\~"));
    const auto r = corvane::RedCardRecord::parse(text.left(text.indexOf('~')));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 62);
    EXPECT_EQ(r->position(19), "123456789");
    EXPECT_EQ(r->position(4), "O'NEIL/SMITH, A-B");
    EXPECT_EQ(r->position(62), "");
    // The Monarch printer's end; the reader needs only the "~".
    EXPECT_TRUE(corvane::RedCardRecord::write(positions, "\\~~13~10").endsWith("\\v61\\\\~~13~10"));
    // One position too many is told by the size.
    positions << QStringLiteral("extra");
    const QString longer = corvane::RedCardRecord::write(positions);
    EXPECT_EQ(corvane::RedCardRecord::parse(longer.left(longer.indexOf('~')))->size(), 63);
}

} // namespace
