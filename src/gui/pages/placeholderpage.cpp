#include "gui/pages/placeholderpage.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderPage::CPlaceholderPage(const QString& pageClass, const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(pageClass);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("caption"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
