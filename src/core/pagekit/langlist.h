#pragma once
// The entries of a '|'-separated language list, each with its position as its data; at least
// atLeast of them (numbered where the language file has fewer), so no stored value is lost for
// want of a text. (Defined with the page rows in pagecontrol.cpp.)

#include "core/pagekit/formmodel.h"

#include <vector>

std::vector<FormEntry> LangListEntries(int text, int atLeast = 0);
