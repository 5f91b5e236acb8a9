#pragma once
// The general-settings area: every block of the general settings from the display block to the
// end of the record. Every general-settings page compares all of it, not only the fields it
// edits; the preset short texts at the head belong to another page.

#include "core/model/records_general.h"
#include "core/pagekit/pagesnapshot.h"

#include <cstddef>

inline void AddGeneralArea(CPageSnapshot& snapshot, const GENERAL_SETTINGS_INFO& g)
{
    snapshot.Add(g.Lcd);
    snapshot.Add(g.Time);
    snapshot.Add(g.Mic);
    snapshot.Add(g.Password);
    snapshot.Add(g.Chan);
    snapshot.Add(g.DateRange);
    snapshot.Add(g.Reserved8);
    snapshot.Add(g.Audio);
    snapshot.Add(g.Reserved11);
    snapshot.Add(g.Vox);
    snapshot.Add(g.Gps);
    snapshot.Add(g.Vibrate);
    snapshot.Add(g.Misc);
    snapshot.Add(g.Ip);
    snapshot.Add(g.Reserved22);
}

// A block added behind the last one must join the area above.
static_assert(sizeof(GENERAL_SETTINGS_INFO) -
                      (offsetof(GENERAL_SETTINGS_INFO, Reserved22) + sizeof(GEN_RESERVED22_INFO)) <
                  alignof(GENERAL_SETTINGS_INFO),
              "the general-settings area ends with its last block");
