/*
 * Builds the about box entirely in its constructor: colours, icon, two lines of text and the
 * button that closes it. The title, description and button label are fetched by number from the
 * language texts at that moment, so a box already built keeps its words if the language changes.
 */
#include "gui/app/aboutdlg.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(theUf.LoadLangString(14));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(g_crPageBack));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("1941"));
    // A program without a window icon would leave an empty label, so the style's computer icon
    // stands in.
    const QIcon programIcon = QApplication::windowIcon().isNull()
                                  ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(32, 32));

    auto* version = new QLabel(QStringLiteral("Olvy_") + QString::fromUtf16(PROGRAM_VERSION_TEXT), this);
    version->setObjectName(QStringLiteral("1761"));
    auto* description = new QLabel(theUf.LoadLangString(15), this);
    description->setObjectName(QStringLiteral("1762"));

    auto* ok = new QPushButton(theUf.LoadLangString(90008), this);
    ok->setObjectName(QStringLiteral("1"));
    // As the default button, OK also answers the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 and 1, beside the version and the description; the button sits in row
    // 2 under the text.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(description, 1, 1);
    layout->addWidget(ok, 2, 1, Qt::AlignRight);
}
