#include "platform/serial/serialport.h"
#include "tests/support/ptypair.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Waits until the port has handed on at least the given text, in however many chunks.
QByteArray receive(QSignalSpy& spy, qsizetype size) {
    const auto gathered = [&spy] {
        QByteArray text;
        for (const auto& args : std::as_const(spy))
            text += args.at(0).toByteArray();
        return text;
    };
    while (gathered().size() < size && spy.wait(5000)) {
    }
    return gathered();
}

TEST(SerialPort, TextSentAtTheFarEndArrivesAsChunks) {
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ready());
    serial::Port port;
    ASSERT_TRUE(port.open(pty.device())) << port.errorString().toStdString();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device(), pty.device());

    QSignalSpy spy(&port, &serial::Port::chunk);
    pty.send("\\2\\first");
    pty.send("\\second\\~");
    const QByteArray whole("\\2\\first\\second\\~");
    EXPECT_EQ(receive(spy, whole.size()), whole);

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.readAll().isEmpty());
}

TEST(SerialPort, WrittenTextLeavesUnchanged) {
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ready());
    // Two ports on the two ends: what one writes, the other reads.
    serial::Port port;
    ASSERT_TRUE(port.open(pty.device()));
    serial::Port far;
    ASSERT_TRUE(far.open(pty.farDevice())) << far.errorString().toStdString();
    QSignalSpy spy(&far, &serial::Port::chunk);
    const QByteArray packet("{F,1,A,R,E,200,200,\"LABEL\"|\r\n");
    EXPECT_TRUE(port.write(packet));
    EXPECT_EQ(receive(spy, packet.size()), packet);
}

TEST(SerialPort, DeviceThatCannotOpenGivesTheReason) {
    serial::Port port;
    EXPECT_FALSE(port.open(QStringLiteral("/dev/no-such-card-reader")));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.errorString().isEmpty());
    EXPECT_FALSE(port.open(QString()));
    EXPECT_FALSE(port.write("x"));
}

} // namespace
