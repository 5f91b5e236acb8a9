#pragma once
// CSaveAssistDlg: run modally before a save, it takes the keyboard focus from the page that
// has it and gives it back at once, so that an edit which stores its value when it loses the
// focus stores it now. Nothing is shown.

#include <QDialog>

class CSaveAssistDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSaveAssistDlg(QWidget* parent = nullptr);
    int exec() override;
};
