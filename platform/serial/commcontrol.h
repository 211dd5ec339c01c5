#pragma once
// The serial communications control a program holds for each port it drives: the port number
// (its device is the program's to say), the settings text, PortOpen to open and close, Input,
// Output, and an event while text arrives. Failures raise vb::Error with the control's numbers:
// 8002 a port number without a device, 8005 a port already open, 8010 a device that cannot be
// opened, 8012 a port that is not open, 380 settings other than 9600 baud, no parity, 8 data
// bits and 1 stop bit. Text is Windows-1252 on the wire.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace serial {

class Port;

class CommControl : public QObject {
    Q_OBJECT
public:
    // The device of a port number; empty when the number has none.
    using DeviceOfPort = std::function<QString(int port)>;
    explicit CommControl(DeviceOfPort devices, QObject* parent = nullptr);
    ~CommControl() override;

    int CommPort() const { return m_commPort; }
    void setCommPort(int port);
    QString Settings() const { return m_settings; }
    void setSettings(const QString& settings);
    bool PortOpen() const;
    void setPortOpen(bool open);
    // All text waiting in the receive buffer, which is then empty.
    QString Input();
    // Sends the text as it stands, after what was sent before.
    void Output(const QString& text);
    // Lets window events run until everything sent has left the port or boundMs have passed;
    // false when text was still waiting or the port was closed meanwhile. Never sleeps.
    bool WaitSent(int boundMs);
    // The device the port was opened on.
    QString device() const;

Q_SIGNALS:
    // Something happened on the port: above all, received text waits.
    void OnComm();

private:
    DeviceOfPort m_devices;
    Port* m_port;
    QByteArray m_received; // what arrived and was not yet read
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
};

} // namespace serial
