/*
 * Builds the control tables of two signalling pages, fills their lists and names the image parts
 * to be compared. A table row ties control ids to a binding, and the binding reads and writes one
 * field of CMachineTables through the helpers at the top. The table functions touch no form; the
 * fill functions put entries into the lists under the same control ids, so an id changed in a
 * table must change in its fill function too.
 */
#include "core/analog/signalsettingsform.h"

#include "core/app/ufapp.h"
#include "core/general/generalarea.h"
#include "core/pagekit/langlist.h"

namespace SignalSettings {

namespace {

using T = CMachineTables;

// Fixes the record type to the whole image, so that a row can name a settings block and a field
// within it while both pages work on one CMachineTables.
template <class Block, class F> FieldBinding<T> in(Block T::*block, F Block::*field)
{
    return BindIn<T>(block, field);
}

// The general settings nest Misc one level deeper than a block and field pair can reach, so this
// binding goes through lambdas. The cast to F narrows the value, which makes the row's range the
// guard against overflow.
template <class F> FieldBinding<T> misc(F GEN_MISC_INFO::*field)
{
    return BindWith<T>(
        0, FieldKind::Number, [field](const T& t) { return int64_t(t.m_generalSettings.Misc.*field); },
        [field](T& t, int64_t v) { t.m_generalSettings.Misc.*field = F(v); });
}

// A byte kept in units of 20 and shown multiplied.
FieldBinding<T> twenties(uint8_t SIGNAL_5TONE_INFO::*field)
{
    // The division drops a remainder: 50 is stored as 2 and shows as 40 afterwards. The largest
    // byte, 255, shows as 5100, which is why the rows using this end at 5100 and step by 20.
    return BindWith<T>(
        0, FieldKind::Number, [field](const T& t) { return int64_t(t.m_signal5Tone.*field) * 20; },
        [field](T& t, int64_t v) { t.m_signal5Tone.*field = uint8_t(v / 20); });
}

// Text 2040 for 0, then the numbers 1..last.
void fillNumbers(CFormModel& form, int id, int last)
{
    // The entry's data is the number itself, with 0 for the text entry, so last = 32 gives 33
    // entries carrying 0 to 32.
    std::vector<FormEntry> out{{theUf.LoadLangString(2040), 0}};
    for (int n = 1; n <= last; ++n)
        out.push_back({QString::number(n), uint32_t(n)});
    form.SetEntries(id, std::move(out));
}

} // namespace

Rows TwoToneTable()
{
    using S = SIGNAL_2TONE_INFO;
    constexpr uint8_t S::*kFlags[9] = {&S::T1, &S::T2, &S::T3, &S::T4, &S::T5,
                                       &S::T6, &S::T7, &S::T8, &S::T9};
    Rows rows;
    // The nine flags rely on consecutive ids: k = 8 binds T9 to control 1025 with 2022. The order
    // of kFlags therefore decides which check box drives which field.
    for (int k = 0; k < 9; ++k)
        rows.push_back(Check<T>(1017 + k, 2014 + k, in(&T::m_signal2Tone, kFlags[k])));
    rows.push_back(DataList<T>(1026, 2023, in(&T::m_signal2Tone, &S::T10), {.label = 1016}));
    rows.push_back(Number<T>(1028, 2024, in(&T::m_signal2Tone, &S::T11),
                             {.label = 1027, .spin = 1029, .maxLength = 3}, 1, 255));
    rows.push_back(List<T>(1031, 2025, in(&T::m_signal2Tone, &S::T12), {.label = 1030}));
    rows.push_back(List<T>(1033, 2026, in(&T::m_signal2Tone, &S::T13), {.label = 1032}));
    rows.push_back(List<T>(1035, 2027, in(&T::m_signal2Tone, &S::T14), {.label = 1034}));
    rows.push_back(CloseButton<T>(1066));
    rows.push_back(HelpButton<T>(1043));
    return rows;
}

Rows FiveToneTable()
{
    using S = SIGNAL_5TONE_INFO;
    // Shortens the rows to the field alone. The rows built with misc reach outside this block,
    // into the general settings.
    auto five = [](uint8_t S::*field) { return in(&T::m_signal5Tone, field); };
    return {
        List<T>(1038, 2028, five(&S::S1), {.label = 1039}),
        List<T>(1041, 2029, five(&S::S2), {.label = 1040}),
        DataList<T>(1046, 2030, five(&S::S3), {.label = 1042}),
        Number<T>(1043, 2031, twenties(&S::S4), {.label = 1045, .spin = 1044, .maxLength = 4}, 20, 5100, 20),
        Number<T>(1048, 2032, five(&S::S5), {.label = 1047, .spin = 1049, .maxLength = 3}, 1, 255),
        Number<T>(1051, 2033, five(&S::S6), {.label = 1050, .spin = 1052, .maxLength = 2}, 0, 60),
        Number<T>(1054, 2034, five(&S::S7), {.label = 1053, .spin = 1055, .maxLength = 3}, 1, 255),
        Number<T>(1057, 2035, five(&S::S8), {.label = 1056, .spin = 1058, .maxLength = 3}, 1, 255),
        Number<T>(1060, 2036, five(&S::S9), {.label = 1059, .spin = 1061, .maxLength = 2}, 1, 60),
        Number<T>(1063, 2037, twenties(&S::S10), {.label = 1062, .spin = 1064, .maxLength = 4}, 0, 5100, 20),
        Check<T>(1036, 2038, five(&S::S11)),
        List<T>(1066, 2039, five(&S::S12), {.label = 1065}),
        Number<T>(1099, 898, misc(&GEN_MISC_INFO::FiveToneOpt1), {.label = 1109, .spin = 1110}, 1, 255),
        Number<T>(1028, 899, misc(&GEN_MISC_INFO::FiveToneOpt2),
                  {.label = 1027, .spin = 1111, .maxLength = 3}, 1, 255),
        CloseButton<T>(1067),
        HelpButton<T>(1068)};
}

void FillTwoToneLists(CFormModel& form)
{
    // Gives 128 entries, 0 to 127. The three lists below share one text, so a change to it alters
    // all of them.
    fillNumbers(form, 1026, 127);
    for (int id : {1031, 1033, 1035})
        form.SetEntries(id, LangListEntries(2041, 4));
}

void FillFiveToneLists(CFormModel& form)
{
    form.SetEntries(1038, LangListEntries(2042, 2));
    form.SetEntries(1041, LangListEntries(2043, 4));
    fillNumbers(form, 1046, 32);
    form.SetEntries(1066, LangListEntries(2044, 2));
}

// The general area belongs here because the 5-tone page edits FiveToneOpt1 and FiveToneOpt2 there;
// without it a change to those two alone would not show in the comparison.
void DeclareParts(CPageSnapshot& parts, const CMachineTables& t)
{
    parts.Add(t.m_signalDigital);
    parts.Add(t.m_signal2Tone);
    parts.Add(t.m_signal5Tone);
    AddGeneralArea(parts, t.m_generalSettings);
}

} // namespace SignalSettings
