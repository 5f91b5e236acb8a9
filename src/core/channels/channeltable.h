#pragma once
// The channel table as every channel list edits it: slot allocation, the record mode and the kind
// list kept in step, per-list counters, row (sequence) numbers, capacity, numbered default names,
// deletion with the repair of the tables that name channels, copy and paste of records, and the
// reference copy behind the close check. What differs per list lives in a ChannelKindRules.

#include "core/model/imageenv.h"
#include "core/model/machinetables.h"
#include "core/model/modelstate.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

constexpr int TEXT_CHANNEL_TABLE_FULL = 4872;
constexpr int TEXT_NOT_A_CHANNEL = 4873;
constexpr int TEXT_NAME_EMPTY = 80029;
constexpr int TEXT_NAME_IN_USE = 80020;
constexpr int TEXT_NAME_IN_USE_ROW = 90018; // joined with the row number before TEXT_NAME_IN_USE
// The same refusal said in a whole sentence, where no row or record number comes before it.
constexpr int TEXT_CHANNEL_NAME_TAKEN = 80120;

// Channels per list (CHANNEL_LIST_*).
struct ChannelCounts {
    int analog = 0;
    int digital = 0;
    int trunk = 0;
    int dual = 0;

    int Of(uint8_t list) const; // 0 for CHANNEL_LIST_NONE
    int& Of(uint8_t list);      // a scratch value for CHANNEL_LIST_NONE
    bool operator==(const ChannelCounts&) const = default;
};

enum class ChannelStatus : uint8_t {
    Ok,
    TableFull,   // TEXT_CHANNEL_TABLE_FULL; nothing created
    NotAChannel, // TEXT_NOT_A_CHANNEL; that row skipped
    LastChannel, // the last channel of a list stays; no message
};

class ChannelTable;
class CMachineData;

// What a new channel starts from.
struct NewChannelArgs {
    bool train = true; // a train channel where the model has them
};

// The rules of one channel list. The engine resets a record to 0xFF before it calls WriteNew or
// WritePaste, and afterwards sets the mode, the number and the row number itself.
class ChannelKindRules {
public:
    virtual ~ChannelKindRules() = default;
    virtual uint8_t Mode() const = 0; // CHANNEL_KIND_*
    virtual uint8_t List() const = 0; // CHANNEL_LIST_*
    // How many rows the list's grid may hold.
    virtual int RowLimit(const ChannelTable& table) const;
    // The defaults of a new channel in slot (row number seq).
    virtual void WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs& args) const = 0;
    // A copy of the channel in sourceSlot into the free slot.
    virtual void WritePaste(ChannelTable& table, int slot, int sourceSlot, int seq) const = 0;
    // The tables that name channels, after channel `number` of this list was deleted.
    virtual void RepairReferences(ChannelTable& table, uint16_t number) const = 0;
};

struct ChannelAddResult {
    ChannelStatus status = ChannelStatus::Ok;
    int number = 0; // the new channel's number
};

struct ChannelPasteResult {
    ChannelStatus status = ChannelStatus::Ok; // TableFull: refused before anything was created
    std::vector<int> created;                 // numbers of the new channels, in paste order
    int skipped = 0;                          // sources that were no channel of the list
};

class ChannelTable {
public:
    using TextSource = std::function<QString(int)>;

    // Counts every list from the table. The model state and surroundings must outlive the engine.
    ChannelTable(CMachineTables& tables, const ModelState& model, const ImageEnv& env);
    // Over an image, with the model state and surroundings it holds.
    explicit ChannelTable(CMachineData& image);

    CMachineTables& Tables() { return m_t; }
    const CMachineTables& Tables() const { return m_t; }
    const ModelState& Model() const { return m_model; }
    const ImageEnv& Env() const { return m_env; }
    // The UI texts of default names; the language service unless set.
    void SetTextSource(TextSource texts) { m_texts = std::move(texts); }
    QString Text(int number) const;

    const ChannelCounts& Counts() const { return m_counts; }
    int Count(uint8_t list) const { return m_counts.Of(list); }
    // Counts the list from the table again.
    void Recount(uint8_t list);
    // Whether the model has the relay and dual-network lists, which share the capacity.
    bool AllListsShareCapacity() const;
    int Capacity() const;
    // Channels that count against the capacity.
    int CountedChannels() const;

    // The list that shows slot (CHANNEL_LIST_NONE when free or not a slot).
    uint8_t ListOf(int slot) const;
    // The slot of the channel with this number in this list, or -1.
    int SlotOf(uint8_t list, int number) const;
    // The slot of the list's channel at row seq, or -1.
    int SlotAtRow(uint8_t list, int seq) const;
    // The list's slots in row order (rows without a channel left out).
    std::vector<int> SlotsInRowOrder(uint8_t list) const;
    // The lowest slot that neither the kind list nor a record uses, or -1.
    int FreeSlot() const;

    ChannelAddResult Add(const ChannelKindRules& rules, const NewChannelArgs& args = {});
    ChannelStatus Delete(const ChannelKindRules& rules, int number);
    // Copies of the channels of the list with these numbers (as the copied rows show them now).
    ChannelPasteResult Paste(const ChannelKindRules& rules, std::span<const int> sourceNumbers);
    // Row numbers 1, 2, 3 ... in slot order.
    void Renumber(uint8_t list);

    // "text n" with the smallest n from 1 that no channel of the list carries as that text and a
    // number; candidates run to the list's count, so one is always free. A text too long for the
    // name field is shortened so the number stays.
    QString NumberedName(uint8_t list, const QString& text) const;
    // A channel other than exceptSlot carries name; list CHANNEL_LIST_NONE: of any list.
    bool NameInUse(const QString& name, int exceptSlot, uint8_t list = CHANNEL_LIST_NONE) const;
    // 0 when a name typed into the grid may stay, else the text number that refuses it.
    int GridNameRefusal(const QString& name, int slot) const;

    // The reference copy taken when a page or dialog opens, and the close check against it.
    void TakeSnapshot();
    // Sets modified when it is clear and a channel record differs from the reference copy.
    void CloseCheck(uint8_t& modified) const;

    // Empty when the table is consistent: kind list and records agree, every record in use sits
    // in the slot its number names, the counters match, and each list's rows are 1..count.
    QString Inconsistency() const;

private:
    void resetSlot(int slot);
    // A free slot becomes row seq of the rules' list: cleared, written by `write`, then numbered.
    void placeChannel(const ChannelKindRules& rules, int slot, int seq, const std::function<void()>& write);

    CMachineTables& m_t;
    const ModelState& m_model;
    const ImageEnv& m_env;
    TextSource m_texts;
    ChannelCounts m_counts;
};

constexpr double CHANNEL_FREQ_STEP_MHZ = 0.025;

// Receive and transmit frequency of a new channel `number` (1..1024) of a list: on by one step
// from the list's last row, or, for the first channel and for a sum outside the band, from the
// band's bottom by the channel number (the bottom itself where that too leaves the band).
std::pair<double, double> ContinuedFrequencies(const ChannelTable& table, uint8_t list, int number);
// The band's bottom plus one step per channel number, within the band.
double NumberedFrequency(const ModelState& m, int number);
// letter and the receive frequency with three decimals ("A%.3f"); a name that another channel of
// any list has already gets a number, as every other name must be unique.
QString UniqueFrequencyName(const ChannelTable& table, int slot, char letter, double rxMhz);

// The name of a channel as the lists compare and show it: up to the first end mark, at most one
// unit short of the field.
QString EngineChannelName(const CHANNEL_INFO& ch);

// The settings a pasted analog or digital channel takes from its source: all but the name, the
// numbers and the fields only one of the two lists copies.
void CopyChannelSettings(CHANNEL_INFO& c, const CHANNEL_INFO& s);
