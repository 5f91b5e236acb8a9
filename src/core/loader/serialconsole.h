#pragma once
// The board's U-Boot console on a serial line, as a loader console.

#include "core/loader/loaderrunner.h"
#include "platform/serialport.h"

namespace olvy {

class SerialConsole : public LoaderConsole {
    Q_OBJECT
public:
    explicit SerialConsole(QObject* parent = nullptr);
    // Opens the line at 115200 8N1, or keeps it when it is already open on that path.
    bool open(const QString& path);
    QString errorText() const { return m_port.errorText(); }
    QString path() const { return m_port.path(); }

    bool isReady() const override { return m_port.isOpen(); }
    void send(const QByteArray& bytes) override { m_port.send(bytes); }
    void stop() override { m_port.close(); }

private:
    platform::SerialPort m_port;
};

} // namespace olvy
