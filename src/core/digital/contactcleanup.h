#pragma once
// What the image does when a DMR contact goes away or changes its call type: every table that
// names the contact by its record number is repaired in place (channels, RX group lists, call
// keys, shortcuts, the two miscellaneous contacts, the dispatch private call target, telemetry
// and the digital emergency systems). Both contact pages (DMR and PDT numbering) run these; the
// pages that show the repaired tables see the change when they are next activated.

#include "core/app/callkeyrefs.h"
#include "core/model/machinetables.h"

#include <cstdint>

namespace ContactCleanup {

constexpr uint8_t kCallTypeSpecial = 5;

// The tables a clean-up changed.
struct Changes {
    bool channels = false;
    bool rxGroups = false;
    bool callKeys = false;
    bool shortcuts = false;
    bool misc = false;
    bool dispatch = false;
    bool telemetry = false;
    bool emergency = false;

    bool Any() const
    {
        return channels || rxGroups || callKeys || shortcuts || misc || dispatch || telemetry || emergency;
    }
    Changes& operator|=(const Changes& o);
};

// Contact n (1..512) was deleted; its record is already free.
Changes AfterDelete(CMachineTables& t, int n);
// Contact n's call type changed from oldType; the new type is already stored. A special contact
// whose ID changed comes here with oldType 5.
Changes AfterCallTypeChange(CMachineTables& t, int n, uint8_t oldType);

// The key and shortcut slot states: a slot freed holds mode 0, type 0xFF, message 0x00FF and
// call list 0xFFFF.
template <class Keys> void FreeKeySlot(Keys& keys, size_t i)
{
    keys.CallMode[i] = CALL_MODE_NONE;
    keys.CallType[i] = 0xFF;
    keys.TextMsg[i] = 0x00FF;
    keys.CallList[i] = 0xFFFF;
}

// Frees every call-key and shortcut slot whose message reference is textMsg (a quick text 1..10
// or 128 + a status message number). Returns the changes (callKeys, shortcuts).
Changes FreeKeysSendingMessage(CMachineTables& t, uint16_t textMsg);

// Removes contact n from the members of every RX group list in use; a list left without members
// is freed and the channels lose it (RemoveRxGroupReferences).
bool RemoveFromRxGroups(CMachineTables& t, int n, Changes& changes);
// RX group list `number` (1..32) is gone: channels in use that receive it get none (0).
bool RemoveRxGroupReferences(CMachineTables& t, int number);

// Whether deleting or retyping group contact n leaves the RX groups usable: false when n is a
// member of a list in use and no member slot of any list in use (the first 16) names another
// contact below 513.
bool GroupsKeepOtherMember(const CMachineTables& t, int n);

} // namespace ContactCleanup
