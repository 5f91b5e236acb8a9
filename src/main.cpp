#include <QApplication>

#include "gui/app/olvyapp.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Olvy"));
    COlvyApp olvy;
    if (!olvy.InitInstance())
        return olvy.ExitInstance(1);
    return olvy.ExitInstance(app.exec());
}
