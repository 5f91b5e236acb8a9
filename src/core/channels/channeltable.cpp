/*
 * Keeps the channel records, the parallel array of their kinds and one counter per list in step. A
 * channel's number is its slot plus 1 and stays fixed, while its row in the list moves as others
 * are deleted. Add and Paste check the limits, take the lowest free slot and fill it through
 * placeChannel; Delete empties a slot, closes the gap in the rows and lets the kind's rules repair
 * what named the channel. The counters are stored, so a change to the records made elsewhere needs
 * a Recount before the next call that relies on them. The functions at the end give new channels
 * their frequencies and names.
 */
#include "core/channels/channeltable.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kLists[] = {CHANNEL_LIST_ANALOG, CHANNEL_LIST_DIGITAL, CHANNEL_LIST_TRUNK,
                              CHANNEL_LIST_DUAL};

// Takes ASCII digits only, which QChar::isDigit would not ensure, and refuses the empty text, so a
// bare prefix does not pass for a numbered name.
bool digitsOnly(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The prefix of "text n" that leaves room for the number in the name field.
QString namePrefix(const QString& text, int n)
{
    // One unit stays out of the name, as in EngineChannelName, and one goes to the space. For n =
    // 12 the text keeps at most RECORD_NAME_UNITS - 4 units.
    const int room = RECORD_NAME_UNITS - 1 - int(QString::number(n).size()) - 1;
    return text.left(std::max(room, 0));
}

} // namespace

int ChannelCounts::Of(uint8_t list) const
{
    // The cast only shares the switch below; the counter is returned by value, so a const object's
    // counters stay unchanged.
    return const_cast<ChannelCounts&>(*this).Of(list);
}

int& ChannelCounts::Of(uint8_t list)
{
    // Gives the reference something to name for an unknown list. It goes back to 0 on each such
    // call, so an increment made through it is not seen by the next read.
    static int none;
    switch (list) {
    case CHANNEL_LIST_ANALOG:
        return analog;
    case CHANNEL_LIST_DIGITAL:
        return digital;
    case CHANNEL_LIST_TRUNK:
        return trunk;
    case CHANNEL_LIST_DUAL:
        return dual;
    default:
        none = 0; // a caller writing to it changes no list
        return none;
    }
}

// The most channels this list itself may hold, to be compared with its own count. With 10 analog,
// 20 digital, 3 trunk and 2 dual channels sharing the capacity, the analog list may hold
// MAX_CHANNELS - 25; without sharing, MAX_CHANNELS - 20. Add tests the model's total separately.
int ChannelKindRules::RowLimit(const ChannelTable& table) const
{
    const ChannelCounts& c = table.Counts();
    if (List() == CHANNEL_LIST_TRUNK || List() == CHANNEL_LIST_DUAL)
        return MAX_CHANNELS - c.analog;
    const int others = table.AllListsShareCapacity() ? c.analog + c.digital + c.trunk + c.dual - c.Of(List())
                       : List() == CHANNEL_LIST_ANALOG ? c.digital
                                                       : c.analog;
    return MAX_CHANNELS - others;
}

ChannelTable::ChannelTable(CMachineTables& tables, const ModelState& model, const ImageEnv& env)
    : m_t(tables), m_model(model), m_env(env)
{
    // The counters must match the tables before the first Add or Delete, which rely on them
    // without counting again.
    for (const uint8_t list : kLists)
        Recount(list);
}

ChannelTable::ChannelTable(CMachineData& image) : ChannelTable(image, image.Model(), image.Env()) {}

QString ChannelTable::Text(int number) const
{
    return m_texts ? m_texts(number) : theUf.LoadLangString(number);
}

// Counts by the records themselves, not by m_channelKinds, so the result holds even where the two
// arrays disagree.
void ChannelTable::Recount(uint8_t list)
{
    int n = 0;
    for (const CHANNEL_INFO& ch : m_t.m_channels)
        if (ChannelListOf(ch) == list)
            ++n;
    m_counts.Of(list) = n;
}

bool ChannelTable::AllListsShareCapacity() const
{
    // The models that show the relay and dual-network lists.
    return m_model.model && m_model.model->Nav().Has(NAV_DUAL_CHANNELS);
}

int ChannelTable::Capacity() const
{
    // A maximum of 0 or less sets no limit of the model's own. A larger one than MAX_CHANNELS is
    // cut, as the record array has no more slots.
    return m_model.maxChannels > 0 ? std::min(m_model.maxChannels, MAX_CHANNELS) : MAX_CHANNELS;
}

int ChannelTable::CountedChannels() const
{
    const ChannelCounts& c = m_counts;
    return c.analog + c.digital + (AllListsShareCapacity() ? c.trunk + c.dual : 0);
}

uint8_t ChannelTable::ListOf(int slot) const
{
    return slot >= 0 && slot < MAX_CHANNELS ? ChannelListOf(m_t.m_channels[slot]) : CHANNEL_LIST_NONE;
}

// A number leads straight to its slot, but the record there must carry the same number and belong
// to the list. Otherwise the result is -1, as for a number out of range.
int ChannelTable::SlotOf(uint8_t list, int number) const
{
    if (number < 1 || number > MAX_CHANNELS)
        return -1;
    const CHANNEL_INFO& ch = m_t.m_channels[number - 1];
    return ch.ChannelNumber == number && ChannelListOf(ch) == list ? number - 1 : -1;
}

// Where two channels claim the same row, the one in the lower slot is found.
int ChannelTable::SlotAtRow(uint8_t list, int seq) const
{
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (m_t.m_channels[i].ListPosition == seq && ChannelListOf(m_t.m_channels[i]) == list)
            return i;
    return -1;
}

std::vector<int> ChannelTable::SlotsInRowOrder(uint8_t list) const
{
    std::vector<int> slots;
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (ChannelListOf(m_t.m_channels[i]) == list)
            slots.push_back(i);
    // Stable, so channels with equal row numbers stay in slot order and the result does not vary
    // between calls.
    std::stable_sort(slots.begin(), slots.end(), [this](int a, int b) {
        return m_t.m_channels[a].ListPosition < m_t.m_channels[b].ListPosition;
    });
    return slots;
}

int ChannelTable::FreeSlot() const
{
    // Both the kind and the record must be free, so a slot on which the two arrays disagree is not
    // overwritten. The lowest slot wins, which means a deleted channel's number is given out
    // again.
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (m_t.m_channelKinds[i] == CHANNEL_LIST_NONE && !m_t.m_channels[i].isUsed())
            return i;
    return -1;
}

void ChannelTable::resetSlot(int slot)
{
    std::memset(static_cast<void*>(&m_t.m_channels[slot]), 0xFF, sizeof(CHANNEL_INFO));
}

// Shared by Add and Paste, and the order matters. The record is cleared first so that nothing of
// an earlier channel is left where write sets no value. Kind, number and row are set after write,
// so values it copied from another channel cannot stay. The counter rises last: while write runs,
// Count(list) is still the row of the previous last channel, which ContinuedFrequencies looks up.
void ChannelTable::placeChannel(const ChannelKindRules& rules, int slot, int seq,
                                const std::function<void()>& write)
{
    const uint8_t list = rules.List();
    resetSlot(slot);
    m_t.m_channelKinds[slot] = list;
    write();
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    ch.Kind = rules.Mode();
    ch.ChannelNumber = uint16_t(slot + 1);
    ch.ListPosition = uint16_t(seq);
    ++m_counts.Of(list);
}

ChannelAddResult ChannelTable::Add(const ChannelKindRules& rules, const NewChannelArgs& args)
{
    const uint8_t list = rules.List();
    if (CountedChannels() >= Capacity() || Count(list) >= rules.RowLimit(*this))
        return {ChannelStatus::TableFull, 0};
    // A file may hold channels of lists the model does not count: the capacity test alone does
    // not promise a free slot.
    const int slot = FreeSlot();
    if (slot < 0)
        return {ChannelStatus::TableFull, 0};
    const int seq = Count(list) + 1;
    placeChannel(rules, slot, seq, [&] { rules.WriteNew(*this, slot, seq, args); });
    return {ChannelStatus::Ok, slot + 1};
}

ChannelStatus ChannelTable::Delete(const ChannelKindRules& rules, int number)
{
    const uint8_t list = rules.List();
    const int slot = SlotOf(list, number);
    if (slot < 0)
        return ChannelStatus::NotAChannel;
    // A list keeps at least one channel; the refusal comes before anything is changed.
    if (Count(list) <= 1)
        return ChannelStatus::LastChannel;
    // Read before resetSlot, which overwrites the row number.
    const uint16_t seq = m_t.m_channels[slot].ListPosition;
    resetSlot(slot);
    m_t.m_channelKinds[slot] = CHANNEL_LIST_NONE;
    --m_counts.Of(list);
    // Closes the gap: with rows 1 to 4, deleting row 2 turns 3 into 2 and 4 into 3. Channel
    // numbers do not move, so references to the other channels still hold. A row of 0xFFFF is no
    // position and is left alone.
    for (CHANNEL_INFO& ch : m_t.m_channels)
        if (ChannelListOf(ch) == list && ch.ListPosition > seq && ch.ListPosition != 0xFFFF)
            --ch.ListPosition;
    // Runs once the record, kind and counter are settled, so the rules see the table without the
    // channel.
    rules.RepairReferences(*this, uint16_t(number));
    return ChannelStatus::Ok;
}

ChannelPasteResult ChannelTable::Paste(const ChannelKindRules& rules, std::span<const int> sourceNumbers)
{
    ChannelPasteResult result;
    const uint8_t list = rules.List();
    // Tested for the whole request before the first copy, counting sources that may turn out to be
    // skipped. The limits tested inside the loop can still stop it partway; the copies made until
    // then stay and are listed in created.
    if (int(sourceNumbers.size()) + CountedChannels() > Capacity()) {
        result.status = ChannelStatus::TableFull;
        return result;
    }
    for (const int source : sourceNumbers) {
        const int sourceSlot = SlotOf(list, source);
        if (sourceSlot < 0) {
            ++result.skipped;
            continue;
        }
        const int slot = FreeSlot();
        if (slot < 0 || Count(list) >= rules.RowLimit(*this) || CountedChannels() >= Capacity()) {
            result.status = ChannelStatus::TableFull;
            break;
        }
        // Rows follow on from the last one even when a source was skipped: no gap in the rows.
        const int seq = Count(list) + 1;
        placeChannel(rules, slot, seq, [&] { rules.WritePaste(*this, slot, sourceSlot, seq); });
        result.created.push_back(slot + 1);
    }
    // TableFull outranks skipped sources. NotAChannel here means that the remaining sources were
    // pasted.
    if (result.status == ChannelStatus::Ok && result.skipped > 0)
        result.status = ChannelStatus::NotAChannel;
    return result;
}

// Gives rows 1, 2, 3 and so on in slot order, discarding the order the rows had before.
void ChannelTable::Renumber(uint8_t list)
{
    uint16_t seq = 0;
    for (CHANNEL_INFO& ch : m_t.m_channels)
        if (ChannelListOf(ch) == list)
            ch.ListPosition = ++seq;
}

QString ChannelTable::NumberedName(uint8_t list, const QString& text) const
{
    // Count(list) channels can take at most that many numbers, so one from 1 to last is free. This
    // is why the search below may stop at last without testing it.
    const int last = Count(list) + 1;
    std::vector<bool> taken(size_t(last) + 1, false);
    // The prefix depends on the number only through its length: a few prefixes to try per name.
    std::vector<QString> prefixes;
    // One prefix for each length of number: n = 1, 10, 100 and so on up to last.
    for (int n = 1; n <= last; n *= 10)
        prefixes.push_back(namePrefix(text, n));
    for (const CHANNEL_INFO& ch : m_t.m_channels) {
        if (ChannelListOf(ch) != list)
            continue;
        const QString name = EngineChannelName(ch);
        for (const QString& prefix : prefixes) {
            if (!name.startsWith(prefix))
                continue;
            // The space is optional and leading zeros do not matter: for the text "CH", the names
            // "CH 3", "CH3" and "CH 03" each mark 3 as taken.
            const QString rest = name.mid(prefix.size()).trimmed();
            if (!digitsOnly(rest))
                continue;
            const qlonglong n = rest.toLongLong(); // at most 16 digits
            // A number counts only where its own length gives this prefix, since a long text is
            // cut differently for 9 and for 10.
            if (n >= 1 && n <= last && namePrefix(text, int(n)) == prefix)
                taken[size_t(n)] = true;
        }
    }
    int n = 1;
    while (n < last && taken[size_t(n)])
        ++n;
    return namePrefix(text, n) + u' ' + QString::number(n);
}

// The match is exact, case included. exceptSlot leaves out the channel being named, so keeping its
// own name is no clash; CHANNEL_LIST_NONE searches the channels of every list.
bool ChannelTable::NameInUse(const QString& name, int exceptSlot, uint8_t list) const
{
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = m_t.m_channels[i];
        if (i == exceptSlot || !ch.isUsed())
            continue;
        if (list != CHANNEL_LIST_NONE && ChannelListOf(ch) != list)
            continue;
        if (EngineChannelName(ch) == name)
            return true;
    }
    return false;
}

int ChannelTable::GridNameRefusal(const QString& name, int slot) const
{
    // A result of 0 lets the name pass; otherwise it is the number of the text that gives the
    // reason.
    if (name.isEmpty())
        return TEXT_NAME_EMPTY;
    return NameInUse(name, slot) ? TEXT_NAME_IN_USE : 0;
}

// Sets the state CloseCheck compares with, so a change made and then undone after this point does
// not count as one.
void ChannelTable::TakeSnapshot()
{
    std::copy(std::begin(m_t.m_channels), std::end(m_t.m_channels), std::begin(m_t.m_channelsRef));
}

void ChannelTable::CloseCheck(uint8_t& modified) const
{
    if (modified)
        return;
    // By fields: padding is no part of a record, and free frequencies compare by their bytes.
    if (!std::equal(std::begin(m_t.m_channels), std::end(m_t.m_channels), std::begin(m_t.m_channelsRef)))
        modified = 1;
}

// Returns the first mismatch found, or an empty text when the table agrees with itself. Kinds,
// numbers and counters are checked before the rows, whose check uses the counts just made.
QString ChannelTable::Inconsistency() const
{
    ChannelCounts counted;
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = m_t.m_channels[i];
        const uint8_t list = ChannelListOf(ch);
        if (m_t.m_channelKinds[i] != list)
            return QStringLiteral("slot %1: kind %2, record of list %3")
                .arg(i)
                .arg(m_t.m_channelKinds[i])
                .arg(list);
        if (ch.isUsed() && ch.ChannelNumber != i + 1)
            return QStringLiteral("slot %1 holds channel %2").arg(i).arg(ch.ChannelNumber);
        if (list != CHANNEL_LIST_NONE)
            ++counted.Of(list);
    }
    if (!(counted == m_counts))
        return QStringLiteral("counters %1/%2/%3/%4, table %5/%6/%7/%8")
            .arg(m_counts.analog)
            .arg(m_counts.digital)
            .arg(m_counts.trunk)
            .arg(m_counts.dual)
            .arg(counted.analog)
            .arg(counted.digital)
            .arg(counted.trunk)
            .arg(counted.dual);
    for (const uint8_t list : kLists) {
        std::vector<bool> seen(size_t(counted.Of(list)) + 1, false);
        for (const CHANNEL_INFO& ch : m_t.m_channels) {
            if (ChannelListOf(ch) != list)
                continue;
            const int seq = ch.ListPosition;
            // The range test must come before seen is indexed. With no row out of range or
            // repeated, the rows of the list are exactly 1 to its count.
            if (seq < 1 || seq > counted.Of(list) || seen[size_t(seq)])
                return QStringLiteral("list %1: channel %2 at row %3")
                    .arg(list)
                    .arg(ch.ChannelNumber)
                    .arg(seq);
            seen[size_t(seq)] = true;
        }
    }
    return {};
}

namespace {

long long wholeHz(double mhz)
{
    return std::llround(mhz * 1000000.0);
}

bool inBand(const ModelState& m, double mhz)
{
    // Finiteness is tested first because rounding an infinity or NaN to an integer has no defined
    // value. Both edges belong to the band.
    return std::isfinite(mhz) && wholeHz(mhz) >= wholeHz(m.minRxFreq) && wholeHz(mhz) <= wholeHz(m.maxRxFreq);
}

} // namespace

double NumberedFrequency(const ModelState& m, int number)
{
    // Channel 1 gets the bottom of the band and channel 3 two steps above it. Numbers that would
    // pass the top all get the bottom.
    const double f = m.minRxFreq + (number - 1) * CHANNEL_FREQ_STEP_MHZ;
    return inBand(m, f) ? f : m.minRxFreq;
}

std::pair<double, double> ContinuedFrequencies(const ChannelTable& table, uint8_t list, int number)
{
    const ModelState& m = table.Model();
    const double numbered = NumberedFrequency(m, number);
    const int last = table.SlotAtRow(list, table.Count(list));
    // An empty list has no row 0 and gives -1. The second test keeps a channel that is itself the
    // last row from continuing its own frequencies.
    if (last < 0 || last == number - 1)
        return {numbered, numbered};
    const CHANNEL_INFO& prev = table.Tables().m_channels[last];
    // Compared in whole hertz: 469.975 + 0.025 is the band's top, not above it. An empty transmit
    // frequency plus one step is below the band and starts from the bottom as well.
    const double rx = prev.RxFreq + CHANNEL_FREQ_STEP_MHZ;
    const double tx = prev.TxFreq + CHANNEL_FREQ_STEP_MHZ;
    // Each frequency falls back by itself: if only the transmit one leaves the band, receive still
    // continues from the previous channel.
    return {inBand(m, rx) ? rx : numbered, inBand(m, tx) ? tx : numbered};
}

QString UniqueFrequencyName(const ChannelTable& table, int slot, char letter, double rxMhz)
{
    // With the letter A, 430.125 MHz gives "A430.125", and the next channel of that name "A430.125
    // 2". Frequencies that differ only past the third decimal share a base.
    const QString base = QString::asprintf("%c%.3f", letter, rxMhz).left(RECORD_NAME_UNITS - 1);
    if (!table.NameInUse(base, slot))
        return base;
    for (int n = 2;; ++n) {
        const QString name = namePrefix(base, n) + u' ' + QString::number(n);
        if (!table.NameInUse(name, slot))
            return name;
    }
}

// Leaves name, channel number and row as they are, since these belong to the target. References
// such as the contact and scan list are copied by number, so both channels name the same records.
// A field is copied only if it has a line here.
void CopyChannelSettings(CHANNEL_INFO& c, const CHANNEL_INFO& s)
{
    c.Kind = s.Kind;
    c.OptC1 = s.OptC1;         // power level
    c.Bandwidth = s.Bandwidth; // channel spacing
    c.OptC3 = s.OptC3;         // admit criteria
    c.FlagC4 = s.FlagC4;       // receive only
    c.RxFreq = s.RxFreq;
    c.TxFreq = s.TxFreq;
    c.OptB1 = s.OptB1; // transmit time-out and its pre-alert, re-key and reset
    c.OptB2 = s.OptB2;
    c.OptB3 = s.OptB3;
    c.OptB4 = s.OptB4;
    c.TxContact = s.TxContact;
    c.RxGroupList = s.RxGroupList;
    c.ColourCode = s.ColourCode;
    c.FlagD1 = s.FlagD1;
    c.TimeSlot = s.TimeSlot;
    c.OptA1 = s.OptA1; // signalling systems through personality
    c.OptA2 = s.OptA2;
    c.EmergencySystem = s.EmergencySystem;
    c.FlagE1 = s.FlagE1;
    c.FlagE2 = s.FlagE2;
    c.FlagE3 = s.FlagE3;
    c.FlagE4 = s.FlagE4;
    c.ScanList = s.ScanList;
    c.FlagE5 = s.FlagE5;
    c.FlagE6 = s.FlagE6;
    c.FlagE7 = s.FlagE7;
    c.FlagE8 = s.FlagE8;
    c.FlagE9 = s.FlagE9;
    c.FlagE10 = s.FlagE10;
    c.EncryptOn = s.EncryptOn;
    c.OptD4 = s.OptD4;
    c.EncryptKey = s.EncryptKey;
    c.FlagA3 = s.FlagA3;
    c.FlagA4 = s.FlagA4;
    c.FlagA5 = s.FlagA5;
    c.FlagA6 = s.FlagA6;
    c.FlagA7 = s.FlagA7;
    c.OptA8 = s.OptA8;
    c.Personality = s.Personality;
    std::memcpy(c.RxTone, s.RxTone, sizeof c.RxTone);
    std::memcpy(c.TxTone, s.TxTone, sizeof c.TxTone);
    c.OptA9 = s.OptA9; // squelch and monitor modes
    c.OptA10 = s.OptA10;
    c.OptA11 = s.OptA11;
    c.OptA12 = s.OptA12;
    c.Word1 = s.Word1; // GPS revert channel
    c.FlagD11 = s.FlagD11;
    c.FlagD12 = s.FlagD12;
    c.OptD13 = s.OptD13;
    c.FlagD10 = s.FlagD10; // single-frequency repeater
}

QString EngineChannelName(const CHANNEL_INFO& ch)
{
    QString s;
    for (const char16_t unit : ch.Name) {
        // Either value ends the name, so a record cleared to 0xFF reads as an empty name.
        if (unit == 0 || unit == 0xFFFF)
            break;
        s.append(QChar(unit));
    }
    // A field filled to its last unit without an end mark loses that unit.
    return s.left(RECORD_NAME_UNITS - 1);
}
