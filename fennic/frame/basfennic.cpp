#include "fennic/frame/basfennic.h"

#include "corvane/suitefolder.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/widgets.h"
#include "platform/profile/profile.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

namespace fennic {

bool DateCheckEnabled = false;
qint32 CurrentRateAreaId = 0;
qint32 SelectedIncidentId = 0;

namespace {

QString g_programVersion;
QString g_suiteVersion;
QPointer<forms::StatusBar> g_statusBar;

void setPanel(int index, const QString& text) {
    if (!g_statusBar) return;
    if (QLabel* panel = g_statusBar->panel(index)) panel->setText(text);
}

} // namespace

QString SettingsFilePath() {
    return profile::resolvePath(QStringLiteral("Fennic.INI"));
}

corvane::clsApi& Settings() {
    static corvane::clsApi api = [] {
        corvane::clsApi a;
        a.SetFileName(SettingsFilePath());
        return a;
    }();
    return api;
}

QString FormatProgramVersion(int major, int minor, int revision) {
    auto two = [](int n) { return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n); };
    return QString::number(major) + QLatin1Char('.') + two(minor) + QLatin1Char('.') + two(revision);
}

QString ProgramVersion() {
    if (g_programVersion.isEmpty()) {
        const QStringList parts = QStringLiteral(CORVANE_VERSION).split(QLatin1Char('.'));
        g_programVersion =
            FormatProgramVersion(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt());
    }
    return g_programVersion;
}

QString SuiteVersion() {
    return g_suiteVersion;
}

void ReadSuiteVersion() {
    g_suiteVersion.clear();
    QFile file(corvane::BuildVersionFilePath());
    if (!file.open(QIODevice::ReadOnly)) return;
    // A text written outside the suite: a sane bound, every character kept.
    g_suiteVersion = QString::fromUtf8(file.read(4096));
    if (!g_suiteVersion.isEmpty()) g_suiteVersion += QLatin1Char('.');
}

const std::vector<DefaultKey>& DefaultIniKeys() {
    static const std::vector<DefaultKey> keys = [] {
        std::vector<DefaultKey> k = {
            {"GRIDS", "BackColorOdd", "15596764"},
            {"GRIDS", "BorderColorOdd", "16646111"},
            {"GRIDS", "BorderColorEven", "16646111"},
            {"GRIDS", "ForeColor", "0"},
            {"GRIDS", "ForeColorEven", "0"},
            {"GRIDS", "ForeColorOdd", "0"},
            {"GRIDS", "FontBoldOdd", "0"},
            {"GRIDS", "FontBoldEven", "0"},
            {"GRIDS", "FontItalicOdd", "0"},
            {"GRIDS", "FontItalicEven", "0"},
            {"GRIDS", "FontSizeOdd", "0"},
            {"GRIDS", "FontSizeEven", "0"},
            {"GRIDS", "BackColor", "16316664"},
            {"GRIDS", "BackColorEven", "16316664"},
            {"GRIDS", "EditBackColor", "65535"},
            {"GRIDS", "EditForeColor", "0"},
        };
        struct Layout {
            const char* prefix;
            const char* rowHeight;
            const char* widths;
            const char* positions;
        };
        static const Layout layouts[] = {
            {"Resource_ResourceNew", "225",
             "420.0945,1544.882,945.0709,2640.189,1005.165,750.0473,780.0945,689.9528,989.8583,1110.047,2174."
             "74",
             "0,1,2,3,6,5,7,4,8,9,10"},
            {"Resource_Daily", "225",
             "870.2363,975.1182,975.1182,794.8347,780.0945,585.0709,764.7874,689.9528,510.2362,840.189,269."
             "8583,"
             "1140.095,1140.095,734.7402",
             "0,1,2,3,4,5,7,10,11,6,8,12,9,13"},
            {"Resource_AirDay", "225",
             "870.2363,975.1182,900.2835,675.2126,585.0709,659.9055,1184.882,900.2835,734.7402,1200.189,764."
             "7874,"
             "764.7874,824.882,524.9764,689.9528,569.7638,959.8111,615.1182,989.8583",
             "0,1,2,17,18,3,4,5,6,7,8,9,10,12,11,13,14,15,16"},
            {"Resource_Resource", "0",
             "420.0945,1214.929,810.1418,599.811,2085.166,1035.213,689.9528,750.0473,555.0236,945.0709,1154."
             "835,"
             "1065.26,1874.835,404.7874,1544.882,824.882",
             "0,1,2,12,3,6,5,7,4,9,10,11,14,13,15,8"},
            {"Options_GridLogin", "270", "255.1181,1454.74,1604.976,1755.213,1560.189", "0,1,2,3,4"},
            {"Options_Settings", "225", "480.189,945.0709", "0,1"},
            {"Rates_Rates", "225", "794.8347,1005.165,1005.165,1005.165,1005.165,1005.165,1005.165,794.8347",
             "0,1,2,3,4,5,6,7"},
            {"Rates_RateKind", "225", "615.1182,2700.284", "0,1"},
            {"Obligation_Obligation", "270", "2174.74,975.1182,1305.071,1934.929,1620.284", "0,1,2,3,4"},
        };
        // The key names live as long as the program: made once here.
        static std::vector<QByteArray> names;
        names.reserve(std::size(layouts) * 3);
        for (const Layout& l : layouts) {
            for (const char* suffix : {"_RowHeight", "_ColumnWidth", "_ColumnPosition"})
                names.push_back(QByteArray(l.prefix) + suffix);
        }
        size_t i = 0;
        for (const Layout& l : layouts) {
            k.push_back({"GRIDS", names[i++].constData(), l.rowHeight});
            k.push_back({"GRIDS", names[i++].constData(), l.widths});
            k.push_back({"GRIDS", names[i++].constData(), l.positions});
        }
        const DefaultKey rest[] = {
            {"SPLIT", "Resource", "3810"},
            {"SPLIT", "ProjectionSplitter", "1335"},
            {"SPLIT", "ProjectionSplitter2", "5055"},
            {"SETTINGS", "EXPORTKILL", "YES"},
            {"SETTINGS", "EXPORT", "YES"},
            {"WINDOWS", "Resource", "330,330,9930,14370,0"},
            {"WINDOWS", "Fennic", "0,0,11640,15480,2"},
            {"WINDOWS", "Options", "660,660,4980,5775,0"},
            {"WINDOWS", "Rates", "990,990,5940,11355,0"},
            {"WINDOWS", "Reports", "1650,1650,6315,11115,0"},
            {"WINDOWS", "Kind", "660,660,7305,12000,0"},
            {"WINDOWS", "Obligation", "1320,1320,7305,11460,0"},
        };
        k.insert(k.end(), std::begin(rest), std::end(rest));
        return k;
    }();
    return keys;
}

void CreateDefaultIni() {
    if (QFile::exists(Settings().FileName())) return;
    for (const DefaultKey& k : DefaultIniKeys())
        Settings().WriteString(QLatin1String(k.section), QLatin1String(k.key), QLatin1String(k.value));
}

QString DefaultEncryptorPath() {
    return QStringLiteral("/usr/bin/gpg");
}

QString DefaultEncryptorCommands() {
    return QStringLiteral("--batch --yes --armor --encrypt");
}

void SetStatusBar(forms::StatusBar* bar) {
    g_statusBar = bar;
}

forms::StatusBar* StatusBarOf() {
    return g_statusBar;
}

namespace {

const QString kConnected = QStringLiteral("Connected");
const QString kNotConnected = QStringLiteral("NOT Connected");
const QString kLinkLost = QStringLiteral("Connection lost");

QString connectionPanel() {
    const QString text = ConnectionText();
    if (text.isEmpty() || !LinkLost()) return text;
    return text + QStringLiteral(" (connection lost)");
}

} // namespace

void SetStatus(const QString& message) {
    setPanel(1, message);
    setPanel(2, connectionPanel());
}

QString ConnectionStatus() {
    if (ConnectionText().isEmpty()) return kNotConnected;
    return LinkLost() ? kLinkLost : kConnected;
}

void ShowConnectionStatus() {
    if (!g_statusBar) return;
    QLabel* message = g_statusBar->panel(1);
    if (message && (message->text() == kConnected || message->text() == kLinkLost))
        setPanel(1, ConnectionStatus());
    QLabel* connection = g_statusBar->panel(2);
    if (connection && connection->text() != connectionPanel()) setPanel(2, connectionPanel());
}

QString StatusText() {
    if (!g_statusBar || !g_statusBar->panel(1)) return {};
    return g_statusBar->panel(1)->text();
}

void SetStatusTime(const QString& text) {
    setPanel(3, text);
}

TimedStep::TimedStep() {
    StartTimer();
}

void TimedStep::done() {
    StopTimer();
    if (!m_reads.failed()) SetStatusTime(QString::number(ElapsedTime()));
}

std::vector<IncidentCacheEntry>& IncidentCache() {
    static std::vector<IncidentCacheEntry> cache;
    return cache;
}

int IncidentCacheLast() {
    return static_cast<int>(IncidentCache().size()) - 1;
}

QString GetIncidentStartDate(qint32 incidentId) {
    for (const IncidentCacheEntry& e : IncidentCache())
        if (e.incidentId == incidentId && e.incidentId != 0) return e.startDate;
    return {};
}

QString NormalRequestNumber(const QString& typed) {
    if (!typed.isEmpty() && typed.at(0).isDigit()) return {};
    QString rest = typed.size() > 1 && typed.at(1) == QLatin1Char('-') ? typed.mid(2) : typed.mid(1);
    rest += QLatin1Char('.');
    QStringList pieces = rest.split(QLatin1Char('.'));
    pieces.removeLast(); // nothing follows the last dot
    static const QRegularExpression number(QStringLiteral("^\\s*\\d*\\.?\\d*"));
    for (QString& piece : pieces) {
        // The leading number of the piece, written as a plain number.
        const QString digits = number.match(piece).captured(0).trimmed();
        piece = QString::number(digits.toLongLong());
    }
    return (typed.isEmpty() ? QString() : typed.left(1).toUpper()) + QLatin1Char('-') +
           pieces.join(QLatin1Char('.'));
}

QString FormatRequestNumber(QString& requestNumber) {
    const QString result = NormalRequestNumber(requestNumber);
    requestNumber = result;
    if (RequestNumberExists(result))
        forms::msgBox(
            QStringLiteral("Request Number ") + result + QStringLiteral(" Already Used By Another Resource"),
            forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Resource Request Number Edit"));
    return result;
}

bool RequestNumberExists(const QString& requestNumber) {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM resources WHERE requestnumber = ?"), {requestNumber});
    const bool exists = rs && !rs->Eof() && rs->Value(0).toLongLong() > 0;
    CloseRecordset(rs);
    return exists;
}

} // namespace fennic
