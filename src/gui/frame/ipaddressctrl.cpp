/*
 * Keeps the address only as the edit's text: each read parses it again, each text change emits the
 * parsed value, and finishing the edit rewrites it in settled form.
 */
#include "gui/frame/ipaddressctrl.h"

#include "core/config/inilib.h"

#include <QRegularExpressionValidator>

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(\d{0,3}(\.\d{0,3}){0,3})")), this));
    setAlignment(Qt::AlignCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { Q_EMIT addressChanged(GetAddress()); });
    // The text settles to the four fields the address reads as.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const QString settled = AddressText(GetAddress());
        if (text() != settled)
            setText(settled);
    });
}

uint32_t CIPAddressCtrl::ParseAddress(const QString& text)
{
    const QStringList fields = text.split(u'.');
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        // A missing field reads as an empty string and so as 0: "10.300" gives 10, 255, 0, 0,
        // which is 0x0AFF0000.
        const uint32_t field = std::min(255u, fields.value(i).left(3).toUInt());
        address = (address << 8) | field;
    }
    return address;
}

QString CIPAddressCtrl::AddressText(uint32_t address)
{
    return IniFormatIPv4(address);
}

uint32_t CIPAddressCtrl::GetAddress() const
{
    return ParseAddress(text());
}

// Goes through setText, so a changed text emits addressChanged just as typing does.
void CIPAddressCtrl::SetAddress(uint32_t address)
{
    setText(AddressText(address));
}
