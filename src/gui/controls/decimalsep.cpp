/*
 * Picks the first character of the program's separator text, or the system's separator while that
 * text is empty.
 */
#include "gui/controls/decimalsep.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"

QChar ShownDecimalSep()
{
    return g_strDecimalSep.isEmpty() ? theUf.GetDecimalSeparator() : g_strDecimalSep.at(0);
}
