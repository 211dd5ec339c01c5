#pragma once
// Two pseudo-terminals joined by socat, standing in for a serial cable: a program opens
// device() as its port and the test writes the far end's text with send(). socat is started
// here and stopped when the object goes; a machine without socat fails the test.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // True once socat has both ends up; the constructor fails the test otherwise.
    bool ready() const { return m_ready; }
    // The end the program under test opens.
    QString device() const;
    // The far end, for a test that reads what the program writes.
    QString farDevice() const;
    // Writes text into the far end; it arrives at device() as the device's input.
    void send(const QByteArray& text);

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QFile m_far;
    bool m_ready = false;
};

} // namespace testsupport
