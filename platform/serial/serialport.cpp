#include "platform/serial/serialport.h"

#include <QSerialPort>

namespace serial {

Port::Port(QObject* parent)
    : QObject(parent)
    , m_port(new QSerialPort(this)) {
    connect(m_port, &QSerialPort::readyRead, this, &Port::readWaiting);
}

Port::~Port() {
    close();
}

bool Port::open(const QString& device) {
    close();
    m_device = device;
    m_error.clear();
    if (device.trimmed().isEmpty()) {
        m_error = tr("No device named");
        return false;
    }
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_error = m_port->errorString();
        return false;
    }
    // Settings go after the open: QSerialPort applies them to an open device only then.
    const bool set = m_port->setBaudRate(QSerialPort::Baud9600) && m_port->setParity(QSerialPort::NoParity) &&
                     m_port->setDataBits(QSerialPort::Data8) && m_port->setStopBits(QSerialPort::OneStop) &&
                     m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        m_error = m_port->errorString();
        m_port->close();
        return false;
    }
    return true;
}

QIODevice* Port::io() const {
    return m_port;
}

bool Port::isOpen() const {
    return m_port->isOpen();
}

void Port::close() {
    if (m_port->isOpen()) m_port->close();
}

QByteArray Port::readAll() {
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

bool Port::write(const QByteArray& text) {
    if (!m_port->isOpen()) {
        m_error = tr("The port is not open");
        return false;
    }
    if (m_port->write(text) != text.size()) {
        m_error = m_port->errorString();
        return false;
    }
    return true;
}

void Port::readWaiting() {
    const QByteArray text = m_port->readAll();
    if (!text.isEmpty()) Q_EMIT chunk(text);
}

} // namespace serial
