#pragma once

#include <QChar>

// The decimal separator the user sees: the program's g_strDecimalSep, the system's until start-up
// sets it.
QChar ShownDecimalSep();
