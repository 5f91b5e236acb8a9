/*
 * Makes the application's focused widget lose and regain focus without opening a window, through a
 * guarded pointer because a focus-out handler may delete that widget.
 */
#include "gui/link/saveassistdlg.h"

#include <QApplication>
#include <QPointer>

CSaveAssistDlg::CSaveAssistDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("344"));
}

int CSaveAssistDlg::exec()
{
    // The focus-out runs synchronously, before the save goes on.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused) {
        focused->clearFocus();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }
    setResult(QDialog::Accepted);
    return QDialog::Accepted;
}
