#pragma once
// The widgets of the row kinds a form lays out as more than one plain Qt widget: a span edit with
// its arrows, a log, a grid the page fills itself. Each is named by its row's id.

#include "core/pagekit/pagecontrol.h"

class CSpanEdit;
class QWidget;

// The span edit of a span row, its range and word set from the row; it brings a typed value into
// range when it lets go, and its arrows (named by the row's spin id, null without one) step it.
CSpanEdit* NewItemSpanEdit(const FormItem& item, QWidget* parent, QWidget** arrows);
// Steps a span row's edit as its up (1) or down (-1) arrow does; nothing for another widget.
void StepSpanEdit(QWidget* edit, int direction);
QWidget* NewItemLog(const FormItem& item, QWidget* parent);
QWidget* NewItemGrid(const FormItem& item, QWidget* parent);
