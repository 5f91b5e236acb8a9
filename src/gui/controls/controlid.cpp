/*
 * Creates a button named by its id, without the auto-default that buttons in a dialog otherwise
 * get.
 */
#include "gui/controls/controlid.h"

#include <QPushButton>

QPushButton* IdButton(int id, const QString& caption, QWidget* parent)
{
    auto* button = WithId(new QPushButton(caption, parent), id);
    button->setAutoDefault(false);
    return button;
}
