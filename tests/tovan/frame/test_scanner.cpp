// The scanner and printer ports over pseudo-terminal pairs: chunks gathered to the "~", noise
// and text after it dropped, labels scanned while a box is open or as it closes, other record
// types, the 1001st event, port numbers and their devices, a printer sharing the scanner's port,
// and reopening.

#include "corvane/redcard.h"
#include "platform/profile/profile.h"
#include "platform/serial/commcontrol.h"
#include "platform/serial/serialport.h"
#include "platform/vb/error.h"
#include "tests/support/dialogscript.h"
#include "tests/support/ptypair.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/scanner.h"
#include "tovan/frame/startup.h"

#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tovan;

namespace {

void mapPort(int n, const QString& device) {
    profile::WritePrivateProfileString(QStringLiteral("Ports"), QStringLiteral("COM") + QString::number(n),
                                       device, TovanIniPath());
}

// Waits until the scanner's port raised an event, or a bound passes.
bool waitEvent(ScanPorts& ports) {
    QSignalSpy spy(ports.MSComm1, &serial::CommControl::OnComm);
    return spy.wait(5000);
}

// A record of 62 positions, position n holding "Pn" unless given.
QString record(std::map<int, QString> values = {}, int positions = 62) {
    QString text = QStringLiteral("\\2");
    for (int i = 1; i <= positions; ++i)
        text += QLatin1Char('\\') + (values.count(i) ? values[i] : QStringLiteral("P%1").arg(i));
    return text + QStringLiteral("\\~");
}

class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCheckinState();
        QFile::remove(TovanIniPath());
        ASSERT_TRUE(scanner.ready());
        mapPort(3, scanner.device());
        gCheckinSettings.scanner = QStringLiteral("com3");
        gCheckinSettings.enable_scn = true;
        Hooks().FillFormFromScan = [this](const ScannedRecord& r) { scans.push_back(r); };
    }
    void TearDown() override {
        Hooks().FillFormFromScan = nullptr;
        QFile::remove(TovanIniPath());
        ResetCheckinState();
    }
    void send(const QString& text) {
        scanner.send(text.toLatin1());
        ASSERT_TRUE(waitEvent(ports));
        // One chunk may arrive as several events; take them all.
        QSignalSpy spy(ports.MSComm1, &serial::CommControl::OnComm);
        while (spy.wait(150)) {
        }
    }
    testsupport::PtyPair scanner;
    ScanPorts ports;
    std::vector<ScannedRecord> scans;
};

TEST_F(ScannerTest, RecordsGatheredOverChunksFillTheEntryWindow) {
    ASSERT_TRUE(ports.OpenScanPort());
    EXPECT_EQ(ports.MSComm1->device(), scanner.device());
    const QString text = record({{4, "SMITH, JOE"},
                                 {9, ""},
                                 {19, "123456789"},
                                 {20, "FFT1"},
                                 {21, "T"},
                                 {22, ""},
                                 {23, "X"},
                                 {24, "ICT5"},
                                 {25, ""},
                                 {62, ""}});
    send("noise\x01" + text.left(40));
    EXPECT_TRUE(scans.empty());
    send(text.mid(40) + "TRAILING\\2\\NEXT");
    ASSERT_EQ(scans.size(), 1u);
    const ScannedRecord& r = scans[0];
    EXPECT_EQ(r.ssn, "123456789");
    ASSERT_FALSE(r.controls.empty());
    EXPECT_EQ(r.controls.front(), (std::pair<QString, QString>{"txt_RequestNum", "P3"}));
    EXPECT_EQ(r.controls[1], (std::pair<QString, QString>{"txt_FirstName", "SMITH, JOE"}));
    EXPECT_EQ(r.controls.back(),
              (std::pair<QString, QString>{"txt_original", "P61"})); // empty remark left out
    ASSERT_EQ(r.qualifications.size(), 15u);
    EXPECT_EQ(r.qualifications[0], (std::pair<QString, QString>{"FFT1", "T"}));
    EXPECT_EQ(r.qualifications[1], (std::pair<QString, QString>{"ICT5", ""}));
    // What followed the "~" went with the chunk.
    EXPECT_TRUE(ports.gScannedText.gathered().isEmpty());
    send(record({{3, "C-9"}}));
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_EQ(scans[1].controls.front().second, "C-9");
}

TEST_F(ScannerTest, LabelsScannedWhileABoxIsOpenFillTheirCardsInOrder) {
    ASSERT_TRUE(ports.OpenScanPort());
    // The first card's box is open (events run under it) while the clerk scans two more.
    Hooks().FillFormFromScan = [this](const ScannedRecord& r) {
        scans.push_back(r);
        if (scans.size() != 1) return;
        scanner.send(record({{3, "C-3"}}).toLatin1());
        scanner.send(record({{3, "C-4"}}).toLatin1());
        QSignalSpy spy(ports.MSComm1, &serial::CommControl::OnComm);
        spy.wait(5000);
        while (spy.wait(150)) {
        }
    };
    send(record({{3, "C-2"}}));
    QSignalSpy spy(ports.MSComm1, &serial::CommControl::OnComm);
    while (scans.size() < 3 && spy.wait(1000)) {
    }
    QStringList requests;
    for (const ScannedRecord& r : scans)
        requests << r.controls.front().second;
    EXPECT_EQ(requests, (QStringList{"C-2", "C-3", "C-4"}));
}

TEST_F(ScannerTest, ALabelSplitAcrossTheBoxsCloseIsReadWhole) {
    ASSERT_TRUE(ports.OpenScanPort());
    const QByteArray waiting = (record({{3, "C-6"}}) + record({{3, "C-7"}})).toLatin1();
    const qsizetype cut = waiting.size() - 40;
    // While the first card's box is open a label and most of the next reach the port: the port
    // raises no event inside its own handler, so they wait there to be read as it ends.
    Hooks().FillFormFromScan = [&](const ScannedRecord& r) {
        scans.push_back(r);
        if (scans.size() != 1) return;
        scanner.send(waiting.left(cut));
        QIODevice* port = ports.MSComm1->findChild<serial::Port*>()->io();
        while (port->bytesAvailable() < cut && port->waitForReadyRead(5000)) {
        }
        ASSERT_EQ(port->bytesAvailable(), cut);
    };
    send(record({{3, "C-5"}}));
    ASSERT_EQ(scans.size(), 2u);
    send(QString::fromLatin1(waiting.mid(cut)));
    QStringList requests;
    for (const ScannedRecord& r : scans)
        requests << r.controls.front().second;
    EXPECT_EQ(requests, (QStringList{"C-5", "C-6", "C-7"}));
}

TEST_F(ScannerTest, OtherTypesNoRecordAndOversizedRecordsFillNothing) {
    ASSERT_TRUE(ports.OpenScanPort());
    send("\\1\\A\\B\\~");
    send("no record here~");
    EXPECT_TRUE(scans.empty());
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    send(record({}, 63));
    EXPECT_TRUE(scans.empty());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Scanned label not read - it holds more than 62 fields.");
    EXPECT_EQ(script.shown()[0].title, "Tovan");
    // A record that ends early keeps the rest empty.
    send("\\2\\I\\N\\R-1\\NAME~");
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].controls.size(), 1u);
    EXPECT_TRUE(scans[0].ssn.isEmpty());
}

TEST_F(ScannerTest, TheThousandAndFirstEventWithoutARecordEndClosesThePort) {
    ASSERT_TRUE(ports.OpenScanPort());
    ports.gScannedText.add(QStringLiteral("\\2\\partial"));
    ports.ScanEventCount = 999;
    send("x");
    EXPECT_EQ(ports.ScanEventCount, 1000);
    EXPECT_TRUE(ports.MSComm1->PortOpen());
    EXPECT_TRUE(ports.gScannedText.gathered().endsWith("x"));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    ports.OnComm();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Problem with scan port - port will be disabled");
    EXPECT_FALSE(ports.MSComm1->PortOpen());
    EXPECT_EQ(ports.ScanEventCount, 0);
    EXPECT_TRUE(ports.gScannedText.gathered().isEmpty());
    // The options reopen it.
    ASSERT_TRUE(ports.OpenScanPort());
    send(record());
    EXPECT_EQ(scans.size(), 1u);
}

TEST_F(ScannerTest, PortNumbersAndTheirDevices) {
    const std::pair<const char*, int> numbers[] = {
        {"com3", 3}, {"COM11", 11}, {"com", 0}, {"", 0}, {"com1x", 0}};
    for (const auto& [name, n] : numbers)
        EXPECT_EQ(PortNumber(QString::fromLatin1(name)), n) << name;
    EXPECT_EQ(PortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(PortDevice(3), scanner.device());
    EXPECT_EQ(PortDevice(0), "");
    // COM11 is port 11, not port 1; a number without a device cannot open.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    mapPort(1, scanner.device());
    gCheckinSettings.scanner = QStringLiteral("com11");
    mapPort(11, "/nonexistent/tty");
    EXPECT_FALSE(ports.OpenScanPort());
    EXPECT_TRUE(script.shown()[0].text.startsWith("Error encountered on open of scanner port. Error: "));
    gCheckinSettings.scanner = QStringLiteral("com");
    EXPECT_FALSE(ports.OpenScanPort());
    EXPECT_EQ(script.shown()[1].text,
              "Error encountered on open of scanner port. Error: Invalid port number");
    // Scanning off: nothing is tried.
    gCheckinSettings.enable_scn = false;
    EXPECT_TRUE(ports.OpenScanPort());
    EXPECT_FALSE(ports.MSComm1->PortOpen());
}

TEST_F(ScannerTest, PortAlreadyOpenIsNoErrorAndASharedPrinterPortStaysOpen) {
    testsupport::PtyPair printer;
    ASSERT_TRUE(ports.OpenScanPort());
    ASSERT_TRUE(ports.OpenScanPort()); // already open: silent
    EXPECT_THROW(ports.MSComm1->setPortOpen(true), vb::Error);
    gCheckinSettings.enable_prt = QStringLiteral("monarch");
    gCheckinSettings.barprinter = QStringLiteral("com3");
    ASSERT_TRUE(ports.OpenPrinterPort());
    EXPECT_FALSE(ports.MSComm2->PortOpen());
    ports.ClosePrinterPort();
    EXPECT_TRUE(ports.MSComm1->PortOpen());
    // A printer of its own: opened once, left open for the next label.
    mapPort(4, printer.device());
    gCheckinSettings.barprinter = QStringLiteral("com4");
    ASSERT_TRUE(ports.OpenPrinterPort());
    EXPECT_TRUE(ports.MSComm2->PortOpen());
    ASSERT_TRUE(ports.OpenPrinterPort());
    ports.ClosePrinterPort();
    EXPECT_FALSE(ports.MSComm2->PortOpen());
    ports.CloseScanPort();
    EXPECT_FALSE(ports.MSComm1->PortOpen());
}

TEST_F(ScannerTest, ThePrintersWaitFailsWhenItsPortClosesMeanwhile) {
    testsupport::PtyPair printer;
    ASSERT_TRUE(printer.ready());
    mapPort(4, printer.device());
    gCheckinSettings.enable_prt = QStringLiteral("monarch");
    gCheckinSettings.barprinter = QStringLiteral("com4");
    ASSERT_TRUE(ports.OpenPrinterPort());
    // Nobody reads the printer's end: the text waits while the options close the port.
    ports.WritePrinter({QString(1 << 20, QLatin1Char('x'))});
    QTimer::singleShot(50, &ports, [this] { ports.ClosePrinterPort(); });
    EXPECT_THROW(ports.WaitPrinterSent(), vb::Error);
}

} // namespace
