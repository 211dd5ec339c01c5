#include "platform/serial/commcontrol.h"

#include "platform/serial/serialport.h"
#include "platform/vb/codepage.h"
#include "platform/vb/error.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QTimer>

namespace serial {

CommControl::CommControl(DeviceOfPort devices, QObject* parent)
    : QObject(parent)
    , m_devices(std::move(devices))
    , m_port(new Port(this)) {
    connect(m_port, &Port::chunk, this, [this](const QByteArray& text) {
        m_received += text;
        Q_EMIT OnComm();
    });
}

CommControl::~CommControl() = default;

void CommControl::setCommPort(int port) {
    if (PortOpen()) throw vb::Error(8005, QStringLiteral("Port already open"));
    m_commPort = port;
}

void CommControl::setSettings(const QString& settings) {
    // The only line the devices run at.
    if (settings.simplified()
            .remove(QLatin1Char(' '))
            .compare(QLatin1String("9600,N,8,1"), Qt::CaseInsensitive) != 0)
        throw vb::Error(380, QStringLiteral("Invalid property value"));
    m_settings = settings;
}

bool CommControl::PortOpen() const {
    return m_port->isOpen();
}

void CommControl::setPortOpen(bool open) {
    if (!open) {
        m_port->close();
        m_received.clear();
        return;
    }
    if (PortOpen()) throw vb::Error(8005, QStringLiteral("Port already open"));
    const QString device = m_commPort > 0 && m_devices ? m_devices(m_commPort) : QString();
    if (device.isEmpty()) throw vb::Error(8002, QStringLiteral("Invalid port number"));
    if (!m_port->open(device))
        throw vb::Error(8010, QStringLiteral("The hardware is not available: ") + m_port->errorString());
}

QString CommControl::Input() {
    if (!PortOpen()) throw vb::Error(8012, QStringLiteral("The device is not open"));
    const QByteArray waiting = m_received + m_port->readAll();
    m_received.clear();
    return vb::fromWindows1252(waiting);
}

void CommControl::Output(const QString& text) {
    if (!PortOpen()) throw vb::Error(8012, QStringLiteral("The device is not open"));
    if (!m_port->write(vb::toWindows1252(text)))
        throw vb::Error(8010, QStringLiteral("The hardware is not available: ") + m_port->errorString());
}

bool CommControl::WaitSent(int boundMs) {
    QIODevice* io = m_port->io();
    if (!io) return true; // nothing was sent
    QElapsedTimer clock;
    clock.start();
    while (io->bytesToWrite() > 0) {
        const qint64 left = boundMs - clock.elapsed();
        if (left <= 0) return false;
        QEventLoop loop;
        connect(io, &QIODevice::bytesWritten, &loop, &QEventLoop::quit);
        connect(io, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
        connect(io, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
        loop.exec();
        // Closed meanwhile (the options may close it): what waited was dropped, not sent.
        if (!PortOpen()) return false;
    }
    return true;
}

QString CommControl::device() const {
    return m_port->device();
}

} // namespace serial
