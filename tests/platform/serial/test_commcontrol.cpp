// The port control programs hold: numbers whose devices the program gives, settings, opening
// twice, text in and out in Windows-1252, the wait until sent text has left, and its errors.

#include "platform/serial/commcontrol.h"
#include "platform/serial/serialport.h"
#include "platform/vb/error.h"
#include "tests/support/ptypair.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

TEST(CommControl, OpensThePortsDeviceAndPassesTextBothWays) {
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ready());
    serial::CommControl control([&](int port) { return port == 3 ? pty.device() : QString(); });
    control.setCommPort(3);
    control.setSettings(QStringLiteral("9600,N,8,1"));
    EXPECT_FALSE(control.PortOpen());
    control.setPortOpen(true);
    EXPECT_TRUE(control.PortOpen());
    EXPECT_EQ(control.device(), pty.device());
    EXPECT_EQ(errorOf([&] { control.setPortOpen(true); }), 8005);
    EXPECT_EQ(errorOf([&] { control.setCommPort(4); }), 8005);

    QSignalSpy events(&control, &serial::CommControl::OnComm);
    pty.send("caf\xE9~");
    ASSERT_TRUE(events.wait(5000));
    QString in = control.Input();
    while (!in.contains(QLatin1Char('~')) && events.wait(2000))
        in += control.Input();
    EXPECT_EQ(in, QStringLiteral("caf\u00E9~"));
    EXPECT_EQ(control.Input(), QString());

    serial::Port far;
    ASSERT_TRUE(far.open(pty.farDevice()));
    QSignalSpy arrived(&far, &serial::Port::chunk);
    control.Output(QStringLiteral("{I,"));
    control.Output(QStringLiteral("\u20AC}"));
    EXPECT_TRUE(control.WaitSent(5000));
    QByteArray out;
    while (out.size() < 5 && arrived.wait(5000))
        for (const auto& args : std::as_const(arrived))
            out = out.isEmpty() ? args.at(0).toByteArray() : out;
    QByteArray all;
    for (const auto& args : std::as_const(arrived))
        all += args.at(0).toByteArray();
    EXPECT_EQ(all, QByteArray("{I,\x80}"));
    control.setPortOpen(false);
    EXPECT_FALSE(control.PortOpen());
}

TEST(CommControl, TheWaitFailsWhenTheTextCannotLeaveOrThePortClosesMeanwhile) {
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ready());
    serial::CommControl control([&](int) { return pty.device(); });
    control.setPortOpen(true);
    // Nobody reads the far end: far more than the line buffers hold stays waiting.
    const QString stalled(1 << 20, QLatin1Char('x'));
    control.Output(stalled);
    EXPECT_FALSE(control.WaitSent(200));
    // Closed while the wait runs: the waiting text is dropped, not sent.
    QTimer::singleShot(50, &control, [&] { control.setPortOpen(false); });
    EXPECT_FALSE(control.WaitSent(20000));
    EXPECT_FALSE(control.PortOpen());
}

TEST(CommControl, ErrorsCarryTheControlsNumbers) {
    serial::CommControl control(
        [](int port) { return port == 2 ? QStringLiteral("/nonexistent/tty") : QString(); });
    EXPECT_EQ(errorOf([&] { control.setSettings(QStringLiteral("19200,N,8,1")); }), 380);
    control.setCommPort(7);
    EXPECT_EQ(errorOf([&] { control.setPortOpen(true); }), 8002);
    control.setCommPort(2);
    EXPECT_EQ(errorOf([&] { control.setPortOpen(true); }), 8010);
    EXPECT_EQ(errorOf([&] { control.Input(); }), 8012);
    EXPECT_EQ(errorOf([&] { control.Output(QStringLiteral("x")); }), 8012);
    EXPECT_TRUE(control.WaitSent(10));
}

} // namespace
