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
    // Bytes the code page leaves unassigned keep their value.
    EXPECT_EQ(vb::fromWindows1252(QByteArray("\x81")), QString(QChar(0x81)));
}

} // namespace
