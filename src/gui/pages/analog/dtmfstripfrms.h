#pragma once
// The DTMF record pages, the phone-interconnect systems page and the signalling personality page
// on the strip. The rules live in core/analog (dtmfforms.h, personalityform.h); a page declares
// the rows its layout shows and binds their handlers. Controls a layout does not show keep their
// fields in the form model and load and save like shown ones. These pages have no Cancel button.

#include "gui/pages/recordstrippage.h"

// One page over the DTMF systems, in its own layout or in that of the 5-tone set (the two
// timings, the long timing and the star/hash option).
StripPageDecl DtmfSystemPage(const PageContext& context);
StripPageDecl DtmfSystem5TPage(const PageContext& context);
StripPageDecl DtmfCallListPage(const PageContext& context);
StripPageDecl DtmfDecodePage(const PageContext& context);
StripPageDecl PhoneSystemPage(const PageContext& context);
// One page, laid out by the signalling set of the image's model.
StripPageDecl PersonalityPage(const PageContext& context);
