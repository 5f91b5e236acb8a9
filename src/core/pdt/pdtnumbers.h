#pragma once
// The PDT trunking number plan as the contact table uses it: how many digits a number has in each
// dial mode and how it is shown, which numbers are valid and whether they call a group or an
// individual, the numbers a new contact starts from, the next group number, and the checks of a
// batch of consecutive numbers. Pure functions over plain rows; the results are message texts.

#include <QString>
#include <cstdint>
#include <vector>

namespace PdtNumbers {

constexpr uint8_t kIndividual = 0;
constexpr uint8_t kGroup = 1;
// Individual call kinds that dial a telephone number instead of a PDT number.
constexpr uint8_t kKindPlain = 0;
constexpr uint8_t kKindPstn = 1;
constexpr uint8_t kKindPabx = 2;
// The group call kind that takes a contact out of every list (the kind the lists never offer).
constexpr uint8_t kKindDetached = 2;
constexpr uint32_t kPhoneNumber = 0xFFFFFFFF; // the number of a PSTN or PABX contact
constexpr uint32_t kAllCall = 16777215;       // never edited

// Message texts.
constexpr int kTextEntryForm = 3613;
constexpr int kTextInvalid = 3614;
constexpr int kTextNumberUsed = 3604;
constexpr int kTextNameAsNumber = 3609;
constexpr int kTextBatchForm = 6657;
constexpr int kTextBatchRange = 6660;
constexpr int kTextBatchRun = 6661;
constexpr int kTextBatchFull = 6662;
constexpr int kTextBatchCount = 6663;

// The dial mode of the image and the fleet-size form of mode 2.
struct Plan {
    int dialMode = 0;
    bool threeDigit = true; // mode 2: ten-digit numbers (ident of three digits), else nine
    uint32_t own = 0;       // the radio's own number
};

// A contact as the number rules see it.
struct Row {
    uint32_t number = 0;
    uint8_t callType = kGroup;
    uint8_t kind = kKindPlain;
    QString name;
    QString phone; // PSTN and PABX contacts
    bool DialsPhone() const { return callType == kIndividual && kind != kKindPlain; }
};

// A number text read by its digit groups: whether v lies in lo..hi, whether t is decimal digits
// only (at least one), and digits from..from+len-1 (1-based) of t as a number.
constexpr bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}
bool AllDigits(const QString& t);
int DigitsAt(const QString& t, int from, int len);

// The number as shown and as new names are made: seven digits in mode 3, eight in mode 4.
QString Format(const Plan& plan, uint32_t number);
// The number cell of a row: the telephone number of a PSTN or PABX contact.
QString NumberText(const Plan& plan, const Row& row);
// Characters the number edit takes.
int EntryLength(const Plan& plan, bool dialsPhone);
// Characters the batch start edit takes.
int StartLength(const Plan& plan);

// The first check of a typed number: 0 when its form fits the dial mode (modes 3 and 4 rewrite
// it with their digits), else kTextEntryForm. A telephone number is not checked.
int CheckEntryForm(const Plan& plan, QString& text, bool dialsPhone);

enum class Class { Invalid, Individual, Group };
// What a number of the right length calls in dial modes other than 3 and 4 (3 and 4 call both).
Class Classify(const Plan& plan, const QString& digits);

uint32_t StartNumber(const Plan& plan, uint8_t callType);

// A group number as three counters, prefix, middle and identity (lowest): the identity steps up
// from its floor to the top of its span; past it, it starts at the floor again and the middle steps
// on, wrapping from its last value to its first and carrying into the prefix, which wraps likewise.
struct GroupCounters {
    uint64_t identSpan, identFloor;
    uint64_t middleSpan, middleFirst, middleLast;
    uint64_t prefixFirst, prefixLast;
};
uint64_t NextOnCounters(uint64_t number, const GroupCounters& c);
// The PDT group numbering: identity 900..999, fleet 20..99, prefix 328..806.
inline constexpr GroupCounters kPdtGroupCounters{1000, 900, 100, 20, 99, 328, 806};

// The number that follows a group number in the dial mode's group numbering, with its wraps.
uint32_t NextGroupAfter(const Plan& plan, const QString& base);
// The number for a new group contact appended after rows (in row order): after the last group
// row's number, the first no row holds.
uint32_t NextGroupNumber(const Plan& plan, const std::vector<Row>& rows);
// The name for a new contact numbered number: its text unless a row has that name, else the
// next group number no row has as a name.
QString NextGroupName(const Plan& plan, const std::vector<Row>& rows, uint32_t number);
// The first number from the start number of callType that no other row shows; skip: the row
// the number is for (-1 none).
uint32_t FirstFreeNumber(const Plan& plan, uint8_t callType, const std::vector<Row>& rows, int skip);
// The name of a contact given number: its text, or when another row already has it (or its
// number text) the first all-digit name from the start number up that no other row has.
QString FreeNameFor(const Plan& plan, uint8_t callType, const std::vector<Row>& rows, int skip,
                    uint32_t number);

// A batch of consecutive numbers to add.
struct Batch {
    int fault = 0; // 0: the batch may be added; else its message text
    std::vector<uint32_t> numbers;
    std::vector<QString> names;
};
// The checks of a batch in their order. rows: the contacts in use.
Batch CheckBatch(const Plan& plan, const QString& start, const QString& count, uint8_t callType,
                 const std::vector<Row>& rows);

} // namespace PdtNumbers
