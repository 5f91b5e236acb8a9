#pragma once
// References between the records of the image, resolved where they are used. A loader keeps a
// reference as the file stores it, so that opening and saving a file never changes what the radio
// gets; a value that names no record in use (a free record, a number past its table) resolves to
// NO_RECORD here and is never used as an index.

#include "core/model/machinetables.h"

#include <cstdint>

constexpr int NO_RECORD = -1;

// The 0-based index of the record a 1-based number names when that record is in use, else NO_RECORD.
int DigitalContactIndex(const CMachineTables& t, unsigned number);
int RxGroupListIndex(const CMachineTables& t, unsigned number);
int ChannelIndex(const CMachineTables& t, unsigned number);
int EncryptKeyIndex(const CMachineTables& t, unsigned number);
int PdtContactIndex(const CMachineTables& t, unsigned number);

// The kind whose fields a channel carries: a stored kind other than digital, dual-mode or trunk is
// read, shown and written as analog, while the stored byte itself is kept.
uint8_t ChannelKindOf(const CHANNEL_INFO& ch);
// The channel list that shows the channel (CHANNEL_LIST_*); CHANNEL_LIST_NONE for a free record.
uint8_t ChannelListOf(const CHANNEL_INFO& ch);

// Group-list members: the stored count bounded by the member array, and the contact that member k
// names (NO_RECORD past the count, for a free contact or a number past the contact table).
int RxGroupMemberCount(const RX_GROUP_LIST_INFO& list);
int RxGroupMemberIndex(const CMachineTables& t, const RX_GROUP_LIST_INFO& list, int k);
int TrunkGroupMemberCount(const TRUNK_GROUP_LIST_INFO& list);
int PdtGroupMemberIndex(const CMachineTables& t, const TRUNK_GROUP_LIST_INFO& list, int k);

// The stored protocol 1 is PDT; every other value, 2 and 3 included, works as DMR.
bool IsPdtProtocol(const SIGNAL_DIGITAL_INFO& s);
