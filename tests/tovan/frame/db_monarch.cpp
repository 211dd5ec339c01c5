// Monarch labels through a pseudo-terminal pair: the bytes the printer receives for two
// selected rows, the port shared with the scanner or not, and a scan that arrives while the
// label's bytes leave the port.

#include "tests/tovan/frame/framedb.h"

#include "platform/ado/connection.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/useraction.h"
#include "platform/serial/commcontrol.h"
#include "platform/serial/serialport.h"
#include "tests/support/ptypair.h"
#include "tovan/frame/barcode.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/labels.h"
#include "tovan/frame/scanner.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace tovan;

namespace {

class MonarchTest : public tovantest::FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        ASSERT_TRUE(printer.ready());
        ASSERT_TRUE(scanner.ready());
        db.exec("UPDATE defaults SET value = 'one' WHERE id = 'mult_inc'");
        db.exec("UPDATE defaults SET value = 'monarch' WHERE id = 'enable_prt'");
        db.exec("UPDATE defaults SET value = 'True' WHERE id = 'enable_scn'");
        db.exec("UPDATE defaults SET value = 'com3' WHERE id = 'scanner'");
        db.exec("UPDATE defaults SET value = 'com4' WHERE id = 'barprinter'");
        tovantest::writeIni("CATALOG", db.name());
        profile::WritePrivateProfileString("Ports", "COM3", scanner.device(), TovanIniPath());
        profile::WritePrivateProfileString("Ports", "COM4", printer.device(), TovanIniPath());
        view = start();
        ASSERT_TRUE(far.open(printer.farDevice()));
        QObject::connect(&far, &serial::Port::chunk, [this](const QByteArray& b) { received += b; });
    }
    // Reads what reached the printer until the text has the expected length or a bound passes.
    QByteArray receive(qsizetype length) {
        QElapsedTimer clock;
        clock.start();
        QSignalSpy spy(&far, &serial::Port::chunk);
        while (received.size() < length && clock.elapsed() < 10000)
            spy.wait(200);
        return received;
    }
    void selectRows(std::initializer_list<int> rows) {
        forms::Grid* grid = view->grd_tableview;
        grid->clearSelectedRows();
        for (int r : rows)
            grid->selectBookmark(grid->rowBookmark(r));
    }
    testsupport::PtyPair printer;
    testsupport::PtyPair scanner;
    serial::Port far;
    QByteArray received;
    frmTableView* view = nullptr;
};

TEST_F(MonarchTest, TwoLabelsArriveByteExactAndInTheSelectionsOrder) {
    EXPECT_TRUE(MainForm()->ports().MSComm1->PortOpen()); // the scanner opens with the main window
    db.exec("UPDATE resources SET leadername = NULL WHERE resourceid = 104");
    selectRows({4, 0});
    forms::Grid* grid = view->grd_tableview;
    grid->setRow(4);
    const QStringList second = MonarchPackets(*view->dat_tableview->recordset(), gCheckinConnection);
    grid->setRow(0);
    const QStringList first = MonarchPackets(*view->dat_tableview->recordset(), gCheckinConnection);
    const QByteArray expected = (second.join(QString()) + first.join(QString())).toLatin1();
    PrintBarcodeLabels();
    EXPECT_EQ(receive(expected.size()), expected);
    EXPECT_EQ(grid->row(), 0);
    // The golden start of the format packet and the Null leader of row 4.
    EXPECT_TRUE(
        expected.startsWith("{I,B,0,1,0,0|}{F,21,A,R,E,200,400,\"KELD\"|T,001,6,V,150,285,2,2,4,3,B,L,0,0|"));
    EXPECT_TRUE(expected.contains("{B,21,N,1|1,\"E-10.2\"|2,\"Engine 2\"|3,\"\"|4,\"CDF\"|"));
    EXPECT_TRUE(MainForm()->ports().MSComm2->PortOpen());
}

TEST_F(MonarchTest, APrinterOnTheScannersPortSharesItsControl) {
    gCheckinSettings.barprinter = gCheckinSettings.scanner;
    selectRows({0});
    serial::Port scannerFar;
    ASSERT_TRUE(scannerFar.open(scanner.farDevice()));
    QByteArray atScanner;
    QObject::connect(&scannerFar, &serial::Port::chunk, [&](const QByteArray& b) { atScanner += b; });
    PrintBarcodeLabels();
    QSignalSpy spy(&scannerFar, &serial::Port::chunk);
    while (!atScanner.endsWith("\"|}") && spy.wait(1000)) {
    }
    EXPECT_TRUE(atScanner.startsWith("{I,"));
    EXPECT_FALSE(MainForm()->ports().MSComm2->PortOpen());
}

TEST_F(MonarchTest, AScanArrivingDuringTheLabelIsTaken) {
    std::vector<ScannedRecord> scans;
    Hooks().FillFormFromScan = [&](const ScannedRecord& r) { scans.push_back(r); };
    selectRows({0});
    // The scanner's text is waiting when the label's bytes are sent; the wait lets it in.
    scanner.send("\\2\\I\\N\\O-7\\SCANNED\\~");
    PrintBarcodeLabels();
    QSignalSpy spy(MainForm()->ports().MSComm1, &serial::CommControl::OnComm);
    if (scans.empty()) spy.wait(3000);
    Hooks().FillFormFromScan = nullptr;
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].controls[0].second, "O-7");
}

TEST_F(MonarchTest, APrinterPortThatCannotOpenIsTold) {
    profile::WritePrivateProfileString("Ports", "COM4", "/nonexistent/tty", TovanIniPath());
    gCheckinSettings.barprinter = QStringLiteral("com4");
    MainForm()->ports().ClosePrinterPort();
    selectRows({0});
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    PrintBarcodeLabels();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(
        script.shown()[0].text.startsWith("Error encountered on open of barcode printer port. Error: "));
    EXPECT_TRUE(script.shown()[1].text.startsWith("The label of C-2 was not printed: "));
}

// A label whose person and qualifications cannot be read (the server gone) is not sent without
// them: scanned back, it would make a resource without its number and qualifications. The command
// says why once, naming the lost link, and the printer receives nothing until the next label.
TEST_F(MonarchTest, ALabelWhoseRowsCannotBeReadIsNotSentAndSaysWhy) {
    db.exec("INSERT INTO quals (resourceid, kindcode, trainee) SELECT resourceid, 'COOK', 'T' FROM resources "
            "WHERE requestnumber = 'C-2'");
    selectRows({0});
    forms::Grid* grid = view->grd_tableview;
    grid->setRow(0);
    const QByteArray label =
        MonarchPackets(*view->dat_tableview->recordset(), gCheckinConnection).join(QString()).toLatin1();
    ASSERT_TRUE(label.contains("\\COOK\\T\\"));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK).allowUnused();
    {
        const testsupport::ServerAway away(db);
        forms::beginAction();
        PrintBarcodeLabels();
    }
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(ado::namesLostLink(script.shown()[0].text)) << script.shown()[0].text.toStdString();
    forms::beginAction();
    PrintBarcodeLabels();
    EXPECT_EQ(receive(label.size()), label);
}

} // namespace
