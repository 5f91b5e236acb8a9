#pragma once
// The record tables and blocks of the image as the loader and saver declare them, for those that
// show them (grid and strip pages take their slots, in-use tests and order lists from here) and for
// the section table, whose sections that are one table or one block are loaded and saved by them.

struct BlockNode;
struct RecordTable;

namespace ImageTables {
const RecordTable& Channels();
const RecordTable& Zones();
const RecordTable& ScanLists();
const RecordTable& RoamLists();
const RecordTable& TwoToneContacts();
const RecordTable& TwoToneDecodes();
const RecordTable& FiveToneSystems();
const RecordTable& FiveToneContacts();
const RecordTable& FiveToneStatus();
const RecordTable& MdcContacts();
const RecordTable& DigitalContacts();
const RecordTable& RxGroupLists();
const RecordTable& PdtContacts();

// The sections that are one table or one block of the kit and show nowhere else.
extern const RecordTable& ChannelExt;
extern const RecordTable& PhoneSystems;
extern const RecordTable& Personalities;
extern const RecordTable& QuickTexts;
extern const RecordTable& DmrStatusMsgs;
extern const RecordTable& PdtMonitorGroupLists;
extern const BlockNode& PriorityCall;
extern const BlockNode& SignallingDigital;
extern const BlockNode& Signalling2Tone;
extern const BlockNode& Signalling5Tone;
extern const BlockNode& IpConfig;
extern const BlockNode& MobileTexts;
extern const BlockNode& PdtGroupListSel;
extern const BlockNode& PdtCommonContacts;
extern const BlockNode& PdtSystem;
extern const BlockNode& PdtTimers;
} // namespace ImageTables
