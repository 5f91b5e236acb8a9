#pragma once
// Two lists, the entries still to choose and the chosen ones in their order, as the trunking
// group-list selection and the PDT common contacts are edited. Entries are known by their number
// (item data): equal names never mix them up. A chosen entry goes back among the others at its
// number's place; a newly chosen one goes before the first chosen entry of a higher number.

#include "core/model/machinetables.h"

#include <QString>
#include <vector>

struct ChooserEntry {
    int data = 0;
    QString text;
    bool operator==(const ChooserEntry&) const = default;
};

class CTwoListChooser {
public:
    // limit: entries that can be chosen; keep: chosen entries Remove never goes below.
    CTwoListChooser(int limit, int keep) : m_limit(limit), m_keep(keep) {}

    // The offered entries, and the numbers the image lists in order: those offered are chosen.
    void Load(const std::vector<ChooserEntry>& offered, const std::vector<int>& chosenNumbers);

    const std::vector<ChooserEntry>& Available() const { return m_available; }
    const std::vector<ChooserEntry>& Chosen() const { return m_chosen; }
    std::vector<int> ChosenNumbers() const;
    // Whether the user changed the chosen list since the load.
    bool Edited() const { return m_edited; }
    // The chosen list reached the image: no edit is pending any more.
    void Stored() { m_edited = false; }

    bool CanAdd() const { return !m_available.empty() && int(m_chosen.size()) < m_limit; }
    bool CanRemove() const { return int(m_chosen.size()) > m_keep && !m_chosen.empty(); }
    // Each returns whether the lists changed.
    bool Add(int availableIndex);
    bool Remove(int chosenIndex);
    bool MoveUp(int chosenIndex);
    bool MoveDown(int chosenIndex);

private:
    // Entry i of from into to by its number, when allowed.
    bool moveByNumber(bool allowed, std::vector<ChooserEntry>& from, std::vector<ChooserEntry>& to, int i);

    int m_limit;
    int m_keep;
    std::vector<ChooserEntry> m_available;
    std::vector<ChooserEntry> m_chosen;
    bool m_edited = false;
};

namespace PdtChooser {
constexpr int kSelectionPlaces = 32;
constexpr int kGroupListKindPdt = 1;
constexpr int kGroupListKindMpt = 2;

// The group lists and the selection of a kind (1 PDT, 2 the working MPT1327 system).
TRUNK_GROUP_LIST_INFO (&GroupLists(CMachineTables& t, int kind))[MAX_TRUNK_GROUP_LISTS];
uint8_t (&Selection(CMachineTables& t, int kind))[kSelectionPlaces];
// Lists offered (list number 1..32), by position 1..32.
std::vector<ChooserEntry> OfferedLists(const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS]);
std::vector<int> SelectedNumbers(const uint8_t (&selection)[kSelectionPlaces]);
// The chosen numbers into the selection, the other places free.
void StoreSelection(uint8_t (&selection)[kSelectionPlaces], const std::vector<int>& numbers);

// PDT group contacts that may be common contacts (not detached), by contact number.
std::vector<ChooserEntry> OfferedCommonContacts(const CMachineTables& t);
std::vector<int> CommonContactNumbers(const CMachineTables& t);
// The chosen contacts from the first entry on; every other byte of the block 0xFF.
void StoreCommonContacts(CMachineTables& t, const std::vector<int>& numbers);
} // namespace PdtChooser
