#pragma once
// The DDA template list: up to ten template files, each recorded by path, size and first four
// bytes, and the number of the selected one. The page's actions change the list at once.

#include "core/model/records_misc.h"

#include <QString>

enum class DdaAddResult {
    Added,
    Full,       // ten templates already
    Unreadable, // the file cannot be opened: nothing changes
    TooShort,   // under four bytes: no header to record
};

// The templates that count: the stored count, at most ten.
int DdaTemplateCount(const DDA_TEMPLATE_INFO& dda);
// Records the file as the last template.
DdaAddResult AddDdaTemplate(DDA_TEMPLATE_INFO& dda, const QString& path);
// Removes template number (1-based); the later ones move up and the last slot is cleared. A
// number past the templates (an empty row) removes nothing and answers false. The selection
// follows its file: it moves up with it, and becomes none when its own template goes.
bool DeleteDdaTemplate(DDA_TEMPLATE_INFO& dda, int number);
// A selection the list cannot show (above the count) becomes none; true when it changed.
bool ResetDdaSelection(DDA_TEMPLATE_INFO& dda);
// Whether the page's close check sees a change: the count, or a header or a length of a template
// in use. Paths and the selection are not compared.
bool DdaTemplatesDiffer(const DDA_TEMPLATE_INFO& a, const DDA_TEMPLATE_INFO& b);
