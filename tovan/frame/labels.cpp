#include "tovan/frame/labels.h"

#include "corvane/redcard.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/codepage.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <zint.h>

namespace tovan {

namespace {

QString text(ado::Recordset& row, const char* column) {
    return vb::Text(row.Value(QString::fromLatin1(column)));
}

QString timeText(ado::Recordset& row, const char* column, LabelTimes times) {
    const QVariant v = row.Value(QString::fromLatin1(column));
    if (times == LabelTimes::ColumnText || vb::IsNull(v)) return vb::Text(v);
    return vb::CDate(v).toString(QStringLiteral("HH:mm"));
}

QHash<quint32, QPainter*>& contexts() {
    static QHash<quint32, QPainter*> map;
    return map;
}

} // namespace

QStringList RedCardPositions(ado::Recordset& row, const ado::ConnectionPtr& connection, LabelTimes times) {
    QStringList p;
    p << text(row, "IncidentName") << text(row, "IncidentNumber") << text(row, "RequestNumber")
      << text(row, "Name") << text(row, "AgencyCode") << text(row, "Configuration")
      << text(row, "CheckinDate") << timeText(row, "CheckinTime", times) << text(row, "LeaderName")
      << text(row, "NumberPersonnel") << text(row, "HomeUnitCode") << text(row, "DemobCity")
      << text(row, "DemobState") << text(row, "Jetport") << text(row, "TravelMethod")
      << text(row, "VehicleId") << text(row, "KindCode") << text(row, "Trainee");
    const QVariant id = row.Value(QStringLiteral("ResourceID"));
    const QVariantList key{id};
    // A record without the number or the qualifications it should carry scans back as another
    // resource: a read that fails stops the label.
    const auto refused = [&connection] {
        throw vb::Error(connection->Errors().Number(), connection->Errors().Description());
    };
    QString ssn;
    auto persons = ado::Recordset::create();
    if (!persons->Open(QStringLiteral("select * from persons where ResourceId = ? order by PersonID"),
                       connection, key, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        refused();
    if (!persons->Eof()) ssn = vb::Text(persons->Value(QStringLiteral("Ssn")));
    persons->Close();
    p << ssn;
    auto quals = ado::Recordset::create();
    if (!quals->Open(QStringLiteral("select * from quals where ResourceId = ?"), connection, key,
                     ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        refused();
    for (int i = 0; i < 16; ++i) {
        if (!quals->Eof()) {
            p << vb::Text(quals->Value(QStringLiteral("KindCode")))
              << vb::Text(quals->Value(QStringLiteral("Trainee")));
            quals->MoveNext();
        } else {
            p << QString() << QString();
        }
    }
    quals->Close();
    p << text(row, "MobDate") << text(row, "ContractorName") << text(row, "AgreementNum")
      << text(row, "ReleaseDate") << timeText(row, "ReleaseTime", times) << text(row, "Status")
      << text(row, "Other1") << text(row, "Other2") << text(row, "Other3")
      << text(row, "OriginalOrderRequest") << text(row, "Remarks");
    return p;
}

QString MonarchValue(const QString& value) {
    QString out = value;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case '"':
            c = QLatin1Char('\'');
            break;
        case '|':
            c = QLatin1Char('/');
            break;
        case '{':
            c = QLatin1Char('(');
            break;
        case '}':
            c = QLatin1Char(')');
            break;
        case '~':
            c = QLatin1Char('-');
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
        }
    }
    return out;
}

QStringList MonarchPackets(ado::Recordset& row, const ado::ConnectionPtr& connection) {
    QStringList out = {
        QStringLiteral("{I,"),
        QStringLiteral("B,0,1,0,0|"),
        QStringLiteral("}"),
        QStringLiteral("{"),
        QStringLiteral("F,21,A,R,E,200,400,\"KELD\"|"),
        QStringLiteral("T,001,6,V,150,285,2,2,4,3,B,L,0,0|"),
        QStringLiteral("T,002,20,V,150,50,2,2,4,3,B,L,0,0|"),
        QStringLiteral("T,003,20,V,120,50,2,2,4,3,B,L,0,0|"),
        QStringLiteral("T,004,4,V,90,50,2,2,3,2,B,L,0,0|"),
        QStringLiteral("T,005,2,V,90,95,2,2,3,2,B,L,0,0|"),
        QStringLiteral("T,006,5,V,90,125,2,2,3,2,B,L,0,0|"),
        QStringLiteral("T,007,15,V,60,50,2,2,3,2,B,L,0,0|"),
        QStringLiteral("T,008,15,V,30,50,2,2,3,2,B,L,0,0|"),
        QStringLiteral("B,009,2710,V,5,205,32,2,0,8,L,0|"),
        QStringLiteral("R,51,5,S|"),
        QStringLiteral("R,52,C,05|"),
        QStringLiteral("T,010,15,V,0,50,2,2,3,2,B,L,0,0|"),
        QStringLiteral("}"),
    };
    auto element = [](int field, const QString& value) -> QString {
        return QString::number(field) + QStringLiteral(",\"") + value + QStringLiteral("\"|");
    };
    QStringList positions = RedCardPositions(row, connection, LabelTimes::ColumnText);
    for (QString& v : positions)
        v = MonarchValue(v);
    out << QStringLiteral("{") << QStringLiteral("B,21,N,1|");
    const char* fields[] = {"RequestNumber", "Name",         "LeaderName",     "AgencyCode",
                            "DemobState",    "HomeUnitCode", "ContractorName", "AgreementNum"};
    for (int i = 0; i < 8; ++i)
        out << element(i + 1, MonarchValue(text(row, fields[i])));
    out << QStringLiteral("9,\"") + corvane::RedCardRecord::write(positions, QStringLiteral("\\~~13~10")) +
               QStringLiteral("\"|");
    out << element(10, MonarchValue(text(row, "IncidentName")));
    out << QStringLiteral("}");
    return out;
}

PdfSymbolRecord PdfSymbolRecord::standard() {
    PdfSymbolRecord r;
    r.params[1] = 30;
    r.params[3] = 70;
    r.params[8] = 25;
    r.params[9] = 28;
    r.params[11] = 0xFFFFFF;
    r.params[17] = 3;
    return r;
}

namespace {

void putInt(QByteArray& b, int at, qint32 v) {
    qToLittleEndian<qint32>(v, b.data() + at);
}
void putFloat(QByteArray& b, int at, float v) {
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian<quint32>(bits, b.data() + at);
}
void putText(QByteArray& b, int at, int size, const QString& text) {
    const QByteArray bytes = vb::toWindows1252(text).left(size);
    std::memcpy(b.data() + at, bytes.constData(), static_cast<size_t>(bytes.size()));
    std::memset(b.data() + at + bytes.size(), ' ', static_cast<size_t>(size - bytes.size()));
}
qint32 getInt(const QByteArray& b, int at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}
float getFloat(const QByteArray& b, int at) {
    const quint32 bits = qFromLittleEndian<quint32>(b.constData() + at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
QString getText(const QByteArray& b, int at, int length) {
    return vb::fromWindows1252(b.mid(at, length));
}

// Offsets of Param1 .. Param19.
constexpr int kParamAt[20] = {0,    2820, 2824, 2828, 2832, 2836, 2840, 2844, 2848, 2852,
                              2856, 2860, 2900, 2904, 2908, 2912, 2916, 2920, 0,    3196};

} // namespace

QByteArray PdfSymbolRecord::bytes() const {
    QByteArray b(Size, '\0');
    // A length past its field would let the symbol routine read beyond it.
    putInt(b, 0, static_cast<qint32>(std::min<qsizetype>(vb::toWindows1252(payload).size(), PayloadSize)));
    putText(b, 4, PayloadSize, payload);
    putInt(b, 2716, static_cast<qint32>(std::min<qsizetype>(vb::toWindows1252(caption).size(), CaptionSize)));
    putText(b, 2720, CaptionSize, caption);
    for (int i = 1; i <= 19; ++i)
        if (i != 18) putInt(b, kParamAt[i], params[i]);
    putText(b, 2864, 32, QStringLiteral("Arial"));
    b[2864 + 5] = '\0';
    putInt(b, 2896, fontSize);
    // Param18: 260 zero bytes, as the buffer already holds.
    putInt(b, 3184, static_cast<qint32>(deviceContext));
    putFloat(b, 3188, x);
    putFloat(b, 3192, y);
    return b;
}

bool PdfSymbolRecord::fromBytes(const QByteArray& b, PdfSymbolRecord* out) {
    if (b.size() != Size) return false;
    PdfSymbolRecord r;
    r.payload = getText(b, 4, std::clamp(getInt(b, 0), 0, PayloadSize));
    r.caption = getText(b, 2720, std::clamp(getInt(b, 2716), 0, CaptionSize));
    for (int i = 1; i <= 19; ++i)
        if (i != 18) r.params[i] = getInt(b, kParamAt[i]);
    r.fontSize = getInt(b, 2896);
    r.deviceContext = static_cast<quint32>(getInt(b, 3184));
    r.x = getFloat(b, 3188);
    r.y = getFloat(b, 3192);
    *out = r;
    return true;
}

void RequireLabelRecordFits(const QString& payload) {
    const qsizetype length = vb::toWindows1252(payload).size();
    if (length > PdfSymbolRecord::PayloadSize)
        throw vb::Error(5, QStringLiteral("The label's record is %1 bytes long; a label holds at most %2.")
                               .arg(length)
                               .arg(PdfSymbolRecord::PayloadSize));
}

qint32 PdfFontSize(float size) {
    return static_cast<qint32>(vb::roundHalfEven(static_cast<double>(size)));
}

DeviceContext::DeviceContext(QPainter* painter) {
    static quint32 next = 0x1000;
    m_handle = ++next;
    contexts().insert(m_handle, painter);
}

DeviceContext::~DeviceContext() {
    contexts().remove(m_handle);
}

QPainter* DeviceContext::painterOf(quint32 handle) {
    return contexts().value(handle, nullptr);
}

qint32 TalPdfCode(QByteArray& bytes) {
    PdfSymbolRecord r;
    if (!PdfSymbolRecord::fromBytes(bytes, &r))
        throw vb::Error(5, QStringLiteral("The symbol record is not 3,200 bytes."));
    QPainter* painter = DeviceContext::painterOf(r.deviceContext);
    if (!painter) throw vb::Error(5, QStringLiteral("The device context is not valid."));
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = r.params[17];
    symbol->option_2 = r.params[9];
    const QByteArray data = vb::toWindows1252(r.payload);
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<int>(data.size()));
    if (result >= ZINT_ERROR) {
        const QString message = QString::fromLatin1(symbol->errtxt);
        ZBarcode_Delete(symbol);
        throw vb::Error(5, message);
    }
    // The painter's own units per inch.
    const double dpiX = painter->device()->logicalDpiX();
    const double dpiY = painter->device()->logicalDpiY();
    const double module = r.params[3] / 10000.0;
    const double rowHeight = module * r.params[1] / 10.0;
    const double left = r.x * dpiX, top = r.y * dpiY;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgb(static_cast<QRgb>(r.params[11])));
    painter->drawRect(QRectF(left, top, symbol->width * module * dpiX, symbol->rows * rowHeight * dpiY));
    painter->setBrush(QColor::fromRgb(static_cast<QRgb>(r.params[10])));
    for (int row = 0; row < symbol->rows; ++row) {
        int col = 0;
        while (col < symbol->width) {
            const auto set = [&](int c) { return (symbol->encoded_data[row][c / 8] >> (c % 8)) & 1; };
            if (!set(col)) {
                ++col;
                continue;
            }
            int end = col;
            while (end < symbol->width && set(end))
                ++end;
            painter->drawRect(QRectF(left + col * module * dpiX, top + row * rowHeight * dpiY,
                                     (end - col) * module * dpiX, rowHeight * dpiY));
            col = end;
        }
    }
    const double captionTop = top + symbol->rows * rowHeight * dpiY + r.params[8] / 1000.0 * dpiY;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(std::max(1, r.fontSize));
    painter->setFont(font);
    painter->setPen(QColor::fromRgb(static_cast<QRgb>(r.params[10])));
    painter->drawText(QPointF(left, captionTop + QFontMetricsF(font, painter->device()).ascent()), r.caption);
    painter->restore();
    ZBarcode_Delete(symbol);
    return result;
}

TCardText TCardLines(ado::Recordset& row, const QString& today) {
    TCardText t;
    t.requestNumber = text(row, "RequestNumber");
    t.line1 = t.requestNumber + QStringLiteral("  ") + text(row, "Name");
    t.line2 = text(row, "LeaderName");
    const QString trainee = text(row, "Trainee");
    t.line3 = text(row, "KindDesc") + (trainee.isEmpty() ? QString() : QStringLiteral(" -") + trainee);
    t.line5 = text(row, "AgencyCode") + QStringLiteral("  ") + text(row, "HomeUnitCode") +
              QStringLiteral("    ") + text(row, "TravelMethod") + QStringLiteral("    ") + today;
    return t;
}

} // namespace tovan
