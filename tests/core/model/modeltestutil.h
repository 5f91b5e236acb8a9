#pragma once
// Shared set-up of the image tests: a model state as start-up sets it, a fixed clock, and
// hand-built data files.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/model/machinedata.h"

// Resets the program state and sets the model state the way start-up does from system.ini.
void SetModelState(const QString& model, uint8_t subType);

// An image with the defaults of the given model state.
std::unique_ptr<CMachineData> DefaultImage(const QString& model, uint8_t subType);

// Saves the image and fails the test when that fails.
QByteArray SavedBytes(CMachineData& image);

// A data file of root and /1 of the current model state, then whatever addNodes appends under the root.
QByteArray BuildFile(const std::function<void(CMachineData& writer, uint32_t root)>& addNodes = {});

// A heap copy of an image, and whether two images (or two tables) hold the same records.
std::unique_ptr<CMachineData> CopyOf(const CMachineData& image);
bool SameRecords(const CMachineData& a, const CMachineData& b);
template <typename T, size_t N> bool SameTable(const T (&a)[N], const T (&b)[N])
{
    return std::equal(a, a + N, b); // by fields: padding is not part of a record
}

// While it lives, the random source is a counter, so every default key is known and no two are
// alike; at its end the real source is back and no load from the radio is under way.
class CountingRandomSource {
public:
    CountingRandomSource();
    ~CountingRandomSource();
    CountingRandomSource(const CountingRandomSource&) = delete;
    CountingRandomSource& operator=(const CountingRandomSource&) = delete;

private:
    int next = 0;
};

// Byte access to a file image; /1's data starts at IDENT_DATA.
constexpr int IDENT_DATA = 52;
void PutText16(QByteArray& bytes, int at, const char16_t* text);

// An emergency system in use with a value in every field, differing by seed.
EMERGENCY_SYSTEM_INFO EmergencySystem(int number, const char16_t* name, uint8_t seed, bool digital);

// Full tables as the pages can leave them: every DMR contact, group list, quick text, status
// message, phone system, personality and PDT group list in use with values in every field.
void FillFullDmrImage(CMachineData& image);
// Every emergency system, key, roaming list and personality that channels may name put in use.
void MarkReferencedRecordsUsed(CMachineData& image);
// 1024 channels in use, the four kinds in turn, with values in every stored field.
void FillAllChannels(CMachineData& image);
// Each channel and each digital contact a name of its own, as their lists keep them: its first
// twelve characters and its number; a name as long as its field stays that long.
void GiveOwnNames(CMachineData& image);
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

// ---- reading saved files ----

// Offset of a node's data in a file, -1 when the node is missing.
int NodeDataAt(const QByteArray& bytes, const char* path);
// A node's data; empty when the node is missing.
QByteArray NodeData(const QByteArray& bytes, const char* path);

struct ChildNode {
    uint16_t id;
    bool written;
    uint32_t length;
    QByteArray data;
};
// Every child of a node, deleted ones included, in link order.
std::vector<ChildNode> ChildNodes(const QByteArray& bytes, const char* path);

// ---- node layout of saved files ----

// When the current model state writes a node.
bool Always();
bool FiveToneSet();
bool MdcSet();
bool ExtendedDigital();
bool Trunking();

struct NodeSize {
    const char* path;
    int size;       // the node's own data
    int childSize;  // -1: no children
    int childCount; // -1: as many as in use, ids 1, 2, 3 ...
    bool (*when)();
};

// The signalling, personality, DMR and trunking nodes /3 /7 /8 /20/5/2.
std::span<const NodeSize> DmrNodeSizes();

// Each node is there exactly when its model state writes it, with its size, its children's sizes
// and ids, and the child count it announces.
void ExpectNodeSizes(const QByteArray& file, std::span<const NodeSize> sizes);
