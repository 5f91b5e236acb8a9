#pragma once
// CUfApp: the utility object. Its one instance theUf is the object on which every shared
// routine is called. The routines that need widgets live in gui/app (CUfUi).

#include "core/app/base.h"

class CUfApp : public CBase {
public:
    // ---- tone codes and signalling conversions (ufapp_tones.cpp) ----

    // ---- radio identity and model checks (ufapp_identity.cpp) ----

    // ---- MPT 1343 numbering ranges (ufapp_mpt.cpp) ----

    // ---- edit range checks (ufapp_range.cpp) ----
};

extern CUfApp theUf;
