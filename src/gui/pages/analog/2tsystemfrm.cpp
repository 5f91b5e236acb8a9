/*
 * Declares the 2-tone system strip page from its form's rules.
 */
#include "gui/pages/analog/2tsystemfrm.h"

#include "core/analog/twotonesystemform.h"

StripPageDecl TwoToneSystemPage(const PageContext&)
{
    return {.rules = StripRules<CTwoToneSystemForm>(), .tabsFit = true};
}
