#pragma once
// The MPT1327 flexible hunt channels of the working copy: up to 20 entries, each a range of
// channel numbers with two start frequencies (each with its step and option) and a CTCSS tone.
// An entry is in use while its entry number is 1..20; rows show the entries by that number. The
// ranges follow one another: a new entry starts one above the end of the entry before it, and a
// delete or a last-channel choice keeps the rows after it starting above the row before.

#include "core/model/machinedata.h"

#include <QString>
#include <vector>

namespace MptFlex {

constexpr int kMaxChannel = 1023;
constexpr int kStepCodes = 17; // 5.00 .. 25.00 kHz
constexpr int kNewStepCode = 4;
constexpr int kNewOption = 1;
constexpr int kNewTone = 670;
constexpr int kToneMin = 670; // 0.1 Hz
constexpr int kToneMax = 2541;
constexpr int kNoneText = 90025;
constexpr int kOptionTexts[2] = {5253, 5252}; // option 0, any other value

// "%.2f" of 5 + 1.25 x code kHz, with the user's separator.
QString StepText(int code);
// Step in kHz (5.00 .. 25.00) to its code: (kHz - 5) / 1.25 truncated.
int StepCodeOfKhz(double khz);
// A tone text as stored: the none text (or nothing) 0, else tenths of Hz kept in 67.0..254.1.
int ToneOf(const QString& text, const QString& noneText);
// The text a tone editor keeps: the none text as it is, else its value clamped, "%.1f".
QString ClampToneText(const QString& text, const QString& noneText);
QString ToneText(int tenths, const QString& noneText);

struct Range {
    int first = 0;
    int last = 0;
    bool operator==(const Range&) const = default;
};
// The last channels row (0-based) may choose: its first up to the next row's first, both
// included, or up to 1023 for the last row.
std::vector<int> LastChannelChoices(const std::vector<Range>& rows, int row);
// A row's last channel chosen; every row after it that now starts at or below the end of the row
// before starts one channel later, its last channel moved up with it when needed.
void SetLastChannel(std::vector<Range>& rows, int row, int last);

} // namespace MptFlex

class CMptFlexHunt {
public:
    enum Column { First = 1, Last, Freq1, Step1, Option1, Freq2, Step2, Option2, Tone };

    explicit CMptFlexHunt(CMachineData& image) : m_image(image) {}

    MPT_FLEX_HUNT_ENTRY& Entry(int slot) const { return m_image.m_mptWork.FlexHunt[slot]; }
    bool InUse(int slot) const;
    // The slots in use, by entry number.
    std::vector<int> RowSlots() const;
    std::vector<MptFlex::Range> Ranges() const;

    QString Text(int slot, Column column) const;
    int ChoiceValue(int slot, Column column) const;
    void CommitChoice(int slot, Column column, int data) const;
    void CommitText(int slot, Column column, const QString& text) const;
    // The text a frequency editor keeps: the first frequency is never empty; both lie in the band.
    QString ClampFreqText(Column column, const QString& text) const;

    // A new last row; its slot, -1 when all 20 are in use.
    int Add() const;
    // The row of slot out; the table rewritten in row order, the rows numbered 1..n and the row
    // that moved up starting above the row before. The last row is kept.
    bool Delete(int slot) const;

private:
    uint32_t lowestRxHz() const;

    CMachineData& m_image;
};
