#pragma once
// The pages closed before a dial-mode or fleet-size change resets the tables they show.

#include "core/pdt/pdtdialmode.h"

class CMachineData;
class CPageView;

// Closes the open pages that show the table about to be reset (each writes back its last edits
// first), but the page that changes it.
PdtDialMode::BeforeReset ClosingPagesShowing(CMachineData& image, const CPageView* except);
