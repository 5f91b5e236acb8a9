/*
 * Moves digital channels between an available and a chosen list and stores the chosen ones, in
 * order, in a priority call record. The two lists in the form are the working state, and an
 * entry's data is the channel's position counted from 1. The available list has to be filled
 * before LoadDispatchChannels, which takes the stored channels out of it. Adding, removing and
 * moving then change the lists alone, each updating the buttons after a change; the record is
 * written by SaveDispatchChannels.
 */
#include "core/keys/dispatchcallform.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"

#include <algorithm>
#include <utility>

using namespace DispatchCallIds;

namespace {

// The position counts from 1 and is not checked here, so callers pass only 1 to MAX_CHANNELS.
QString ChannelName(const CHANNEL_INFO (&channels)[MAX_CHANNELS], int position)
{
    return RecordNameText(channels[position - 1].Name, RECORD_NAME_UNITS);
}

bool IsDigitalChannelInUse(const CHANNEL_INFO& c)
{
    return c.Kind == CHANNEL_KIND_DIGITAL && c.ChannelNumber >= 1 && c.ChannelNumber <= MAX_CHANNELS;
}

// Moves an entry between the lists and keeps the source's selection at the same index.
FormEntry TakeEntry(CFormModel& form, int id, int index)
{
    // The control must exist and the index must lie inside its list; neither is checked.
    std::vector<FormEntry> entries = form.Find(id)->entries;
    const FormEntry taken = entries[size_t(index)];
    entries.erase(entries.begin() + index);
    form.SetEntries(id, std::move(entries));
    const int count = form.EntryCount(id);
    // Taking index 4 of five entries leaves four, so min(4, 3) selects the new last one; an
    // emptied list gets -1.
    form.SetCurSel(id, count == 0 ? -1 : std::min(index, count - 1));
    return taken;
}

} // namespace

std::vector<FormEntry> DispatchTargets(const DIGITAL_CONTACT_INFO (&contacts)[MAX_DIGITAL_CONTACTS])
{
    // The fixed first entry with data 0 keeps the list from being empty when no contact fits.
    std::vector<FormEntry> entries = {{theUf.LoadLangString(90025), 0}};
    for (const DIGITAL_CONTACT_INFO& c : contacts)
        if (c.isUsed() && (c.callType == CALL_TYPE_PRIVATE || c.callType == CALL_TYPE_GROUP))
            entries.push_back({RecordNameText(c.name, 18), c.contactNumber});
    return entries;
}

std::vector<FormEntry> DispatchChannels(const CHANNEL_INFO (&channels)[MAX_CHANNELS])
{
    std::vector<FormEntry> entries;
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (IsDigitalChannelInUse(channels[i]))
            entries.push_back({ChannelName(channels, i + 1), uint32_t(i + 1)});
    return entries;
}

void LoadDispatchChannels(CFormModel& form, const PRIORITY_CALL_INFO& rec,
                          const CHANNEL_INFO (&channels)[MAX_CHANNELS])
{
    const FormControl* offered = form.Find(IDC_AVAILABLE);
    std::vector<FormEntry> available = offered ? offered->entries : std::vector<FormEntry>{};
    std::vector<FormEntry> chosen;
    for (uint16_t v : rec.channels) {
        // Skips the 0xFFFF that SaveDispatchChannels writes into unused places. The stored count
        // is not consulted.
        if (v < 1 || v > MAX_CHANNELS)
            continue;
        // Added without checking that the channel is still a digital one in use, so the user sees
        // all that is stored.
        chosen.push_back({ChannelName(channels, v), v});
        std::erase_if(available, [v](const FormEntry& e) { return e.data == v; });
    }
    form.SetEntries(IDC_AVAILABLE, std::move(available));
    form.SetEntries(IDC_CHOSEN, std::move(chosen));
    form.SetCurSel(IDC_AVAILABLE, 0);
    form.SetCurSel(IDC_CHOSEN, 0);
    DispatchButtons(form);
}

void SaveDispatchChannels(const CFormModel& form, PRIORITY_CALL_INFO& rec,
                          const CHANNEL_INFO (&channels)[MAX_CHANNELS])
{
    std::vector<uint16_t> kept;
    if (const FormControl* chosen = form.Find(IDC_CHOSEN))
        for (const FormEntry& e : chosen->entries) {
            const uint16_t v = uint16_t(e.data);
            const bool inUse = v >= 1 && v <= MAX_CHANNELS && IsDigitalChannelInUse(channels[v - 1]);
            // A channel no longer in use is kept if the record already held it. This reads the old
            // rec.channels, so the record may be written only after the loop.
            if ((inUse || std::ranges::find(rec.channels, v) != std::end(rec.channels)) &&
                kept.size() < size_t(PRIORITY_CALL_CHANNELS))
                kept.push_back(v);
        }
    rec.channelCount = uint8_t(kept.size());
    // With three channels kept, the count is 3 and every place from index 3 on becomes 0xFFFF.
    for (size_t i = 0; i < size_t(PRIORITY_CALL_CHANNELS); ++i)
        rec.channels[i] = i < kept.size() ? kept[i] : 0xFFFF;
}

void DispatchAdd(CFormModel& form)
{
    if (form.EntryCount(IDC_AVAILABLE) == 0 || form.EntryCount(IDC_CHOSEN) >= PRIORITY_CALL_CHANNELS)
        return;
    // With nothing selected the first available channel is taken, whereas DispatchRemove then does
    // nothing.
    const int at = std::max(form.CurSel(IDC_AVAILABLE), 0);
    const FormEntry entry = TakeEntry(form, IDC_AVAILABLE, at);
    form.AddEntry(IDC_CHOSEN, entry.text, entry.data);
    form.SetCurSel(IDC_CHOSEN, form.EntryCount(IDC_CHOSEN) - 1);
    DispatchButtons(form);
}

void DispatchRemove(CFormModel& form)
{
    const int at = form.CurSel(IDC_CHOSEN);
    if (at < 0)
        return;
    const FormEntry entry = TakeEntry(form, IDC_CHOSEN, at);
    // Back at its table position, so the available list stays in table order.
    std::vector<FormEntry> available =
        form.Find(IDC_AVAILABLE) ? form.Find(IDC_AVAILABLE)->entries : std::vector<FormEntry>{};
    // Finds the first larger position: 7 put back into 2, 5, 9 goes before 9, and a position above
    // all of them goes to the end.
    auto pos = std::find_if(available.begin(), available.end(),
                            [&entry](const FormEntry& e) { return e.data > entry.data; });
    available.insert(pos, entry);
    form.SetEntries(IDC_AVAILABLE, std::move(available));
    form.SetCurSel(IDC_AVAILABLE, 0);
    DispatchButtons(form);
}

void DispatchMove(CFormModel& form, bool up)
{
    const int at = form.CurSel(IDC_CHOSEN);
    const int to = up ? at - 1 : at + 1;
    if (at < 0 || to < 0 || to >= form.EntryCount(IDC_CHOSEN))
        return;
    std::vector<FormEntry> entries = form.Find(IDC_CHOSEN)->entries;
    std::swap(entries[size_t(at)], entries[size_t(to)]);
    form.SetEntries(IDC_CHOSEN, std::move(entries));
    // The selection follows the moved entry, so repeated moves carry the same channel along.
    form.SetCurSel(IDC_CHOSEN, to);
    DispatchButtons(form);
}

// Works from the counts and the selection as they stand, so it has to run after both are set. With
// three chosen and the first selected, up is disabled and down enabled.
void DispatchButtons(CFormModel& form)
{
    const int chosen = form.EntryCount(IDC_CHOSEN);
    const int at = form.CurSel(IDC_CHOSEN);
    form.Enable(IDC_ADD, form.EntryCount(IDC_AVAILABLE) > 0 && chosen < PRIORITY_CALL_CHANNELS);
    form.Enable(IDC_REMOVE, chosen > 0);
    form.Enable(IDC_UP, chosen >= 2 && at > 0);
    form.Enable(IDC_DOWN, chosen >= 2 && at >= 0 && at < chosen - 1);
}
