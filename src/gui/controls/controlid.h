#pragma once
// A control's object name is its id: tests and the page walks find it by that number.

#include <QString>

class QPushButton;
class QWidget;

template <class W> W* WithId(W* control, int id)
{
    control->setObjectName(QString::number(id));
    return control;
}

// A button that Enter does not press: Enter belongs to the edit or grid that has the focus.
QPushButton* IdButton(int id, const QString& caption, QWidget* parent);
