#pragma once
// The pages closed before a dial-mode or fleet-size change resets the tables they show.

#include "core/pdt/pdtdialmode.h"

// Closes the open pages that show the table (each writes back its last edits first).
void ClosePagesShowing(PdtDialMode::Table table);
