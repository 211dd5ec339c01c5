#include "tovan/frame/scanner.h"

#include "corvane/redcard.h"
#include "platform/forms/dialogs.h"
#include "platform/profile/profile.h"
#include "platform/serial/commcontrol.h"
#include "platform/vb/error.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/startup.h"

#include <optional>

namespace tovan {

namespace {

const QString kSerialSettings = QStringLiteral("9600,N,8,1");
// How long the label's bytes may take to leave the printer's port.
constexpr int kPrinterSendBound = 30000;

void portSay(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

// Runs a step of an opening routine, keeping the last error it raised.
template <typename Step> void attempt(std::optional<vb::Error>& last, Step&& step) {
    try {
        step();
    } catch (const vb::Error& e) {
        last = e;
    }
}

bool reportOpen(const std::optional<vb::Error>& last, const QString& prefix) {
    if (!last || last->number() == 8005) return true;
    portSay(prefix + last->description());
    return false;
}

} // namespace

int PortNumber(const QString& portName) {
    int start = static_cast<int>(portName.size());
    while (start > 0 && portName.at(start - 1).isDigit())
        --start;
    bool ok = false;
    const int n = portName.mid(start).toInt(&ok);
    return ok ? n : 0;
}

QString PortDevice(int port) {
    if (port <= 0) return {};
    const QString configured = GetIniString(TovanIniPath(), QStringLiteral("Ports"),
                                            QStringLiteral("COM") + QString::number(port), {});
    if (!configured.isEmpty()) return configured;
    return QStringLiteral("/dev/ttyS") + QString::number(port - 1);
}

ScannedRecord ScannedRecordOf(const corvane::RedCardRecord& record) {
    static const std::pair<int, const char*> controls[] = {
        {3, "txt_RequestNum"},   {4, "txt_FirstName"},    {5, "txt_Agency"},        {6, "txt_Config"},
        {7, "txt_CheckinDate"},  {8, "txt_CheckinTime"},  {10, "txt_NumPersonnel"}, {11, "txt_HomeUnit"},
        {12, "txt_DemobCity"},   {13, "txt_DemobState"},  {14, "txt_Jetport"},      {15, "txt_TravelMethod"},
        {16, "txt_vehicleid"},   {52, "txt_MobDate"},     {53, "txtContractor"},    {54, "txtAgreement"},
        {55, "txt_ReleaseDate"}, {56, "txt_ReleaseTime"}, {57, "txt_Status"},       {58, "txt_Other1"},
        {59, "txt_Other2"},      {60, "txt_Other3"},      {61, "txt_original"},     {62, "txt_Remarks"},
    };
    ScannedRecord out;
    for (const auto& [position, control] : controls) {
        const QString value = record.position(position);
        if (!value.isEmpty()) out.controls.emplace_back(QString::fromLatin1(control), value);
    }
    for (int pair = 0; pair < 16; ++pair) {
        const QString kind = record.position(20 + 2 * pair);
        if (!kind.isEmpty()) out.qualifications.emplace_back(kind, record.position(21 + 2 * pair));
    }
    out.ssn = record.position(19);
    return out;
}

ScanPorts::ScanPorts(QObject* parent)
    : QObject(parent)
    , MSComm1(new serial::CommControl(PortDevice, this))
    , MSComm2(new serial::CommControl(PortDevice, this)) {
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    MSComm2->setObjectName(QStringLiteral("MSComm2"));
    connect(MSComm1, &serial::CommControl::OnComm, this, &ScanPorts::OnComm);
}

ScanPorts::~ScanPorts() = default;

bool ScanPorts::OpenScanPort() {
    if (!gCheckinSettings.enable_scn) return true;
    std::optional<vb::Error> last;
    attempt(last, [&] { MSComm1->setCommPort(PortNumber(gCheckinSettings.scanner)); });
    attempt(last, [&] { MSComm1->setSettings(kSerialSettings); });
    attempt(last, [&] {
        if (!MSComm1->PortOpen()) MSComm1->setPortOpen(true);
    });
    // A port that did not open has nothing waiting: the open's own error is the one told.
    attempt(last, [&] {
        if (MSComm1->PortOpen()) MSComm1->Input();
    });
    return reportOpen(last, QStringLiteral("Error encountered on open of scanner port. Error: "));
}

void ScanPorts::CloseScanPort() {
    if (MSComm1->PortOpen()) MSComm1->setPortOpen(false);
    // What was gathered belongs to the port that closed.
    gScannedText.clear();
}

bool ScanPorts::OpenPrinterPort() {
    if (gCheckinSettings.enable_prt != QLatin1String("monarch")) return true;
    std::optional<vb::Error> last;
    serial::CommControl* control = printerControl();
    if (!control->PortOpen()) {
        attempt(last, [&] { control->setCommPort(PortNumber(gCheckinSettings.barprinter)); });
        attempt(last, [&] { control->setSettings(kSerialSettings); });
        attempt(last, [&] { control->setPortOpen(true); });
    }
    return reportOpen(last, QStringLiteral("Error encountered on open of barcode printer port. Error: "));
}

void ScanPorts::ClosePrinterPort() {
    if (gCheckinSettings.barprinter != gCheckinSettings.scanner && MSComm2->PortOpen())
        MSComm2->setPortOpen(false);
}

serial::CommControl* ScanPorts::printerControl() const {
    return gCheckinSettings.barprinter == gCheckinSettings.scanner ? MSComm1 : MSComm2;
}

void ScanPorts::WritePrinter(const QStringList& elements) {
    serial::CommControl* control = printerControl();
    for (const QString& element : elements)
        control->Output(element);
}

void ScanPorts::WaitPrinterSent() {
    if (!printerControl()->WaitSent(kPrinterSendBound))
        throw vb::Error(8010,
                        QStringLiteral("The label did not leave the printer's port: the port was closed "
                                       "or the printer took nothing for 30 seconds."));
}

void ScanPorts::OnComm() {
    ++ScanEventCount;
    if (ScanEventCount > 1000) {
        portSay(QStringLiteral("Problem with scan port - port will be disabled"));
        CloseScanPort();
        ScanEventCount = 0;
        return;
    }
    QString chunk;
    try {
        chunk = MSComm1->Input();
    } catch (const vb::Error&) {
        return;
    }
    const bool ended = chunk.contains(QLatin1Char('~'));
    // A label scanned while the entry window's box of the one before is open waits its turn.
    gScannedText.feed(
        chunk, [this](const QString& record) { ProcessScan(record); },
        [this] {
            try {
                return MSComm1->PortOpen() ? MSComm1->Input() : QString();
            } catch (const vb::Error&) {
                return QString();
            }
        });
    if (ended) ScanEventCount = 0;
}

void ScanPorts::ProcessScan(const QString& text) {
    const std::optional<corvane::RedCardRecord> record = corvane::RedCardRecord::parse(text);
    if (!record) return;
    if (record->size() > 62) {
        portSay(QStringLiteral("Scanned label not read - it holds more than 62 fields."));
        return;
    }
    if (Hooks().FillFormFromScan) Hooks().FillFormFromScan(ScannedRecordOf(*record));
}

} // namespace tovan
