/*
 * Moves entries between an available and a chosen list, and translates between those lists and the
 * machine tables. The Offered functions and the functions that read the stored numbers supply what
 * Load takes; ChosenNumbers gives the numbers that the Store functions write back. Nothing reaches
 * the tables while the user edits, and the edited flag stays set until Stored or the next Load.
 */
#include "core/pdt/pdtchooser.h"

#include "core/channels/striprules.h"
#include "core/pdt/pdtnumbers.h"

#include <algorithm>

void CTwoListChooser::Load(const std::vector<ChooserEntry>& offered, const std::vector<int>& chosenNumbers)
{
    m_available = offered;
    m_chosen.clear();
    m_edited = false;
    for (int n : chosenNumbers) {
        // Only entries really taken count towards the limit. With limit 2 and the numbers 9, 3, 4,
        // where 9 is not offered, 3 and 4 are chosen.
        if (int(m_chosen.size()) >= m_limit)
            break;
        auto it = std::find_if(m_available.begin(), m_available.end(),
                               [n](const ChooserEntry& e) { return e.data == n; });
        if (it == m_available.end())
            continue; // not offered (or already chosen): dropped when the user next changes the list
        m_chosen.push_back(*it);
        m_available.erase(it);
    }
}

std::vector<int> CTwoListChooser::ChosenNumbers() const
{
    std::vector<int> out;
    for (const ChooserEntry& e : m_chosen)
        out.push_back(e.data);
    return out;
}

bool CTwoListChooser::moveByNumber(bool allowed, std::vector<ChooserEntry>& from,
                                   std::vector<ChooserEntry>& to, int i)
{
    if (!allowed || i < 0 || i >= int(from.size()))
        return false;
    const ChooserEntry e = from[size_t(i)];
    // The search stops at the first higher number, even when the user has reordered the list: 5
    // added to 7, 2, 9 gives 5, 7, 2, 9.
    to.insert(std::find_if(to.begin(), to.end(), [&](const ChooserEntry& x) { return x.data > e.data; }), e);
    from.erase(from.begin() + i);
    m_edited = true;
    return true;
}

bool CTwoListChooser::Add(int i)
{
    return moveByNumber(CanAdd(), m_available, m_chosen, i);
}

bool CTwoListChooser::Remove(int i)
{
    return moveByNumber(CanRemove(), m_chosen, m_available, i);
}

bool CTwoListChooser::MoveUp(int i)
{
    // The first entry has nothing above it, so index 0 is refused and the edited flag stays as it
    // was.
    if (i < 1 || i >= int(m_chosen.size()))
        return false;
    std::swap(m_chosen[size_t(i)], m_chosen[size_t(i - 1)]);
    m_edited = true;
    return true;
}

bool CTwoListChooser::MoveDown(int i)
{
    if (i < 0 || i + 1 >= int(m_chosen.size()))
        return false;
    std::swap(m_chosen[size_t(i)], m_chosen[size_t(i + 1)]);
    m_edited = true;
    return true;
}

namespace PdtChooser {

TRUNK_GROUP_LIST_INFO (&GroupLists(CMachineTables& t, int kind))[MAX_TRUNK_GROUP_LISTS]
{
    // The result is a reference to the table itself, so writing through it changes the tables. A
    // kind other than MPT gets the PDT lists.
    return kind == kGroupListKindMpt ? t.m_mptWork.GroupLists : t.m_pdtGroupLists;
}

uint8_t (&Selection(CMachineTables& t, int kind))[kSelectionPlaces]
{
    return kind == kGroupListKindMpt ? t.m_mptWork.GroupListSel : t.m_pdtGroupListSel;
}

std::vector<ChooserEntry> OfferedLists(const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS])
{
    std::vector<ChooserEntry> out;
    for (int i = 0; i < MAX_TRUNK_GROUP_LISTS; ++i)
        if (lists[i].listNumber >= 1 && lists[i].listNumber <= MAX_TRUNK_GROUP_LISTS)
            out.push_back({i + 1, RecordNameText(lists[i].name, RECORD_NAME_UNITS)});
    return out;
}

std::vector<int> SelectedNumbers(const uint8_t (&selection)[kSelectionPlaces])
{
    std::vector<int> out;
    // Free places (0xFF) and zeros are skipped wherever they stand, and the order of the rest is
    // kept.
    for (uint8_t v : selection)
        if (v >= 1 && v <= MAX_TRUNK_GROUP_LISTS)
            out.push_back(v);
    return out;
}

void StoreSelection(uint8_t (&selection)[kSelectionPlaces], const std::vector<int>& numbers)
{
    // Clearing first removes what a longer earlier selection left: storing 4 and 7 gives two
    // numbers and 30 free places.
    std::fill(std::begin(selection), std::end(selection), uint8_t(0xFF));
    for (size_t i = 0; i < numbers.size() && i < size_t(kSelectionPlaces); ++i)
        selection[i] = uint8_t(numbers[i]);
}

std::vector<ChooserEntry> OfferedCommonContacts(const CMachineTables& t)
{
    std::vector<ChooserEntry> out;
    for (int i = 0; i < MAX_PDT_CONTACTS; ++i) {
        const PDT_CONTACT_INFO& c = t.m_pdtContacts[i];
        // The entry's number is the slot plus 1, the same number the common contact table stores.
        if (c.isUsed() && c.callType == PdtNumbers::kGroup && c.callSubType != PdtNumbers::kKindDetached)
            out.push_back({i + 1, RecordNameText(c.name, int(std::size(c.name)))});
    }
    return out;
}

std::vector<int> CommonContactNumbers(const CMachineTables& t)
{
    std::vector<int> out;
    for (const PDT_COMMON_CONTACT& e : t.m_pdtCommonContacts)
        if (e.contact >= 1 && e.contact <= MAX_PDT_CONTACTS)
            out.push_back(e.contact);
    return out;
}

void StoreCommonContacts(CMachineTables& t, const std::vector<int>& numbers)
{
    // All entries are freed before the chosen ones are written, so a shorter list leaves no old
    // contact behind.
    for (PDT_COMMON_CONTACT& e : t.m_pdtCommonContacts)
        fillFree(e);
    for (size_t i = 0; i < numbers.size() && i < size_t(MAX_PDT_COMMON_CONTACTS); ++i)
        t.m_pdtCommonContacts[i].contact = uint16_t(numbers[i]);
}

} // namespace PdtChooser
