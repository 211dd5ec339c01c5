#include "platform/vb/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, TextToBytesAndBack) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {{QStringLiteral("SMITH, JOE"), "SMITH, JOE"},
                 {QStringLiteral("caf\u00E9 \u20AC5 \u2019"), QByteArray("caf\xE9 \x80"
                                                                         "5 \x92")},
                 {QStringLiteral("\u4E00x"), "?x"}};
    for (const auto& c : cases)
        EXPECT_EQ(vb::toWindows1252(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(vb::fromWindows1252(QByteArray("caf\xE9 \x80"
                                             "5 \x92")),
              QStringLiteral("caf\u00E9 \u20AC5 \u2019"));
    // Bytes the code page leaves unassigned keep their value, and go back as that byte only
    // when asked to.
    const QByteArray unassigned("\x81\x8D\x8F\x90\x9D");
    const QString read = vb::fromWindows1252(unassigned);
    EXPECT_EQ(read, QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D));
    EXPECT_EQ(vb::toWindows1252(read, vb::Unassigned::Keep), unassigned);
    EXPECT_EQ(vb::toWindows1252(read), "?????");
    // A control character whose byte the code page assigns is no byte of its own.
    EXPECT_EQ(vb::toWindows1252(QString(QChar(0x80)), vb::Unassigned::Keep), "?");
}

} // namespace
