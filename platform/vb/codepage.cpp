#include "platform/vb/codepage.h"

namespace vb {

namespace {

// The code page's characters at 0x80..0x9F; 0 where it has none.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char toByte(QChar c, Unassigned unassigned) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return static_cast<char>(0x80 + i);
    if (unassigned == Unassigned::Keep && u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0)
        return static_cast<char>(u);
    return '?';
}

} // namespace

QByteArray toWindows1252(const QString& text, Unassigned unassigned) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(toByte(c, unassigned));
    return out;
}

QString fromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] ? QChar(kHigh[u - 0x80]) : QChar(u));
    }
    return out;
}

} // namespace vb
