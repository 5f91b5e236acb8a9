/*
 * Describes the hunting page as a table of controls bound to the system record, together with the
 * handlers that run when an edit is left. The bindings translate between what a control shows and
 * the packed bits, offset bytes and rounded frequencies of the record. SetUp supplies the list
 * texts that the table leaves open and hides controls by radio sub type; RulesAfterLoad then
 * enables controls by the values already in the form. The handlers correct only edits the user
 * changed, and OnMaxChannel also writes the record itself.
 */
#include "core/mpt/mpthuntform.h"

#include "core/base/cnumber.h"
#include "core/mpt/mptctrlchannels.h"
#include "core/pdt/pdtscanrules.h"

#include <algorithm>

using namespace MptHuntIds;
using R = MPT_SYSTEM_INFO;

namespace MptHunt {

namespace {

constexpr int kSignalOffset = 130;
constexpr int kValue12Offset = 120;
constexpr int kModeSignalEntry = 2; // the signal level is edited only in this mode

// Bits 0..4 of the flags byte are this page's; 5..7 belong to the system parameters page.
FieldBinding<R> FlagBits(int shift, int width)
{
    // For the mode, shift 1 and width 2 give mask 3, so bits 1 and 2 are covered. Writing 2 into
    // 0xE1 clears those bits and sets bit 2, giving 0xE5; the bits of the other fields survive.
    const int mask = (1 << width) - 1;
    return BindWith<R>(
        0, FieldKind::Check, [shift, mask](const R& r) { return int64_t((r.HuntA.Byte8 >> shift) & mask); },
        [shift, mask](R& r, int64_t v) {
            r.HuntA.Byte8 = uint8_t((r.HuntA.Byte8 & ~(mask << shift)) | ((int(v) & mask) << shift));
        });
}

// The byte holds the control's value plus delta. The channel type uses 4, so its values 0..3 are
// stored as 4..7.
FieldBinding<R> HuntB(int offset, int64_t delta = 0)
{
    return BindWith<R>(
        0, FieldKind::Check, [offset, delta](const R& r) { return int64_t(r.HuntB[offset]) - delta; },
        [offset, delta](R& r, int64_t v) { r.HuntB[offset] = uint8_t(v + delta); });
}

FieldBinding<R> Freq(uint32_t MPT_HUNT_PARAM_INFO::*field)
{
    return BindText<R>(
        0, [field](const R& r) { return PdtScan::MhzText(r.HuntA.*field); },
        [field](R& r, const QString& t) { r.HuntA.*field = StoredFreq(t); });
}

// A signed number typed into a byte edit shown with an offset, kept to what the byte holds.
FieldBinding<R> OffsetByte(std::function<uint8_t&(R&)> byte, int offset)
{
    // One accessor serves both directions, so the getter casts const away but only reads through
    // it.
    return BindText<R>(
        0, [byte, offset](const R& r) { return QString::number(int(byte(const_cast<R&>(r))) - offset); },
        [byte, offset](R& r, const QString& t) {
            // Clamped before the offset is added, as the cast to a byte would wrap otherwise. With
            // offset 130 the range is -130..125, and -100 is stored as 30.
            byte(r) = uint8_t(std::clamp(olvy::leadingInt(t), -offset, 255 - offset) + offset);
        });
}

// For a caption given as plain text; the rows that use it pass 0 as their text number.
PageControl<R> Literal(PageControl<R> row, const char* caption)
{
    row.item.literal = caption;
    return row;
}

} // namespace

uint32_t StoredFreq(const QString& text)
{
    return PdtScan::RoundTo10(PdtScan::HzOfText(text));
}

QString SystemCodeText(int code)
{
    // The mask drops the sign extension of a negative 16-bit value, which would otherwise print
    // more than four digits. 0x1A shows as 001A.
    return QStringLiteral("%1").arg(code & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

int SystemCodeOf(const QString& text)
{
    bool ok = false;
    // Only the last four characters count, so 12345 is read as 2345. A text that is not
    // hexadecimal gives 0.
    const unsigned v = text.trimmed().right(4).toUInt(&ok, 16);
    const int code = ok ? int(v & 0xFFFF) : 0;
    // The record field is a signed 16-bit word, so larger codes are held at its maximum: 9000
    // becomes 7FFF.
    return code >= 0x8000 ? 0x7FFF : code;
}

std::vector<PageControl<R>> Table()
{
    constexpr const char* kDigits = "0123456789";
    constexpr const char* kSigned = "-0123456789";
    std::vector<PageControl<R>> t = {
        Group<R>(3551, 7202),
        TextEdit<R>(IDC_FREQ1, 7007, Freq(&MPT_HUNT_PARAM_INFO::LowFreq), {.label = 1925, .maxLength = 11}),
        TextEdit<R>(IDC_FREQ2, 7008, Freq(&MPT_HUNT_PARAM_INFO::HighFreq), {.label = 1924, .maxLength = 11}),
        List<R>(IDC_SPACING, 7009, FlagBits(0, 1), {.label = 3553}),
        Number<R>(IDC_VALUE12, 7010, BindIn(&R::HuntA, &MPT_HUNT_PARAM_INFO::Word12),
                  {.label = 1928, .maxLength = 5, .allowed = kDigits}, 0, 65535),
        Number<R>(IDC_MAX_CHANNEL, 7011, BindIn(&R::HuntA, &MPT_HUNT_PARAM_INFO::Word14),
                  {.label = 1930, .maxLength = 5, .allowed = kDigits}, 0, 65535),
        List<R>(IDC_MODE, 7012, FlagBits(1, 2), {.label = 1995}, {7204, 7206, 7205}),
        TextEdit<R>(IDC_SIGNAL_LEVEL, 7210,
                    OffsetByte([](R& r) -> uint8_t& { return r.HuntA.Byte27; }, kSignalOffset),
                    {.label = 1949, .maxLength = 4, .allowed = kSigned}),
        Check<R>(IDC_MODE_CHECK, 7023, FlagBits(3, 1)),
        List<R>(IDC_OPTION, 949, FlagBits(4, 1), {.label = 3489}, {5253, 5252}),
        Number<R>(IDC_RANGE, 7207, BindIn(&R::HuntA, &MPT_HUNT_PARAM_INFO::Dword28),
                  {.label = 1945, .spin = IDC_RANGE_SPIN, .maxLength = 3, .allowed = kDigits}, 0, 360),
        Check<R>(3739, 6520, HuntB(3)),
        Group<R>(3482, 7021),
        TextEdit<R>(IDC_SYSTEM_CODE, 7022,
                    BindText<R>(
                        0, [](const R& r) { return SystemCodeText(r.HuntA.Word24); },
                        [](R& r, const QString& t) { r.HuntA.Word24 = int16_t(SystemCodeOf(t)); }),
                    {.label = 1943, .maxLength = 4, .allowed = "0123456789ABCDEFabcdef"}),
        Check<R>(IDC_CHECK10, 7157, HuntB(10)),
        Check<R>(IDC_CHECK11, 7158, HuntB(11)),
        TextEdit<R>(IDC_VALUE12B, 7159,
                    OffsetByte([](R& r) -> uint8_t& { return r.HuntB[12]; }, kValue12Offset),
                    {.label = 3635, .maxLength = 4, .allowed = kSigned}),
        List<R>(IDC_COMBO13, 7160, HuntB(13), {.label = 3491}, {2820, 7054}),
        List<R>(IDC_CHANNEL_TYPE, 7174, HuntB(2, 4), {.label = IDC_CHANNEL_TYPE_LABEL}),
        Column<R>(),
        Group<R>(3485, 7168),
        Check<R>(IDC_LMVOTE_ON, 7169, HuntB(14)),
        Literal(
            Number<R>(IDC_NVOTE, 0, HuntB(15), {.label = 1951, .maxLength = 3, .allowed = kDigits}, 0, 255),
            "NVote"),
        Literal(Number<R>(IDC_LMVOTE, 0, HuntB(16),
                          {.label = 1947, .spin = IDC_LMVOTE_SPIN, .maxLength = 3, .allowed = kDigits}, 0, 42,
                          6),
                "LMVote (dB)"),
        Number<R>(IDC_TVOTE, 7170, HuntB(17), {.label = 1953, .maxLength = 3, .allowed = kDigits}, 0, 255),
        CloseButton<R>(1148),
        HelpButton<R>(),
    };
    return t;
}

void SetUp(CFormModel& form, const ModelState& model)
{
    // These two lists have no language texts in Table, so they get their entries here.
    form.SetEntryTexts(IDC_SPACING, {QStringLiteral("12.5"), QStringLiteral("25")});
    form.SetEntryTexts(IDC_CHANNEL_TYPE,
                       {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    const uint8_t sub = model.radioSubType;
    form.Show(IDC_FLEXIBLE, sub != 18 && sub != 20);
    const bool t3 = sub == 50 || sub == 52;
    form.Show(IDC_CHANNEL_TYPE, t3);
    // The label is a control of its own and has to be hidden along with its list.
    form.Show(IDC_CHANNEL_TYPE_LABEL, t3);
}

// Reads the mode and the vote check from the form, not from the record, so the values must be
// loaded first.
void RulesAfterLoad(CFormModel& form)
{
    form.Enable(IDC_SIGNAL_LEVEL, form.CurSel(IDC_MODE) == kModeSignalEntry);
    const bool vote = form.IsChecked(IDC_LMVOTE_ON);
    form.Enable(IDC_LMVOTE, vote);
    form.Enable(IDC_LMVOTE_SPIN, vote);
}

// Leaving an edit the user did not change leaves a stored value as it is, even one out of range.
void OnFrequency(CFormModel& form, int id, const ModelState& model)
{
    if (!form.IsEdited(id))
        return;
    // Limits the typed frequency to the receive band of the model; the text is replaced only when
    // that changes it.
    const QString clamped = PdtScan::ClampBaseText(form.Text(id), model.minRxFreq, model.maxRxFreq);
    if (clamped != form.Text(id))
        form.SetText(id, clamped);
}

void OnSystemCode(CFormModel& form)
{
    if (!form.IsEdited(IDC_SYSTEM_CODE))
        return;
    // Converting to the code and back shows the user what will be stored: 1a becomes 001A.
    const QString text = SystemCodeText(SystemCodeOf(form.Text(IDC_SYSTEM_CODE)));
    if (text != form.Text(IDC_SYSTEM_CODE))
        form.SetText(IDC_SYSTEM_CODE, text);
}

// lastValid belongs to the caller and must outlive the call: a good entry updates it, a bad one is
// replaced by it. It needs a valid text before the first edit.
void OnSignalLevel(CFormModel& form, QString& lastValid)
{
    if (!form.IsEdited(IDC_SIGNAL_LEVEL))
        return;
    const QString t = form.Text(IDC_SIGNAL_LEVEL).trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    // Narrower than the binding, which would take values up to 125. An empty text fails the
    // conversion and is also put back.
    if (ok && v >= -kSignalOffset && v <= 0)
        lastValid = form.Text(IDC_SIGNAL_LEVEL);
    else
        form.SetText(IDC_SIGNAL_LEVEL, lastValid);
}

// Returns 0 when the value is taken or was not edited, else the number kMaxChannelRefused for the
// caller to report.
int OnMaxChannel(CFormModel& form, MPT_SYSTEM_INFO& system)
{
    if (!form.IsEdited(IDC_MAX_CHANNEL))
        return 0;
    const QString t = form.Text(IDC_MAX_CHANNEL);
    const int typed = std::clamp(olvy::leadingInt(t), 0, 0xFFFF);
    // The limit may not drop below a control channel in use: with channel 200 entered, 150 is
    // refused and the stored number comes back. HighestChannel never exceeds 1023, so any value
    // from there up passes.
    if (typed < MptCtrl::HighestChannel(system)) {
        {
            const CFormModel::LoadScope restoring(form);
            form.SetText(IDC_MAX_CHANNEL, QString::number(system.HuntA.Word14));
        }
        form.ClearEdit(IDC_MAX_CHANNEL);
        return kMaxChannelRefused;
    }
    // Compares texts, not numbers, so 0500 is rewritten as 500 even when the value is the same.
    if (t != QString::number(system.HuntA.Word14)) {
        system.HuntA.Word14 = uint16_t(typed);
        form.SetText(IDC_MAX_CHANNEL, QString::number(typed));
    }
    form.ClearEdit(IDC_MAX_CHANNEL);
    return 0;
}

} // namespace MptHunt
