#include "corvane/redcard.h"

#include <algorithm>
#include <functional>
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
    QStringList names; // position 4 of each type "2" record handed out, in order
    QString gathered;  // what waits after the last chunk
};

class RedCardChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(RedCardChunks, GathersEachRecordToItsTerminator) {
    corvane::RedCardReader reader;
    QStringList names;
    for (const QByteArray& chunk : GetParam().chunks)
        for (const QString& text : reader.add(QString::fromLatin1(chunk)))
            if (const auto r = corvane::RedCardRecord::parse(text)) names << r->position(4);
    EXPECT_EQ(names, GetParam().names);
    EXPECT_EQ(reader.gathered(), GetParam().gathered);
}

const QByteArray full = record({{4, "DOE, JANE"}});
const QByteArray second = record({{4, "ROE, RICK"}});

INSTANTIATE_TEST_SUITE_P(
    Cases, RedCardChunks,
    ::testing::Values(
        ChunkCase{"OneChunk", {full}, {"DOE, JANE"}, ""},
        ChunkCase{"ThreeChunks", {full.left(10), full.mid(10, 50), full.mid(60)}, {"DOE, JANE"}, ""},
        ChunkCase{"NoiseInFront", {"\r\n@@garbage" + full}, {"DOE, JANE"}, ""},
        ChunkCase{"ControlCharactersInside", {full.left(20) + "\x01\r\n" + full.mid(20)}, {"DOE, JANE"}, ""},
        // Two labels scanned in quick succession may come in one chunk, or split anywhere.
        ChunkCase{"TwoRecordsInOneChunk", {full + second}, {"DOE, JANE", "ROE, RICK"}, ""},
        ChunkCase{"TextAfterTheLastEndIsDropped", {full + "\\2\\next"}, {"DOE, JANE"}, ""},
        ChunkCase{
            "TheNextChunkStartsAfresh", {full + "\\2\\AFTER\\", second}, {"DOE, JANE", "ROE, RICK"}, ""},
        ChunkCase{"TypeOne", {"\\1\\a\\b\\c\\~"}, {}, ""},
        ChunkCase{"NoTerminatorYet", {full.chopped(1)}, {}, QString::fromLatin1(full.chopped(1))},
        ChunkCase{"TildeWithoutRecord", {"noise~"}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RedCardReader, LongTextWithoutTerminatorIsDropped) {
    corvane::RedCardReader reader;
    EXPECT_TRUE(reader.add(QString(5 * 1024, 'x')).isEmpty());
    EXPECT_TRUE(reader.gathered().isEmpty());
    // The next record is read whole, not appended to the noise.
    const QStringList texts = reader.add(QString::fromLatin1(full));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(corvane::RedCardRecord::parse(texts[0])->position(4), "DOE, JANE");

    // Chunks that add up past the bound are dropped alike.
    for (int i = 0; i < 5; ++i)
        reader.add(QString(1000, 'y'));
    EXPECT_LE(reader.gathered().size(), corvane::RedCardReader::MaxGathered);
}

TEST(RedCardReader, ARecordIsNeverHandledWhileAnotherIs) {
    // The handler of the first record shows a box; while it is open two more arrive.
    corvane::RedCardReader reader;
    QStringList handled;
    int depth = 0, deepest = 0;
    const QByteArray third = record({{4, "POE, PAT"}});
    std::function<void(const QString&)> handle = [&](const QString& text) {
        deepest = std::max(deepest, ++depth);
        handled << corvane::RedCardRecord::parse(text)->position(4);
        if (handled.size() == 1) {
            reader.feed(QString::fromLatin1(second.left(40)), handle);
            reader.feed(QString::fromLatin1(second.mid(40)), handle);
        }
        --depth;
    };
    // What waited in the device while the first was handled is read after it.
    bool read = false;
    reader.feed(QString::fromLatin1(full), handle, [&] {
        if (read) return QString();
        read = true;
        return QString::fromLatin1(third);
    });
    EXPECT_EQ(handled, (QStringList{"DOE, JANE", "ROE, RICK", "POE, PAT"}));
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(reader.gathered().isEmpty());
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
