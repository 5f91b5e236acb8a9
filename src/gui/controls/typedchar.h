#pragma once

#include <QKeyEvent>

// True when the key press types one printable character (not a control or Ctrl chord), the
// keys the filtered edits decide on; every other key goes to the edit as it is.
inline bool IsTypedCharacter(const QKeyEvent* event)
{
    const QString typed = event->text();
    return typed.size() == 1 && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7F &&
           !(event->modifiers() & Qt::ControlModifier);
}
