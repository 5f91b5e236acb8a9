#pragma once
// CIPAddressCtrl: an IPv4 address edit. Four dotted fields; a blank field reads as 0 and a
// field above 255 as 255, so every text gives an address.

#include <QLineEdit>
#include <cstdint>

class CIPAddressCtrl : public QLineEdit {
    Q_OBJECT
public:
    explicit CIPAddressCtrl(QWidget* parent = nullptr);

    // Host byte order: 192.168.1.100 is 0xC0A80164.
    uint32_t GetAddress() const;
    void SetAddress(uint32_t address);
    static uint32_t ParseAddress(const QString& text);
    static QString AddressText(uint32_t address);

Q_SIGNALS:
    void addressChanged(uint32_t address);
};
