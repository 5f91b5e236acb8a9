#pragma once
// Channel records in their data-file form (the 72-byte channel child, the 32-byte extension child,
// the in-use bitmap), the default channels per model and the default new records. Free functions
// on the record tables, so the section routines of CMachineData stay thin.

#include "core/model/imageenv.h"
#include "core/model/machinetables.h"
#include "core/model/modelstate.h"

#include <cstdint>

constexpr int CHANNEL_CHILD_SIZE = 72;
constexpr int CHANNEL_EXT_CHILD_SIZE = 32;
constexpr int CHANNEL_BITMAP_SIZE = MAX_CHANNELS / 8;

// MHz to whole Hz, then to a multiple of 10 Hz; clamped to what 32 bits hold (NaN gives all ones).
uint32_t ChannelFreqToHz(double mhz);
// A frequency cut to whole Hz, held in 32 bits: NaN and values at or below 0 give 0, values past
// the range the largest value (a band limit from a damaged file must not overflow the conversion).
uint32_t TruncatedHz(double mhz);
double ChannelHzToFreq(uint32_t hz);
// The Hz a frequency is stored as: storedHz while mhz still reads as them, else mhz rounded.
uint32_t ChannelStoredHz(double mhz, uint32_t storedHz);

// Tone text of a fixed 6-byte field (ends at its first 0 or 0xFF byte) to its 16-bit code.
uint16_t ChannelToneFieldToCode(const char* field);
// The text of a code into a 6-byte field: text and terminator, the rest of the field untouched.
void ChannelToneCodeToField(uint16_t code, char* field);

// The child of an in-use record, 0xFF where its kind stores nothing.
void PackChannelRecord(const ModelState& m, const CHANNEL_INFO& ch, uint8_t out[CHANNEL_CHILD_SIZE]);
// Places a child in the record its number names, correcting the options the format corrects and
// dropping emergency systems, encryption keys, roaming lists and personalities that are not in use
// (the tables those live in must be loaded first); the kind, contact, group list and trunk pairs
// stay as stored. Returns the channel number, or 0 (nothing changed) when the number is outside
// 1..1024.
int UnpackChannelRecord(const ModelState& m, CMachineTables& t, const uint8_t in[CHANNEL_CHILD_SIZE]);
// Before the children: every record free, the kind list cleared.
void ClearChannelTable(CMachineTables& t);
// After the children: list positions of files from before per-list numbering, encryption switch.
void FinishChannelLoad(const ModelState& m, CMachineTables& t);

void PackChannelBitmap(const CMachineTables& t, uint8_t out[CHANNEL_BITMAP_SIZE]);

void PackChannelExtRecord(const CHANNEL_EXT_INFO& ext, uint8_t out[CHANNEL_EXT_CHILD_SIZE]);
// As UnpackChannelRecord, for an extension child.
int UnpackChannelExtRecord(CMachineTables& t, const uint8_t in[CHANNEL_EXT_CHILD_SIZE]);

// Digital and analog default channels of the current band: 6 each for band 0 (or below), else 3.
int DefaultChannelPairs(const ModelState& m);
// The default channels of the current model over the table (other records untouched).
void WriteDefaultChannels(const ModelState& m, const ImageEnv& env, CMachineTables& t);
struct ChannelListCounts {
    int digital, analog, dual, trunk;
};
// The whole channel section: table freed, default channels and kind list; returns the list counts.
ChannelListCounts InitChannelSection(const ModelState& m, const ImageEnv& env, CMachineTables& t);
// Every extension record free, then one per default analog channel.
void WriteDefaultChannelExtensions(const ModelState& m, CMachineTables& t);
// The defaults of a train record for channel number.
void WriteNewTrainRecord(CHANNEL_EXT_INFO& ext, int number);

// A default digital channel at number (1..1024), ListPosition position + 1; false for a bad number.
bool WriteNewChannelRecord(const ModelState& m, CMachineTables& t, int number, int position);
// A default analog channel with an empty name; also frees the channel's extension record.
bool WriteNewAnalogChannelRecord(const ModelState& m, CMachineTables& t, int number, int position);

// The lowest-numbered channel other than skip whose TxContact names a DMR contact of callType;
// 0xFFFF when none.
uint16_t FindChannelWithCallType(const CMachineTables& t, uint16_t skip, uint8_t callType);
