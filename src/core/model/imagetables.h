#pragma once
// The record tables of the image as the loader and saver declare them, for those that show them
// (grid and strip pages take their slots, in-use tests and order lists from here).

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
} // namespace ImageTables
