#pragma once
// The wheel over a tall dialog scrolls it; a combo box the pointer merely passes over must not
// change its choice on the way. Installed once on the application, so every combo box of the
// program takes the wheel only while it has the focus.

#include <QObject>

class CWheelGuard : public QObject {
    Q_OBJECT
public:
    // Idempotent: the application holds one guard.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
