#pragma once
// Page appearance objects that need the GUI: the page background brush and the UI font.

#include <QBrush>
#include <QFont>

extern QBrush g_hPageBackBrush;  // solid brush of g_crPageBack
extern QFont g_fontUi;           // g_strUiFontName at g_dUiFontSize points
