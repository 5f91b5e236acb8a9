/*
 * Builds the control tables of the timers and counters pages from two constant row arrays. A row's
 * position is the index of its byte in the record's block, so the order of the arrays is the
 * storage layout. Edit turns each row into a number edit with label and spin, and the two lists
 * bind the timer bytes after the last edit. SetUpTimers supplies the texts that depend on the
 * language: the list entries and the unit in each label.
 */
#include "core/mpt/mpttimerforms.h"

#include "core/app/ufapp.h"

using R = MPT_SYSTEM_INFO;

namespace MptTimers {

namespace {

// A row carries no byte index, so inserting or moving one binds the rows behind it to other bytes.
// TS, the fourth timer, edits Timers[3]. The upper limit must not exceed 255, as the value is
// stored in one byte.
struct Row {
    const char* name;
    int edit, spin, label;
    int lo, hi, step;
};

// clang-format off
constexpr Row kTimers[] = {
    {"TC", 3471, 3470, 3469, 10, 120, 10}, {"TJ", 3473, 3474, 3472, 10, 60, 10},
    {"TN", 3476, 3477, 3475, 1, 10, 1},    {"TS", 3479, 3480, 3478, 1, 250, 1},
    {"TT", 3482, 3483, 3481, 10, 60, 10},  {"TA", 3485, 3486, 3484, 10, 120, 10},
    {"TB", 3488, 3489, 3487, 1, 60, 1},    {"TP", 3491, 3492, 3490, 1, 60, 1},
    {"TW", 3494, 3495, 3493, 10, 120, 10}, {"TI", 3497, 3498, 3496, 1, 60, 1},
};
// NT's spin steps by 103 in a one-byte field: only 103 and 206 fit.
constexpr Row kCounters[] = {
    {"NC1", 3503, 3502, 3501, 1, 255, 1}, {"NC2", 3505, 3506, 3504, 1, 255, 1},
    {"NV", 3508, 3509, 3507, 1, 255, 1},  {"NX1", 3511, 3512, 3510, 1, 250, 1},
    {"NX2", 3514, 3515, 3513, 1, 255, 1}, {"NZ1", 3517, 3518, 3516, 1, 255, 1},
    {"NZ2", 3520, 3521, 3519, 1, 255, 1}, {"NT", 3523, 3524, 3522, 103, 206, 103},
    {"NW", 3526, 3527, 3525, 1, 15, 1},   {"NI", 3529, 3530, 3528, 1, 60, 1},
    {"NE", 3532, 3533, 3531, 1, 60, 1},   {"NR", 3535, 3536, 3534, 1, 60, 1},
    {"ND1", 3538, 3539, 3537, 1, 5, 1},   {"ND2", 3541, 3542, 3540, 1, 5, 1},
    {"NPON", 3544, 3545, 3543, 1, 5, 1},  {"NPOFF", 3547, 3548, 3546, 1, 5, 1},
};
// clang-format on
constexpr int kCounterGroupSplit = 8;

// The block is a pointer to member, so one binding serves both Timers and Counters; index must
// stay within 0..15, as nothing checks it here.
FieldBinding<R> Byte(uint8_t (R::*block)[16], int index)
{
    return BindWith<R>(
        0, FieldKind::Number, [block, index](const R& r) { return int64_t((r.*block)[index]); },
        [block, index](R& r, int64_t v) { (r.*block)[index] = uint8_t(v); });
}

PageControl<R> Edit(const Row& row, uint8_t (R::*block)[16], int index)
{
    auto control = Number<R>(row.edit, 0, Byte(block, index),
                             {.label = row.label, .spin = row.spin, .maxLength = 4, .allowed = "0123456789"},
                             row.lo, row.hi, row.step);
    // The name is set as a literal, with 0 passed above in the place of a text number.
    control.item.literal = row.name;
    return control;
}

} // namespace

std::vector<PageControl<R>> TimerTable()
{
    std::vector<PageControl<R>> t;
    for (int i = 0; i < int(std::size(kTimers)); ++i)
        t.push_back(Edit(kTimers[i], &R::Timers, i));
    t.push_back(Column<R>());
    // The ten timer rows take bytes 0 to 9; another row there would share byte 10 with this list.
    auto clim = List<R>(IDC_CLIM, 0, Byte(&R::Timers, 10), {.label = 3499});
    clim.item.literal = "CLIM";
    auto clime = List<R>(IDC_CLIME, 0, Byte(&R::Timers, 11), {.label = 3502});
    clime.item.literal = "CLIME";
    t.push_back(clim);
    t.push_back(clime);
    t.push_back(CloseButton<R>(1148));
    t.push_back(HelpButton<R>());
    return t;
}

std::vector<PageControl<R>> CounterTable()
{
    std::vector<PageControl<R>> t;
    t.push_back(Group<R>(3549, 7152));
    for (int i = 0; i < int(std::size(kCounters)); ++i) {
        // NC1 to NT, indexes 0 to 7, stay in the first group; NW at index 8 opens the second. The
        // byte index runs on across the split.
        if (i == kCounterGroupSplit) {
            t.push_back(Column<R>());
            t.push_back(Group<R>(3550, 7153));
        }
        t.push_back(Edit(kCounters[i], &R::Counters, i));
    }
    t.push_back(CloseButton<R>(1148));
    t.push_back(HelpButton<R>());
    return t;
}

// The returned list is a static that is refilled when the language changes, so callers should copy
// what they keep.
const QStringList& ClimEntries()
{
    static QStringList entries;
    static QString language;
    const QString off = theUf.LoadLangString(7102);
    // Built once per language.
    if (entries.isEmpty() || language != off) {
        entries.clear();
        language = off;
        entries << off;
        const QString small = theUf.LoadLangString(7104);
        const QString large = theUf.LoadLangString(7103);
        // The position is the stored byte, so the order is fixed: 1 gives 5 and 9 gives 13 in the
        // small unit, while 10 gives 10 in the large one.
        for (int i = 1; i < kClimEntries; ++i)
            entries << (i <= 9 ? QStringLiteral("%1 %2").arg(i + 4).arg(small)
                               : QStringLiteral("%1 %2").arg(i).arg(large));
    }
    return entries;
}

void SetUpTimers(CFormModel& form)
{
    const std::vector<QString> clim(ClimEntries().begin(), ClimEntries().end());
    // Filling a list drops its selection, so this has to run before the record is loaded.
    form.SetEntryTexts(IDC_CLIM, clim);
    form.SetEntryTexts(IDC_CLIME, clim);
    const QString unit = theUf.LoadLangString(7105);
    for (const Row& row : kTimers)
        form.SetText(row.label, QString::fromLatin1(row.name) + unit);
}

} // namespace MptTimers
