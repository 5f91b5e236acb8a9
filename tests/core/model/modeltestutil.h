#pragma once
// Shared set-up of the image tests: a model state as start-up sets it, a fixed clock, and
// hand-built data files.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "core/model/machinedata.h"

// Resets the program state and sets the model state the way start-up does from system.ini.
void SetModelState(const QString& model, uint8_t subType);

// An image with the defaults of the given model state.
std::unique_ptr<CMachineData> DefaultImage(const QString& model, uint8_t subType);

// Saves the image and fails the test when that fails.
QByteArray SavedBytes(CMachineData& image);

// A data file of root and /1 of the current model state, then whatever addNodes appends under the root.
QByteArray BuildFile(const std::function<void(CMachineData& writer, uint32_t root)>& addNodes = {});

// A heap copy of an image, and whether two images hold the same records.
std::unique_ptr<CMachineData> CopyOf(const CMachineData& image);
bool SameRecords(const CMachineData& a, const CMachineData& b);

// Byte access to a file image; /1's data starts at IDENT_DATA.
constexpr int IDENT_DATA = 52;
void PutText16(QByteArray& bytes, int at, const char16_t* text);

// Full tables as the pages can leave them: every DMR contact, group list, quick text, status
// message, phone system, personality and PDT group list in use with values in every field.
void FillFullDmrImage(CMachineData& image);
// Every emergency system, key, roaming list and personality that channels may name put in use.
void MarkReferencedRecordsUsed(CMachineData& image);
// 1024 channels in use, the four kinds in turn, with values in every stored field.
void FillAllChannels(CMachineData& image);
// Every 2-tone, 5-tone, DTMF and MDC1200 table full, with values in every stored field; one 5-tone
// sequence in five a DTMF sequence.
void FillFullAnalogImage(CMachineData& image);
// Every PDT table full as the pages can leave them: 1024 contacts with a valid order list, every
// common contact, group-list selection, monitor group list, status message and quick text in use,
// and values in every stored field of the PDT blocks.
void FillFullPdtImage(CMachineData& image);
// Six MPT1327 systems in use, each with every contact, status message and group list in use,
// values in every stored field, and the two dial schemes in turn; the working copy holds system 0.
void FillFullMptImage(CMachineData& image);
// Every PDT and MPT1327 table full.
void FillFullTrunkImage(CMachineData& image);
