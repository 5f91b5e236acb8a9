#pragma once
// The DMR status messages and the quick texts: which codes and texts a message may take, the
// code a new message gets, and what happens to the keys and settings that send a message that
// goes away. Status messages are four parallel tables (text, code, own number, order); the
// record source below gives the grid page those tables as one.

#include "core/digital/contactcleanup.h"
#include "core/model/machinedata.h"
#include "core/pagekit/recordsource.h"
#include "core/pdt/pdtscansource.h"

#include <QString>
#include <cstdint>

namespace StatusMsg {

constexpr int kTextChars = 35;
constexpr int kCodeChars = 4;
// Codes typed and proposed alike: 1..1023 proposed, 0..1023 typed.
constexpr int kMaxCode = 1023;
constexpr int kTextEmpty = 80052;
constexpr int kTextCodeUsed = 80053;
constexpr int kTextCodeRange = 80071;
constexpr int kDefaultTextBase = 3909; // new texts: this text, a blank, record number - 1
// A key's message reference to status message k.
constexpr uint16_t KeyReference(int k)
{
    return uint16_t(128 + k);
}

bool InUse(const CMachineTables& t, int slot);
QString Text(const CMachineTables& t, int slot);
// The text as typed (up to 35 characters) over a zeroed field; an unchanged text keeps its bytes.
void SetText(CMachineTables& t, int slot, const QString& text);
// Whether a message in use other than excludeSlot has that code.
bool IsCodeUsed(const CMachineTables& t, int code, int excludeSlot);
// The code after the row above's (aboveSlot, -1 none) when free, else the lowest free code of
// 1..1023; 0 when every code is taken.
int FindFreeCode(const CMachineTables& t, int aboveSlot, int excludeSlot);

struct CodeCheck {
    int fault = 0;    // message text; 0 when the code may be stored
    int proposal = 0; // the code offered instead (used and out-of-range codes)
};
CodeCheck CheckCode(const CMachineTables& t, int slot, const QString& typed, int aboveSlot);

// A new message in free record slot: default text, a free code, its own number.
void InitNew(CMachineTables& t, const QString& defaultTextBase, int slot, int aboveSlot);
// Message slot + 1 went: the keys that send it are freed, the miscellaneous settings that name it
// move to the lowest other message in use.
ContactCleanup::Changes RemoveReferences(CMachineTables& t, int slot);

// The status messages as one table for the grid page.
class Source final : public CRecordSource {
public:
    using Defaults = std::function<void(int slot)>;
    Source(CMachineData& image, Defaults defaults) : m_image(image), m_defaults(std::move(defaults)) {}
    int SlotCount() const override { return MAX_DMR_STATUS_MSGS; }
    bool InUse(int slot) const override { return StatusMsg::InUse(m_image, slot); }
    std::vector<int> RowSlots() override;
    int Create() override;
    void Delete(int slot) override;
    void Free(int slot) override;
    void Renumber() override;
    void DeclareParts(CPageSnapshot& parts) const override;

private:
    CMachineData& m_image;
    Defaults m_defaults;
};

} // namespace StatusMsg

namespace QuickText {

constexpr int kTextChars = 70;

QString Text(const CMachineTables& t, int n0);
// Stores text n0 (0-based), trimmed; the number byte follows (n0 + 1 with a text, 0xFF without).
// Emptying the last text left keeps it: false then, and nothing changes. Emptying a text frees
// the keys that send it.
bool Commit(CMachineTables& t, int n0, const QString& typed, ContactCleanup::Changes* changes = nullptr);

// The ten texts as a fixed table: every row always shown, nothing added or deleted.
class Source final : public CPdtBlockSource {
public:
    explicit Source(CMachineData& image);
};

} // namespace QuickText
