#pragma once
// A serial device (card reader, barcode scanner, label printer) opened by its name at
// 9600 baud, no parity, 8 data bits, 1 stop bit. Text that arrives is handed on as it comes,
// in chunks of whatever size the device delivers.

#include <QByteArray>
#include <QObject>
#include <QString>

class QIODevice;
class QSerialPort;

namespace serial {

class Port : public QObject {
    Q_OBJECT
public:
    explicit Port(QObject* parent = nullptr);
    ~Port() override;

    // Opens the device ("/dev/ttyUSB0", or a name the system lists); false when it cannot, with
    // the reason in errorString(). An open port is closed first.
    bool open(const QString& device);
    bool isOpen() const;
    void close();
    // The device last opened or tried.
    QString device() const { return m_device; }
    QString errorString() const { return m_error; }

    // The open device itself, for a holder that only closes it.
    QIODevice* io() const;
    // Whatever waits in the receive buffer, which is then empty.
    QByteArray readAll();
    // Sends the text unchanged; false (with errorString()) when the port is closed or the write fails.
    bool write(const QByteArray& text);

Q_SIGNALS:
    // Text that arrived since the last chunk.
    void chunk(const QByteArray& text);

private:
    void readWaiting();

    QSerialPort* m_port;
    QString m_device;
    QString m_error;
};

} // namespace serial
