/*
 * Binds the five-tone record pages to their form models, from tone systems to status entries, and
 * sets up new five-tone contacts. Each form hands its base a record source and strip settings, and
 * its Table pairs controls with record fields so that one description serves both loading and
 * storing. The forms share one image and refer to each other's records: sequences name systems,
 * telegrams name sequences, auto-acknowledges name telegrams, and decode definitions name
 * auto-acknowledges and systems. FillLists therefore rebuilds those choices from the records in
 * use, and UseUpkeep passes a change of use to FiveToneRefs. ShowDefaults, RulesAfterLoad and
 * StoreFixed cover what the bindings alone cannot express.
 */
#include "core/analog/fivetoneforms.h"

#include "core/analog/tonebindings.h"
#include "core/analog/tonesequence.h"
#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/imagetables.h"
#include "core/model/machinetables.h"
#include "core/model/recorddefaults.h"
#include "core/pagekit/langlist.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace FiveToneIds;

// The text and its terminator; the bytes behind it stay as they are. The text fits already.
template <size_t N> void setField(char (&field)[N], const QByteArray& text)
{
    // The copy stops at N - 1 characters so that the terminator still lands inside the array; a
    // longer text would be cut here, not written past the end.
    const size_t n = std::min(size_t(text.size()), N - 1);
    std::memcpy(field, text.constData(), n);
    field[n] = '\0';
}

// Binds a fixed character array to a text control. The text is compared with the stored one first,
// so storing an unchanged text leaves the array as it was, including the bytes behind its
// terminator.
template <class Rec, size_t N> FieldBinding<Rec> bindDigits(char (Rec::*field)[N])
{
    return BindText<Rec>(
        0, [field](const Rec& r) { return narrowTextOf(r.*field); },
        [field](Rec& r, const QString& text) {
            if (text != narrowTextOf(r.*field))
                setField(r.*field, ToneSequence::FitToField(text, int(N)));
        });
}

// The in-use box and keeping the last record in use go together: a page either has both or, like
// the user tone sets, neither.
StripParams strip(int shown, const char* format, int tabs = kStripTabs, bool inUseBox = true)
{
    return {
        .shown = shown, .keepLastInUse = inUseBox, .tabFormat = format, .tabs = tabs, .inUseBox = inUseBox};
}

// The strip settings are static locals, built on the first call and living until the program ends,
// so a form can be given a reference to them at any time. The functions below follow the same
// pattern.
const StripParams& systemStrip()
{
    static const StripParams p = strip(MAX_FIVE_TONE_SYSTEMS, "Sys %1");
    return p;
}
const StripParams& userStrip()
{
    static const StripParams p = strip(MAX_USER_5TONE_SYSTEMS, "Sys %1", kStripTabs, false);
    return p;
}
const StripParams& sequenceStrip()
{
    static const StripParams p = strip(MAX_FIVE_TONE_SEQUENCES, "Seq %1");
    return p;
}
const StripParams& telegramStrip()
{
    static const StripParams p = strip(MAX_FIVE_TONE_TELEGRAMS, "Tel %1");
    return p;
}
const StripParams& decodeStrip()
{
    static const StripParams p = strip(MAX_FIVE_TONE_DECODE_DEFS, "Def %1", kMaxStripTabs);
    return p;
}
const StripParams& autoAckStrip()
{
    static const StripParams p = strip(MAX_FIVE_TONE_AUTO_ACKS, "Ack %1");
    return p;
}
const StripParams& statusStrip()
{
    static const StripParams p = strip(MAX_FIVE_TONE_STATUS, "Status %1");
    return p;
}

// Language text put in front of the system entries; the sequence and decode pages share it so that
// a system reads the same on both.
constexpr int kSystemPrefix = 2807;

} // namespace

// ---- systems ----

CFiveToneSystemForm::CFiveToneSystemForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CTableSource<&CMachineTables::m_fiveToneSystems>>(
                             image, ImageTables::FiveToneSystems()),
                         systemStrip(), kStrip)
{
    using namespace FiveToneIds::System;
    m_form.SetEntries(IDC_STANDARD, LangListEntries(3002));
    // Sixteen digit codes whatever the language file holds: a code is never lost for want of a text.
    std::vector<FormEntry> digits = LangListEntries(3005);
    // The resize cuts a longer list and pads a shorter one with empty entries. The loop then makes
    // each entry's data equal to its position and gives an empty one its hex digit, so code 10
    // without a text shows as "A".
    digits.resize(16);
    for (int code = 0; code < 16; ++code) {
        digits[size_t(code)].data = uint32_t(code);
        if (digits[size_t(code)].text.isEmpty())
            digits[size_t(code)].text = QString::number(code, 16).toUpper();
    }
    m_form.SetEntries(IDC_SPECIAL1, digits);
    m_form.SetEntries(IDC_SPECIAL2, digits);
}

std::vector<StripControl<FIVE_TONE_SYSTEM_INFO>> CFiveToneSystemForm::Table() const
{
    using namespace FiveToneIds::System;
    using S = FIVE_TONE_SYSTEM_INFO;
    using F = CFiveToneSystemForm;
    // Builds the row of one special digit. The handler captures the control's id, which lets
    // OnSpecialDigit serve both lists and still know which of the two was changed.
    const auto special = [](int id, int text, int label, uint8_t S::*field) {
        return Acting<F>(StripControl<S>(DataList<S>(id, text, field, {.label = label})),
                         [id](F& f) { f.OnSpecialDigit(id); });
    };
    return {DataList<S>(IDC_STANDARD, 3001, &S::value0, {.label = IDC_STANDARD_LABEL}),
            special(IDC_SPECIAL1, 3003, IDC_SPECIAL1_LABEL, &S::nibbleA),
            special(IDC_SPECIAL2, 3004, IDC_SPECIAL2_LABEL, &S::nibbleB)};
}

FIVE_TONE_SYSTEM_INFO CFiveToneSystemForm::Defaults(int index)
{
    return DefaultFiveToneSystem(index);
}

void CFiveToneSystemForm::ShowDefaults()
{
    using namespace FiveToneIds::System;
    m_form.SetCurSel(IDC_STANDARD, 0);
    // The two special digits start out different, 14 and 10, which is the rule OnSpecialDigit
    // keeps afterwards. They are selected by data because the record holds the code, not the list
    // position.
    m_form.SelectByData(IDC_SPECIAL1, 14);
    m_form.SelectByData(IDC_SPECIAL2, 10);
}

void CFiveToneSystemForm::StoreFixed(int index, FIVE_TONE_SYSTEM_INFO& r)
{
    // The record carries its own number counted from one, so the system at index 0 is stored as 1.
    r.systemNumber = uint8_t(index + 1);
    r.inUse = 0;
}

// Keeps the two special digits of a system different. An accepted digit goes into the record at
// once, so the record holds the last valid pair and can serve both as the check and as the way
// back. With 14 and 10 stored, choosing 10 in the first list is refused and 14 returns; choosing 3
// stores the pair 3 and 10.
void CFiveToneSystemForm::OnSpecialDigit(int id)
{
    using namespace FiveToneIds::System;
    const int index = ShownRecord();
    // With the record out of use or nothing selected there is no digit to check, and the
    // no-selection value must not be narrowed into the record.
    if (!RecordInUse(index) || m_form.SelData(id) == kNoSelection)
        return;
    FIVE_TONE_SYSTEM_INFO& s = m_image.m_fiveToneSystems[index];
    // A reference, so the assignment at the end writes to the image itself; the other digit is
    // only read.
    uint8_t& mine = id == IDC_SPECIAL1 ? s.nibbleA : s.nibbleB;
    const uint8_t other = id == IDC_SPECIAL1 ? s.nibbleB : s.nibbleA;
    if (m_form.SelData(id) == other) {
        // The refused choice is replaced inside a load scope with the digit still in the record,
        // and the control's edit is cleared, because nothing has changed for this control.
        const CFormModel::LoadScope undo(m_form);
        m_form.SetCurSel(id, m_form.FindData(id, mine));
        m_form.ClearEdit(id);
        return;
    }
    mine = uint8_t(m_form.SelData(id));
}

FiveToneRefs::Changes CFiveToneSystemForm::UseUpkeep(int number, bool)
{
    // The system upkeep is given the number less one, while the sequence, telegram and
    // auto-acknowledge upkeeps further down get the number as it comes. Passing it unchanged here
    // would run the upkeep for the neighbouring system.
    return FiveToneRefs::SystemUseChanged(m_image, number - 1);
}

// ---- user tone sets ----

CUserFiveToneForm::CUserFiveToneForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CArraySource<&CMachineTables::m_userFiveToneSystems>>(image),
                         userStrip(), kStrip)
{
}

std::vector<StripControl<USER_5TONE_SYSTEM_INFO>> CUserFiveToneForm::Table() const
{
    using namespace FiveToneIds::UserSystem;
    using U = USER_5TONE_SYSTEM_INFO;
    static const char* const kDigits[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                            "8", "9", "A", "B", "C", "D", "E", "F"};
    // One row for each duration: edit, caption text, label and spin, in the order the structured
    // binding below unpacks them.
    const int durations[3][4] = {{IDC_DURATION1, 3012, IDC_DURATION1_LABEL, IDC_DURATION1_SPIN},
                                 {IDC_DURATION2, 3013, IDC_DURATION2_LABEL, IDC_DURATION2_SPIN},
                                 {IDC_DURATION3, 3014, IDC_DURATION3_LABEL, IDC_DURATION3_SPIN}};
    std::vector<StripControl<U>> rows;
    for (int k = 0; k < 3; ++k) {
        const auto [id, text, label, spin] = durations[k];
        // The index is captured by value since the bindings are used after the loop has ended.
        // Durations are shown at ten times the stored value, so 140 on the page is 14 in the
        // record, and each of the three has its own lower limit.
        rows.push_back(Number<U>(id, text,
                                 bindScaledUp<U>([k](const U& r) { return int(r.params[k]); },
                                                 [k](U& r, int v) { r.params[k] = uint16_t(v); }, 10),
                                 {.label = label, .spin = spin, .maxLength = 4}, kDurationLo[k], kDurationHi,
                                 kDurationStep));
    }
    // Sixteen rows, one for each tone digit. The frequencies use a scale of 1, so the number shown
    // is the number stored.
    for (int d = 0; d < 16; ++d) {
        // Digits 4 and 5 take any character, as their template edits do; the check sets them right.
        StripControl<U> row =
            Number<U>(kDigitEdits[d], 0,
                      bindScaledUp<U>([d](const U& r) { return int(r.digitFreqs[d]); },
                                      [d](U& r, int v) { r.digitFreqs[d] = uint16_t(v); }, 1),
                      {.label = kDigitLabelBase + d,
                       .spin = kDigitSpins[d],
                       .maxLength = 4,
                       .allowed = d != 4 && d != 5 ? "0123456789" : nullptr},
                      kFreqLo, kFreqHi);
        // The caption is the digit itself, "A" for index 10 for example, since these rows pass 0
        // as their text id.
        row.item.literal = kDigits[d];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> CUserFiveToneForm::RecordControls() const
{
    // The labels and spins stay enabled.
    std::vector<int> ids;
    // Collects the ids of the bound fields only, which is what leaves labels and spins out of the
    // controls that follow the record's use.
    for (const auto& b : Fields())
        ids.push_back(b.id);
    return ids;
}

// ---- encode sequences ----

CFiveToneSequenceForm::CFiveToneSequenceForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CArraySource<&CMachineTables::m_fiveToneSequences>>(image),
                         sequenceStrip(), kStrip)
{
}

QString CFiveToneSequenceForm::SecondNoneText()
{
    return theUf.LoadLangString(kSecondNoneText);
}

std::vector<StripControl<FIVE_TONE_SEQUENCE_INFO>> CFiveToneSequenceForm::Table() const
{
    using namespace FiveToneIds::Sequence;
    using S = FIVE_TONE_SEQUENCE_INFO;
    using F = CFiveToneSequenceForm;
    // The digits of the sequence's kind: tone digits, or the DTMF digits and their count.
    const auto digits = BindText<S>(
        IDC_DIGITS,
        [](const S& r) { return r.dialForm == 1 ? narrowTextOf(r.dialText) : narrowTextOf(r.digits); },
        [](S& r, const QString& text) {
            // The record's own kind decides which array the text belongs to, the same test the
            // reader above makes, so a text goes back to where it was read from.
            if (r.dialForm == 1) {
                const QByteArray dial = text.left(kDtmfChars).toLatin1();
                if (text == narrowTextOf(r.dialText))
                    return;
                // The DTMF digits and their count are written together. If only the text changed,
                // dialLength would still describe the old digits.
                setField(r.dialText, dial);
                r.dialLength = uint8_t(dial.size());
                return;
            }
            if (text != narrowTextOf(r.digits))
                setField(r.digits, ToneSequence::FitToField(text, SELCALL_DIGITS_16_BYTES));
        });
    // The characters allowed cover both kinds of sequence, because the table is built without
    // knowing which one is shown; OnDigitsEdited then narrows the text to the current kind. The
    // duration runs in steps of 10, and its limit of 2550 is stored as 255.
    return {
        Acting<F>(StripControl<S>(TextEdit<S>(IDC_DIGITS, 2802, digits,
                                              {.label = IDC_DIGITS_LABEL,
                                               .maxLength = SELCALL_DIGITS_16_BYTES - 1,
                                               .allowed = "0123456789ABCDEFGRSTabcdefgrst()*#"})),
                  &F::OnDigitsEdited),
        DataList<S>(IDC_SYSTEM, 2801, &S::systemIndex, {.label = IDC_SYSTEM_LABEL}),
        Number<S>(IDC_DURATION, 2803, bindScaledUp(&S::option1, 10),
                  {.label = IDC_DURATION_LABEL, .spin = IDC_DURATION_SPIN, .maxLength = 4}, 0, 2550, 10),
        TextEdit<S>(IDC_SECOND, 2804, bindListSpin<S>(&S::option2, 10, &SecondNoneText),
                    {.label = IDC_SECOND_LABEL,
                     .spin = IDC_SECOND_SPIN,
                     .maxLength = 4,
                     .mode = 1,
                     .spinTexts = OffThenNumbers(kSecondNoneText, 10, 2550, 10)}),
    };
}

FIVE_TONE_SEQUENCE_INFO CFiveToneSequenceForm::Defaults() const
{
    // The search result is raised to at least 0, so a negative "none in use" never ends up in the
    // record as a large unsigned index.
    return DefaultFiveToneSequence(std::max(FiveToneRefs::FirstSystemInUse(m_image), 0));
}

void CFiveToneSequenceForm::FillLists()
{
    m_form.SetEntries(FiveToneIds::Sequence::IDC_SYSTEM,
                      inUseEntries(m_image.m_fiveToneSystems, theUf.LoadLangString(kSystemPrefix), true));
}

void CFiveToneSequenceForm::ShowDefaults()
{
    using namespace FiveToneIds::Sequence;
    // A new sequence is a tone sequence, whatever the sequence shown before was.
    m_kind = 0;
    m_form.SetText(IDC_DIGITS, QStringLiteral("12345"));
    m_form.SetText(IDC_DURATION, QStringLiteral("140"));
    m_form.SetText(IDC_SECOND, SecondNoneText());
    m_form.SetCurSel(IDC_SYSTEM, 0);
    // RulesAfterLoad may have disabled the system list for a DTMF sequence; a new tone sequence
    // needs it back.
    m_form.Enable(IDC_SYSTEM, true);
}

void CFiveToneSequenceForm::RulesAfterLoad()
{
    // The kind is taken from the record because no control on the page holds it. A value other
    // than 1 counts as a tone sequence, as it does in the digits binding.
    m_kind = m_image.m_fiveToneSequences[ShownRecord()].dialForm == 1 ? 1 : 0;
    // A DTMF sequence sends no 5-tone system.
    m_form.Enable(FiveToneIds::Sequence::IDC_SYSTEM, m_kind == 0);
}

void CFiveToneSequenceForm::OnDigitsEdited()
{
    using namespace FiveToneIds::Sequence;
    const QString text = m_form.Text(IDC_DIGITS);
    QString kept;
    if (m_kind == 1) {
        // DTMF text is put in upper case, stripped of foreign characters and cut to kDtmfChars.
        // Dropped characters do not use up room: "12x3a" becomes "123A".
        for (QChar c : text.toUpper())
            if (QStringLiteral("0123456789ABCD*#").contains(c) && kept.size() < kDtmfChars)
                kept.append(c);
    } else {
        kept = ToneSequence::Normalise(text);
    }
    // The control is written only if the filter changed something, so acceptable typing is left
    // alone.
    if (kept != text)
        m_form.SetText(IDC_DIGITS, kept);
}

void CFiveToneSequenceForm::StoreFixed(int, FIVE_TONE_SEQUENCE_INFO& r)
{
    r.free = 0;
}

FiveToneRefs::Changes CFiveToneSequenceForm::UseUpkeep(int number, bool)
{
    return FiveToneRefs::SequenceUseChanged(m_image, number);
}

// ---- encode telegrams ----

CFiveToneTelegramForm::CFiveToneTelegramForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CArraySource<&CMachineTables::m_fiveToneTelegrams>>(image),
                         telegramStrip(), kStrip)
{
    // This list comes from the language file alone and is set once; the sequence lists depend on
    // which records are in use and belong in FillLists.
    m_form.SetEntries(FiveToneIds::Telegram::IDC_OPTION, LangListEntries(2817));
}

std::vector<StripControl<FIVE_TONE_TELEGRAM_INFO>> CFiveToneTelegramForm::Table() const
{
    using namespace FiveToneIds::Telegram;
    using T = FIVE_TONE_TELEGRAM_INFO;
    // The time is shown at ten times its stored value: the 10 in Defaults is the 100 that
    // ShowDefaults puts on the page, and the limit of 2550 is stored as 255.
    return {
        DataList<T>(IDC_SEQ1, 2810, &T::value1, {.label = IDC_SEQ1_LABEL}),
        DataList<T>(IDC_SEQ2, 2811, &T::value2, {.label = IDC_SEQ2_LABEL}),
        DataList<T>(IDC_SEQ3, 2812, &T::value3, {.label = IDC_SEQ3_LABEL}),
        Number<T>(IDC_TIME, 2819, bindScaledUp(&T::value4, 10),
                  {.label = IDC_TIME_LABEL, .spin = IDC_TIME_SPIN, .maxLength = 4}, 0, 2550, 10),
        DataList<T>(IDC_OPTION, 2813, &T::value5, {.label = IDC_OPTION_LABEL}),
        Check<T>(IDC_FLAG, 2814, &T::value6),
    };
}

FIVE_TONE_TELEGRAM_INFO CFiveToneTelegramForm::Defaults() const
{
    // The search gives an index from zero, but the record holds a number from one: index 0 is
    // stored as 1, and 0xFF is stored if no DTMF system is in use.
    const int dtmf = firstInUse(m_image.m_dtmfSystems);
    // These values are assigned by position, so they must follow the order in which the structure
    // declares its fields.
    return FIVE_TONE_TELEGRAM_INFO{uint8_t(std::max(FiveToneRefs::FirstSequenceInUse(m_image), 0)),
                                   0,
                                   0,
                                   10,
                                   0,
                                   0,
                                   0,
                                   uint8_t(dtmf >= 0 ? dtmf + 1 : 0xFF),
                                   0};
}

void CFiveToneTelegramForm::FillLists()
{
    using namespace FiveToneIds::Telegram;
    const std::vector<FormEntry> sequences =
        inUseEntries(m_image.m_fiveToneSequences, theUf.LoadLangString(2802), false);
    m_form.SetEntries(IDC_SEQ1, sequences);
    // The second and third sequence may be absent, so their lists begin with a "none" text whose
    // data is 0. The first list has no such entry.
    std::vector<FormEntry> optional{{theUf.LoadLangString(2820), 0}};
    optional.insert(optional.end(), sequences.begin(), sequences.end());
    m_form.SetEntries(IDC_SEQ2, optional);
    m_form.SetEntries(IDC_SEQ3, optional);
}

void CFiveToneTelegramForm::ShowDefaults()
{
    using namespace FiveToneIds::Telegram;
    // Position 0 means the first sequence in use for the first list and "none" for the other two,
    // which agrees with the record that Defaults builds.
    for (int id : {IDC_SEQ1, IDC_SEQ2, IDC_SEQ3, IDC_OPTION})
        m_form.SetCurSel(id, 0);
    m_form.SetText(IDC_TIME, QStringLiteral("100"));
    m_form.SetChecked(IDC_FLAG, false);
}

void CFiveToneTelegramForm::StoreFixed(int, FIVE_TONE_TELEGRAM_INFO& r)
{
    r.inUse = 0;
}

FiveToneRefs::Changes CFiveToneTelegramForm::UseUpkeep(int number, bool)
{
    return FiveToneRefs::TelegramUseChanged(m_image, number);
}

// ---- decode definitions ----

CFiveToneDecodeForm::CFiveToneDecodeForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CArraySource<&CMachineTables::m_fiveToneDecodeDefs>>(image),
                         decodeStrip(), kStrip)
{
    using namespace FiveToneIds::Decode;
    // Two decode types are never offered.
    std::vector<FormEntry> types = LangListEntries(2843);
    // The entries are removed by their data, and those left keep theirs. Behind a removed entry
    // the list position no longer matches the position in the language list, so a type has to be
    // identified by data.
    std::erase_if(types, [](const FormEntry& e) { return e.data == 7 || e.data == 10; });
    m_form.SetEntries(IDC_TYPE, std::move(types));
    // The stored value is one less than the number of strings shown: choosing "2" stores 1. The
    // row rules below compare against this stored form.
    m_form.SetEntries(IDC_ID_COUNT,
                      {{QStringLiteral("1"), 0}, {QStringLiteral("2"), 1}, {QStringLiteral("3"), 2}});
}

QString CFiveToneDecodeForm::NoneText()
{
    return theUf.LoadLangString(2844);
}

std::vector<StripControl<FIVE_TONE_DECODE_DEF_INFO>> CFiveToneDecodeForm::Table() const
{
    using namespace FiveToneIds::Decode;
    using D = FIVE_TONE_DECODE_DEF_INFO;
    using F = CFiveToneDecodeForm;
    // The acknowledges are elements of an array, which a plain member pointer cannot name, so the
    // binding reads and writes slot k through lambdas.
    const auto ack = [](int id, int text, int label, int k) {
        return DataList<D>(id, text,
                           BindWith<D>(
                               id, FieldKind::ListData, [k](const D& r) { return int64_t(r.values[k]); },
                               [k](D& r, int64_t v) { r.values[k] = uint8_t(v); }),
                           {.label = label});
    };
    std::vector<StripControl<D>> rows = {
        DataList<D>(IDC_TYPE, 2822, &D::value0, {.label = IDC_TYPE_LABEL}),
        Acting<F>(StripControl<D>(DataList<D>(IDC_ID_COUNT, 2823, &D::mode, {.label = IDC_ID_COUNT_LABEL})),
                  &F::OnIdCountChanged),
        DataList<D>(IDC_SYSTEM, 2838, &D::systemIndex, {.label = IDC_SYSTEM_LABEL}),
        ack(IDC_ACK1, 2834, IDC_ACK1_LABEL, 1),
        ack(IDC_ACK2, 2835, IDC_ACK2_LABEL, 2),
    };
    const FieldBinding<D> digits[3] = {bindDigits(&D::digitsA), bindDigits(&D::digitsB),
                                       bindDigits(&D::digitsC)};
    const int stringTexts[3] = {2839, 2840, 2841};
    // The row number is captured by value, so each string's handler updates the digit marks of its
    // own row.
    for (int row = 0; row < 3; ++row)
        rows.push_back(
            Acting<F>(StripControl<D>(TextEdit<D>(kStringIds[row], stringTexts[row], digits[row],
                                                  {.label = kStringLabels[row],
                                                   .maxLength = SELCALL_DIGITS_16_BYTES - 1,
                                                   .allowed = "0123456789ABCDEFGRSTabcdefgrst()"})),
                      [row](F& f) { f.OnStringEdited(row); }));
    const int options[7] = {2824, 2825, 2826, 2827, 2830, 2831, 2832};
    for (int k = 0; k < 7; ++k) {
        // A check's place on the page and its slot in flags1 are separate things; kOptionIndex
        // joins them. Reordering the ids without that table would store options in the wrong
        // slots.
        const int option = kOptionIndex[k];
        rows.push_back(
            Check<D>(kOptionIds[k], options[k],
                     BindWith<D>(
                         0, FieldKind::Check, [option](const D& r) { return int64_t(r.flags1[option]); },
                         [option](D& r, int64_t v) { r.flags1[option] = uint8_t(v); })));
    }
    // Each of the three strings has a label and 16 marks, one for each digit position, giving 48
    // checks in all.
    for (int row = 0; row < 3; ++row) {
        rows.push_back(FormItem{.kind = FormItemKind::Label, .id = kMarkLabels[row], .text = 2842});
        for (int p = 0; p < 16; ++p) {
            StripControl<D> mark =
                Check<D>(Mark(row, p), 0,
                         BindWith<D>(
                             0, FieldKind::Check,
                             [row, p](const D& r) {
                                 // The row picks the array and p the byte within it. The writer
                                 // below must make the same choice, or marks would move between
                                 // strings on a store.
                                 const uint8_t* marks = row == 0 ? r.flagsA : row == 1 ? r.flagsB : r.flagsC;
                                 return int64_t(marks[p]);
                             },
                             [row, p](D& r, int64_t v) {
                                 uint8_t* marks = row == 0 ? r.flagsA : row == 1 ? r.flagsB : r.flagsC;
                                 marks[p] = uint8_t(v);
                             }));
            mark.item.literal = "";
            rows.push_back(std::move(mark));
        }
    }
    return rows;
}

FIVE_TONE_DECODE_DEF_INFO CFiveToneDecodeForm::Defaults() const
{
    return DefaultFiveToneDecodeDef(std::max(FiveToneRefs::FirstSystemInUse(m_image), 0));
}

void CFiveToneDecodeForm::FillLists()
{
    using namespace FiveToneIds::Decode;
    // Both acknowledge lists start with the "none" text under data 0, so an acknowledge stored as
    // 0 shows as none.
    std::vector<FormEntry> acks{{NoneText(), 0}};
    for (const FormEntry& e : inUseEntries(m_image.m_fiveToneAutoAcks, theUf.LoadLangString(2845), false))
        acks.push_back(e);
    m_form.SetEntries(IDC_ACK1, acks);
    m_form.SetEntries(IDC_ACK2, acks);
    m_form.SetEntries(IDC_SYSTEM,
                      inUseEntries(m_image.m_fiveToneSystems, theUf.LoadLangString(kSystemPrefix), true));
}

void CFiveToneDecodeForm::ShowDefaults()
{
    using namespace FiveToneIds::Decode;
    for (int row = 0; row < 3; ++row)
        for (int p = 0; p < 16; ++p)
            m_form.SetChecked(Mark(row, p), false);
    m_form.SetText(kStringIds[0], QStringLiteral("12345"));
    m_form.SetText(kStringIds[1], QString());
    m_form.SetText(kStringIds[2], QString());
    for (int id : kOptionIds)
        m_form.SetChecked(id, true);
    for (int id : {IDC_TYPE, IDC_ID_COUNT, IDC_ACK1, IDC_ACK2, IDC_SYSTEM})
        m_form.SetCurSel(id, 0);
    // Comes last because it reads the count and the strings just set. Count position 0 means one
    // string, so only the first row stays enabled.
    UpdateIdRows(m_form);
}

// Enables a mark only where the string has a digit: a count of 5 enables marks 0 to 4 and disables
// 5 to 15.
void CFiveToneDecodeForm::UpdateDigitMarks(CFormModel& form, int row)
{
    using namespace FiveToneIds::Decode;
    const int count = ToneSequence::DigitCount(form.Text(kStringIds[row]));
    for (int p = 0; p < 16; ++p)
        form.EnableCheck(Mark(row, p), p < count);
}

void CFiveToneDecodeForm::UpdateIdRows(CFormModel& form)
{
    using namespace FiveToneIds::Decode;
    const uint32_t count = form.SelData(IDC_ID_COUNT);
    // A selection outside 0 to 2, such as none at all, leaves the rows as they are. Otherwise a
    // stored count of 1 enables rows 0 and 1 and disables row 2.
    if (count <= 2)
        for (int row = 0; row < 3; ++row) {
            const bool on = row <= int(count);
            for (int id : {kStringIds[row], kStringLabels[row], kMarkLabels[row]})
                form.Enable(id, on);
        }
    // The marks depend on the strings and not on the count, so they are refreshed even when the
    // block above was skipped.
    for (int row = 0; row < 3; ++row)
        UpdateDigitMarks(form, row);
}

// A new number of strings starts the definition's strings and marks afresh: marks are cleared,
// strings in use get the sample "12345" and the others are emptied. Whatever was typed before is
// lost.
void CFiveToneDecodeForm::OnIdCountChanged()
{
    using namespace FiveToneIds::Decode;
    const uint32_t count = m_form.SelData(IDC_ID_COUNT);
    for (int row = 0; row < 3; ++row)
        for (int p = 0; p < 16; ++p) {
            m_form.SetChecked(Mark(row, p), false);
            // The user changed only the count, so the controls rewritten here are touched as well;
            // the strings get the same treatment below.
            m_form.Touch(Mark(row, p));
        }
    m_form.SetText(kStringIds[0], QStringLiteral("12345"));
    if (count <= 2) {
        // A count of 0 empties both further strings, 1 fills the second only, and 2 fills both.
        m_form.SetText(kStringIds[1], count >= 1 ? QStringLiteral("12345") : QString());
        m_form.SetText(kStringIds[2], count == 2 ? QStringLiteral("12345") : QString());
    }
    for (int id : kStringIds)
        m_form.Touch(id);
    // Must follow the texts, since the marks are enabled from the strings now in the form.
    UpdateIdRows(m_form);
}

void CFiveToneDecodeForm::OnStringEdited(int row)
{
    using namespace FiveToneIds::Decode;
    const QString text = m_form.Text(kStringIds[row]);
    const QString kept = ToneSequence::Normalise(text);
    if (kept != text)
        m_form.SetText(kStringIds[row], kept);
    // Runs after the cleaned text is written back, because the digit count is read from the
    // control and not from the local copy.
    UpdateDigitMarks(m_form, row);
}

void CFiveToneDecodeForm::StoreFixed(int, FIVE_TONE_DECODE_DEF_INFO& r)
{
    r.inUse = 0;
}

// ---- auto-acknowledge ----

CFiveToneAutoAckForm::CFiveToneAutoAckForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CArraySource<&CMachineTables::m_fiveToneAutoAcks>>(image),
                         autoAckStrip(), kStrip)
{
}

QString CFiveToneAutoAckForm::DelayOffText()
{
    return theUf.LoadLangString(kDelayOffText);
}

std::vector<StripControl<FIVE_TONE_AUTO_ACK_INFO>> CFiveToneAutoAckForm::Table() const
{
    using namespace FiveToneIds::AutoAck;
    using A = FIVE_TONE_AUTO_ACK_INFO;
    // The delay offers the "off" text and then multiples of kDelayStep up to 255 steps, the most a
    // single byte can count.
    return {
        DataList<A>(IDC_TELEGRAM, 3201, &A::telegramNumber, {.label = IDC_TELEGRAM_LABEL}),
        TextEdit<A>(IDC_DELAY, 3202, bindListSpin<A>(&A::value1, kDelayStep, &DelayOffText),
                    {.label = IDC_DELAY_LABEL,
                     .spin = IDC_DELAY_SPIN,
                     .maxLength = 4,
                     .spinTexts = OffThenNumbers(kDelayOffText, kDelayStep, 255 * kDelayStep, kDelayStep)}),
        // The channel is shown, never edited: it has no binding, so no store changes it.
        OwnList<A>(IDC_CHANNEL, 3203, {.label = IDC_CHANNEL_LABEL}),
        Check<A>(IDC_OPTION1, 3204, &A::flag1),
        Check<A>(IDC_OPTION2, 3205, &A::flag2),
        Check<A>(IDC_OPTION3, 3206, &A::flag3),
    };
}

FIVE_TONE_AUTO_ACK_INFO CFiveToneAutoAckForm::Defaults() const
{
    // Assigned by position. The flags match what ShowDefaults ticks, options 2 and 3 on and option
    // 1 off, so a change to one needs the same change to the other.
    return FIVE_TONE_AUTO_ACK_INFO{
        uint8_t(std::max(FiveToneRefs::FirstTelegramInUse(m_image), 0)), 0, 0, 0, 1, 1, 0};
}

std::vector<int> CFiveToneAutoAckForm::RecordControls() const
{
    // The channel list stays disabled.
    std::vector<int> ids = CFiveToneStripForm::RecordControls();
    // Left among the record's controls, the channel would be enabled along with them when the
    // record is in use.
    std::erase(ids, FiveToneIds::AutoAck::IDC_CHANNEL);
    return ids;
}

void CFiveToneAutoAckForm::FillLists()
{
    using namespace FiveToneIds::AutoAck;
    m_form.SetEntries(IDC_TELEGRAM,
                      inUseEntries(m_image.m_fiveToneTelegrams, theUf.LoadLangString(3200), false));
    m_form.SetEntries(IDC_CHANNEL, analogChannelEntries(m_image));
    // Disabled again whenever the lists are filled, as the channel is for display only.
    m_form.Enable(IDC_CHANNEL, false);
}

void CFiveToneAutoAckForm::ShowDefaults()
{
    using namespace FiveToneIds::AutoAck;
    m_form.SetText(IDC_DELAY, DelayOffText());
    m_form.SetChecked(IDC_OPTION1, false);
    m_form.SetChecked(IDC_OPTION2, true);
    m_form.SetChecked(IDC_OPTION3, true);
    m_form.SetCurSel(IDC_TELEGRAM, 0);
    m_form.SetCurSel(IDC_CHANNEL, 0);
}

void CFiveToneAutoAckForm::RulesAfterLoad()
{
    using namespace FiveToneIds::AutoAck;
    // Without a binding the general load does not reach the channel, so it is selected here from
    // the record by its data.
    m_form.SelectByData(IDC_CHANNEL, m_image.m_fiveToneAutoAcks[ShownRecord()].value2);
}

void CFiveToneAutoAckForm::StoreFixed(int, FIVE_TONE_AUTO_ACK_INFO& r)
{
    r.inUse = 0;
}

FiveToneRefs::Changes CFiveToneAutoAckForm::UseUpkeep(int number, bool)
{
    return FiveToneRefs::AutoAckUseChanged(m_image, number);
}

// ---- status ----

CFiveToneStatusForm::CFiveToneStatusForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image,
                         std::make_unique<CTableSource<&CMachineTables::m_fiveToneStatus>>(
                             image, ImageTables::FiveToneStatus()),
                         statusStrip(), kStrip)
{
}

// Keeps the first three hex digits in upper case. Other characters are dropped before counting, so
// "12x4ab" gives "124".
QString CFiveToneStatusForm::CleanCode(const QString& text)
{
    QString out;
    for (QChar c : text.toUpper())
        if (QStringLiteral("0123456789ABCDEF").contains(c) && out.size() < 3)
            out.append(c);
    return out;
}

std::vector<StripControl<FIVE_TONE_STATUS_INFO>> CFiveToneStatusForm::Table() const
{
    using namespace FiveToneIds::Status;
    using S = FIVE_TONE_STATUS_INFO;
    return {
        TextEdit<S>(IDC_NAME, 3207, RecordNameField<S>(), {.label = IDC_NAME_LABEL, .maxLength = 16}),
        // Letters show in upper case as they are typed, as they are stored.
        TextEdit<S>(
            IDC_CODE, 3210,
            BindText<S>(
                0, [](const S& r) { return narrowTextOf(r.digits); },
                [](S& r, const QString& text) {
                    // The code is cleaned again on its way to the record, so what is stored does
                    // not depend on the edit's own filter. Comparing the cleaned form means that
                    // "1a" over a stored "1A" writes nothing.
                    const QString code = CleanCode(text);
                    if (code != narrowTextOf(r.digits))
                        setField(r.digits, code.toLatin1());
                }),
            {.label = IDC_CODE_LABEL, .maxLength = 3, .allowed = "0123456789ABCDEFabcdef", .upper = true}),
    };
}

FIVE_TONE_STATUS_INFO CFiveToneStatusForm::Defaults(int index)
{
    return DefaultFiveToneStatus(index);
}

void CFiveToneStatusForm::ShowDefaults()
{
    using namespace FiveToneIds::Status;
    // The shown record is counted from zero and the name from one, so record 0 is offered as
    // "Status 1".
    m_form.SetText(IDC_NAME, QStringLiteral("Status %1").arg(ShownRecord() + 1));
    m_form.SetText(IDC_CODE, QStringLiteral("123"));
}

void CFiveToneStatusForm::StoreFixed(int index, FIVE_TONE_STATUS_INFO& r)
{
    r.inUse = 0;
    // Derived from the position at every store, counted from one, so the number always matches the
    // record's place in the table.
    r.statusNumber = uint8_t(index + 1);
}

// ---- contacts ----

namespace FiveToneContact {

// Like the status code filter, but with the contact characters and up to eight of them; characters
// outside the set are dropped and take up no room.
QString CleanCode(const QString& text)
{
    QString out;
    for (QChar c : text.toUpper())
        if (QLatin1String(kCodeChars).contains(c) && out.size() < 8)
            out.append(c);
    return out;
}

// Prepares a contact slot with a name, digits, a telegram and its number; other fields keep what
// the slot held. The slot counts from zero and is not checked, so the caller must pass a valid
// one. Slot 0 becomes "Contact 1" with contact number 1.
void InitRecord(CMachineTables& t, int slot)
{
    FIVE_TONE_CONTACT_INFO& c = t.m_fiveToneContacts[slot];
    StoreRecordName(c.name, 17, QStringLiteral("Contact %1").arg(slot + 1));
    setField(c.digits, "12345");
    // Telegram 1 when none is in use, as in a new image.
    c.telegramNumber = uint8_t(std::max(FiveToneRefs::FirstTelegramInUse(t), 1));
    c.contactNumber = uint16_t(slot + 1);
}

} // namespace FiveToneContact
