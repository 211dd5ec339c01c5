#include "tests/support/ptypair.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace testsupport {

PtyPair::PtyPair() {
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty()) {
        ADD_FAILURE() << "socat is not installed (scripts/setup installs it)";
        return;
    }
    // -d -d reports "starting data transfer loop" once both pseudo-terminals exist.
    m_socat.setProgram(socat);
    m_socat.setArguments(
        {QStringLiteral("-d"), QStringLiteral("-d"),
         QStringLiteral("pty,raw,echo=0,link=%1").arg(m_dir.filePath(QStringLiteral("device"))),
         QStringLiteral("pty,raw,echo=0,link=%1").arg(m_dir.filePath(QStringLiteral("far")))});
    m_socat.setProcessChannelMode(QProcess::SeparateChannels);
    m_socat.setReadChannel(QProcess::StandardError);
    m_socat.start();
    if (!m_socat.waitForStarted()) {
        ADD_FAILURE() << "socat did not start: " << m_socat.errorString().toStdString();
        return;
    }
    QByteArray log;
    while (!log.contains("starting data transfer loop")) {
        if (!m_socat.waitForReadyRead(10000)) {
            ADD_FAILURE() << "socat did not join the pseudo-terminals: " << log.toStdString();
            return;
        }
        log += m_socat.readAllStandardError();
    }
    m_far.setFileName(m_dir.filePath(QStringLiteral("far")));
    if (!m_far.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        ADD_FAILURE() << "cannot open the far end: " << m_far.errorString().toStdString();
        return;
    }
    m_ready = true;
}

PtyPair::~PtyPair() {
    m_far.close();
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(5000)) {
            m_socat.kill();
            m_socat.waitForFinished();
        }
    }
}

QString PtyPair::device() const {
    return m_dir.filePath(QStringLiteral("device"));
}

QString PtyPair::farDevice() const {
    return m_dir.filePath(QStringLiteral("far"));
}

void PtyPair::send(const QByteArray& text) {
    ASSERT_TRUE(m_ready) << "the pseudo-terminals are not up";
    ASSERT_EQ(m_far.write(text), text.size()) << m_far.errorString().toStdString();
}

} // namespace testsupport
