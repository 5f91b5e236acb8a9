#pragma once
// The PDT quick texts and status messages. The image holds the ten quick texts in two layouts;
// the image's surroundings (a marker of the start directory) choose the one it saves, and every
// page reads and writes that one. Status messages keep their rows in slot order; a status code is
// unique and lies in the sub-type's range.

#include "core/model/machinedata.h"
#include "core/pagekit/recordsource.h"
#include "core/pdt/pdtscansource.h"

#include <QString>

namespace PdtQuickText {

enum class Layout : uint8_t { Standard, Long };
// The layout the image saves.
Layout LayoutOf(const CMachineData& image);
// The longest text a user types: 23 characters, or the whole long field.
int TextLimit(Layout layout);

// Text n0 (0-based) up to its terminator, never past its field; empty when the record is free.
QString Text(const CMachineTables& t, Layout layout, int n0);
bool InUse(const CMachineTables& t, Layout layout, int n0);
// Stores text n0: an empty text frees the record (0xFF throughout), any other takes the record's
// own number; a text that fills the field is kept without terminator. Emptying the last text left
// is refused: false, and nothing changes.
bool Commit(CMachineTables& t, Layout layout, int n0, const QString& typed);

// The ten texts as fixed rows.
class Source final : public CPdtBlockSource {
public:
    Source(CMachineData& image, Layout layout);
};

} // namespace PdtQuickText

namespace PdtStatusMsg {

constexpr int kTextChars = 24;
constexpr int kCodeChars = 3;
constexpr int kTextEmpty = 80052;
constexpr int kTextCodeUsed = 80053;
constexpr int kTextRangeT3 = 80081;
constexpr int kTextRange = 80069;
constexpr int kTextFull = 6552; // a format with the capacity
constexpr int kDefaultText = 6311;

struct CodeRange {
    int lo;
    int hi;
};
// 2..96 on sub-types 50 and 52, otherwise 32..126.
CodeRange Range(bool t3);

QString Text(const CMachineTables& t, int slot);
// The lowest code of the range that no message in use but excludeSlot holds; -1 when every one is
// held.
int FindFreeCode(const CMachineTables& t, bool t3, int excludeSlot);

// What a typed code or text does: stored (fault 0), or refused with a message; a refused code that
// another message holds offers the lowest free code (proposal; -1 none).
struct Check {
    int fault = 0;
    int proposal = -1;
};
Check CheckCode(const CMachineTables& t, bool t3, int slot, const QString& typed);
Check CheckText(const QString& typed);

// The typed text (24 characters at most) with its terminator; the units behind it 0xFF. An
// unchanged text keeps its bytes.
void SetText(CMachineTables& t, int slot, const QString& text);
// A new message in free slot: its own number, the lowest free code, the default text numbered
// slot + 2 on sub-types 50 and 52, slot + 1 otherwise.
void InitNew(CMachineTables& t, bool t3, int slot, const QString& defaultText);

// The 95 messages, rows in slot order; a new message takes the lowest free slot.
class Source final : public CPdtBlockSource {
public:
    using Defaults = std::function<void(int slot)>;
    Source(CMachineData& image, Defaults defaults);
};

} // namespace PdtStatusMsg
