#pragma once

#include <QDialog>

// The about box: program name and version, the program's description and an OK button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
