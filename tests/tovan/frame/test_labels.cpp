// What a label carries, without a database: the record handed to the PDF417 routine byte for
// byte, the routine's symbol read back by a barcode reader, and the Monarch substitutions.

#include "corvane/redcard.h"
#include "platform/vb/error.h"
#include "tovan/frame/labels.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace tovan;

namespace {

qint32 intAt(const QByteArray& b, int at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}

float floatAt(const QByteArray& b, int at) {
    const quint32 bits = qFromLittleEndian<quint32>(b.constData() + at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(PdfSymbolRecordLayout, FieldsSitAtTheirOffsetsLittleEndian) {
    PdfSymbolRecord r = PdfSymbolRecord::standard();
    r.payload = QStringLiteral("\\2\\BEAR\\~");
    r.caption = QStringLiteral("7/4/2024  USFS  ORDEF");
    r.fontSize = PdfFontSize(8.5f);
    r.deviceContext = 0x01020304;
    r.x = 0.5f;
    r.y = 0.45f;
    const QByteArray b = r.bytes();
    ASSERT_EQ(b.size(), 3200);
    EXPECT_EQ(intAt(b, 0), 9);
    EXPECT_EQ(b.mid(4, 9), "\\2\\BEAR\\~");
    EXPECT_EQ(b.mid(13, 2712 - 9), QByteArray(2712 - 9, ' '));
    EXPECT_EQ(intAt(b, 2716), 21);
    EXPECT_EQ(b.mid(2720, 21), "7/4/2024  USFS  ORDEF");
    EXPECT_EQ(b.mid(2741, 79), QByteArray(79, ' '));
    const std::pair<int, qint32> params[] = {{2820, 30},       {2824, 0}, {2828, 70}, {2832, 0},  {2836, 0},
                                             {2840, 0},        {2844, 0}, {2848, 25}, {2852, 28}, {2856, 0},
                                             {2860, 0xFFFFFF}, {2900, 0}, {2904, 0},  {2908, 0},  {2912, 0},
                                             {2916, 0},        {2920, 3}, {3196, 0}};
    for (const auto& [at, value] : params)
        EXPECT_EQ(intAt(b, at), value) << at;
    EXPECT_EQ(b.mid(2864, 32), QByteArray("Arial") + QByteArray(1, '\0') + QByteArray(26, ' '));
    EXPECT_EQ(intAt(b, 2896), 8);
    EXPECT_EQ(b.mid(2924, 260), QByteArray(260, '\0'));
    EXPECT_EQ(b.mid(3184, 4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_FLOAT_EQ(floatAt(b, 3188), 0.5f);
    EXPECT_FLOAT_EQ(floatAt(b, 3192), 0.45f);
    PdfSymbolRecord back;
    ASSERT_TRUE(PdfSymbolRecord::fromBytes(b, &back));
    EXPECT_EQ(back.payload, r.payload);
    EXPECT_EQ(back.caption, r.caption);
    EXPECT_EQ(back.params, r.params);
    EXPECT_FALSE(PdfSymbolRecord::fromBytes(b.left(3199), &back));
}

TEST(PdfSymbolRecordLayout, FontSizeRoundsHalfToEven) {
    const std::pair<float, qint32> cases[] = {{8.5f, 8}, {9.5f, 10}, {9.4f, 9}, {10.6f, 11}, {0, 0}};
    for (const auto& [size, whole] : cases)
        EXPECT_EQ(PdfFontSize(size), whole) << size;
}

TEST(PdfSymbolRecordLayout, LongTextsAreCutToTheirFieldsAndSoAreTheirLengths) {
    PdfSymbolRecord r = PdfSymbolRecord::standard();
    r.payload = QString(2712, QLatin1Char('A'));
    r.caption = QString(100, QLatin1Char('C'));
    QByteArray b = r.bytes();
    EXPECT_EQ(b.mid(4, 2712), QByteArray(2712, 'A')); // exactly full: no blank after it
    r.payload = QString(3000, QLatin1Char('B'));
    r.caption = QString(150, QLatin1Char('D')) + QChar(0x20AC) + QChar(0x4E00);
    b = r.bytes();
    EXPECT_EQ(intAt(b, 0), 2712);
    EXPECT_EQ(b.mid(4, 2712), QByteArray(2712, 'B'));
    EXPECT_EQ(intAt(b, 2716), 100);
    EXPECT_EQ(b.mid(2720, 100), QByteArray(100, 'D'));
    // Windows-1252 text: the euro sign is 0x80, a character outside it "?".
    r.caption = QStringLiteral("\u20AC\u4E00\u00E9");
    b = r.bytes();
    EXPECT_EQ(b.mid(2720, 3), QByteArray("\x80?\xE9", 3));
}

TEST(PdfSymbolRecordLayout, ARecordLongerThanTheFieldIsRefused) {
    const struct {
        QString payload;
        bool fits;
    } cases[] = {
        {QString(2712, QLatin1Char('A')), true},
        {QString(2713, QLatin1Char('A')), false},
        {QString(2711, QLatin1Char('A')) + QChar(0x20AC), true},               // one byte in the code page
        {QString(2711, QLatin1Char('A')) + QChar(0x4E00) + QChar('~'), false}, // "?" counts too
    };
    for (const auto& c : cases) {
        bool raised = false;
        try {
            RequireLabelRecordFits(c.payload);
        } catch (const vb::Error& e) {
            raised = true;
            EXPECT_EQ(e.description(), QStringLiteral("The label's record is %1 bytes long; a label holds at "
                                                      "most 2712.")
                                           .arg(c.payload.size()));
        }
        EXPECT_EQ(raised, !c.fits) << c.payload.size();
    }
}

// The symbol drawn on a 600 dpi image, read back.
QByteArray drawAndRead(const QString& payload, qint32* result) {
    QImage image(2800, 1400, QImage::Format_Grayscale8);
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    image.fill(Qt::white);
    PdfSymbolRecord r = PdfSymbolRecord::standard();
    r.payload = payload;
    r.caption = QStringLiteral("7/4/2024  USFS  ORDEF");
    r.fontSize = 8;
    r.x = 0.25f;
    r.y = 0.25f;
    {
        QPainter painter(&image);
        DeviceContext context(&painter);
        r.deviceContext = context.handle();
        QByteArray bytes = r.bytes();
        *result = TalPdfCode(bytes);
    }
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(image.bytesPerLine()));
    const ZXing::Result read =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::PDF417));
    if (!read.isValid()) return {};
    return QByteArray(reinterpret_cast<const char*>(read.bytes().data()),
                      static_cast<int>(read.bytes().size()));
}

TEST(PdfSymbolDrawing, TheSymbolReadsBackAsItsRecord) {
    QString record = QStringLiteral("\\2\\BEAR RIDGE\\OR-DEF-007\\C-2\\SMITH, JOE\\USFS");
    for (int i = 6; i <= 62; ++i)
        record += QStringLiteral("\\") + (i % 7 == 0 ? QStringLiteral("X%1").arg(i) : QString());
    record += QStringLiteral("\\~");
    qint32 result = -1;
    EXPECT_EQ(drawAndRead(record, &result), record.toLatin1());
    EXPECT_EQ(result, 0);
}

TEST(PdfSymbolDrawing, AnUnknownDeviceContextOrARecordTooLongForTheSymbolFails) {
    PdfSymbolRecord r = PdfSymbolRecord::standard();
    r.payload = QStringLiteral("\\2\\~");
    r.deviceContext = 0xDEAD;
    QByteArray bytes = r.bytes();
    EXPECT_THROW(TalPdfCode(bytes), vb::Error);
    QImage image(100, 100, QImage::Format_Grayscale8);
    QPainter painter(&image);
    DeviceContext context(&painter);
    r.deviceContext = context.handle();
    r.payload = QString(2712, QLatin1Char('\xE9'));
    bytes = r.bytes();
    EXPECT_THROW(TalPdfCode(bytes), vb::Error);
    bytes.chop(1);
    EXPECT_THROW(TalPdfCode(bytes), vb::Error);
}

TEST(MonarchValues, CharactersThePrinterReadsAsCommandsAreReplaced) {
    EXPECT_EQ(MonarchValue(QStringLiteral("A \"B\" |C| {D} ~E\tF\r\n")), "A 'B' /C/ (D) -E F  ");
    EXPECT_EQ(corvane::RedCardRecord::write({QStringLiteral("A\\B"), QStringLiteral("C~D"), QString()},
                                            QStringLiteral("\\~")),
              "\\2\\A/B\\C-D\\\\~");
}

} // namespace
