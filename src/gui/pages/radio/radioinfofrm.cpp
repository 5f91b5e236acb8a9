/*
 * Shows the identity block of the image, read-only apart from its language flags. Table() declares
 * the rows: the display rows have no binding, while the eight check boxes are bound to
 * EnableFlags. SetUpRules gives the lists their entries and disables what cannot be edited.
 * RulesAfterLoad then copies the block's values into the unbound controls, so it depends on the
 * lists being filled first.
 */
#include "gui/pages/radio/radioinfofrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/moduleswitches.h"
#include "core/general/radiosettings.h"

using R = RADIO_IDENT_INFO;

namespace {

// Display only: edits and lists the page fills and never saves.
struct Shown {
    // Control id, label id and language text number, in that order: {1023, 1016, 604} is edit 1023
    // with label 1016 and text 604.
    int id, label, text;
};
// The radio code has a label of its own: text 605 is the word "Advanced" of the encryption type.
constexpr Shown kTexts[] = {{1023, 1016, 604}, {1032, 1027, 95008}, {1028, 1021, 606},
                            {1031, 1026, 607}, {1035, 1022, 608},   {1033, 1024, 610}};
constexpr Shown kLists[] = {
    {1335, 1025, 623}, {1331, 1029, 624}, {1336, 1030, 637}, {1332, 1036, 625}, {1334, 1038, 634}};
constexpr Shown kDevice[] = {{1008, 3900, 8004}, {1009, 3901, 8005}, {1010, 3902, 8006}, {1011, 3903, 8007}};
// Runs parallel to kLanguageChecks; the shared index also selects the byte in EnableFlags, so all
// three must keep the same order.
constexpr int kLanguageTexts[8] = {628, 629, 651, 652, 653, 654, 655, 656};

PageControl<R> shownRow(FormItemKind kind, const Shown& s)
{
    // Without a binding, loading and saving pass the row by; its content comes from
    // RulesAfterLoad.
    return {{.kind = kind, .id = s.id, .text = s.text, .label = s.label}, std::nullopt, {}};
}

} // namespace

CRadioInfoFrm::CRadioInfoFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> R& { return d.m_radioIdent; })
{
}

std::vector<PageControl<R>> CRadioInfoFrm::Table() const
{
    std::vector<PageControl<R>> rows;
    for (const Shown& s : kTexts)
        rows.push_back(shownRow(FormItemKind::Edit, s));
    for (const Shown& s : kLists)
        rows.push_back(shownRow(FormItemKind::List, s));
    for (const Shown& s : kDevice)
        rows.push_back(shownRow(FormItemKind::Edit, s));
    rows.push_back(Column<R>());
    for (int i = 0; i < 8; ++i)
        rows.push_back(Check(kLanguageChecks[i], kLanguageTexts[i],
                             BindWith<R>(
                                 kLanguageChecks[i], FieldKind::Check,
                                 [i](const R& r) { return int64_t(r.EnableFlags[i]); },
                                 [i](R& r, int64_t v) { r.EnableFlags[i] = uint8_t(v); })));
    rows.push_back(CloseButton<R>(1066));
    rows.push_back(HelpButton<R>());
    return rows;
}

void CRadioInfoFrm::DeclareParts(CPageSnapshot& parts)
{
    // The device identifiers lie outside the form's own record, so they have to be declared as a
    // part of their own.
    parts.Add(Record());
    parts.Add(Image().m_pocDevice);
}

void CRadioInfoFrm::SetUpRules()
{
    CFormModel& f = Form();
    const auto texts = [](std::initializer_list<int> numbers) {
        std::vector<QString> out;
        for (int n : numbers)
            out.push_back(theUf.LoadLangString(n));
        return out;
    };
    // The position of an entry is the stored number it stands for: RadioKind 0 selects text 631
    // and 2 selects text 633.
    f.SetEntryTexts(1331, texts({631, 632, 633}));
    f.SetEntryTexts(1332, {u"USB"_qs, u"UART"_qs, u"USB&UART"_qs, u"Bluetooth"_qs});
    f.SetEntryTexts(1335, texts({642, 643, 644}));
    f.SetEntryTexts(
        1336, {theUf.LoadLangString(90025), u"LED"_qs, theUf.LoadLangString(640), theUf.LoadLangString(641)});
    f.SetEntryTexts(1334, {theUf.LoadLangString(90025), u"GPS"_qs, theUf.LoadLangString(630)});
    // List and label are hidden, yet RulesAfterLoad still sets the selection.
    f.Show(1334, false);
    f.Show(1038, false);
    for (const Shown& s : kTexts)
        f.Enable(s.id, false);
    for (const Shown& s : kLists)
        f.Enable(s.id, false);
    const bool device = Image().Model().Traits().networkLink;
    for (const Shown& s : kDevice) {
        f.Enable(s.id, false);
        f.Show(s.id, device);
        f.Show(s.label, device);
    }
    const bool languages = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/SetLanguage.txt"));
    const bool twoOnly = HoldsTwoLanguagesOnly(Image().Model());
    // A box opens only with the marker file and, on a two-language model, only at an index below
    // 2: there boxes 0 and 1 open and 2 to 7 stay locked. Without the file all eight are locked.
    for (int i = 0; i < 8; ++i)
        f.Enable(kLanguageChecks[i], languages && (i < 2 || !twoOnly));
    // The radio holds only two languages: the others are cleared in the image, after the baseline
    // was taken, so closing the page reports the change.
    if (twoOnly)
        KeepTwoLanguages(Record());
}

void CRadioInfoFrm::RulesAfterLoad()
{
    CFormModel& f = Form();
    const R& r = Record();
    f.SetText(1023, IdentFieldText(r.HardwareText));
    f.SetText(1032, IdentFieldText(r.RadioCodeText));
    f.SetText(1028, IdentFieldText(r.RadioVersionText));
    f.SetText(1031, IdentFieldText(r.VersionText));
    f.SetText(1035, ProgrammingTimeText(r.ProgramTime));
    f.SetText(1033, IdentFieldText(r.InfoText));
    // A stored number past the end of the list clears the selection: list 1335 has three entries,
    // so 2 selects the last and 3 gives -1.
    const auto select = [&f](int id, uint8_t v) { f.SetCurSel(id, v < f.EntryCount(id) ? v : -1); };
    select(1335, r.OptionBitsA);
    select(1331, r.RadioKind);
    select(1336, r.OptionBitsB);
    select(1332, r.OptionByte);
    select(1334, r.FormatMark);
    const POC_DEVICE_INFO& device = Image().m_pocDevice;
    f.SetText(1008, device.IMEI_1);
    f.SetText(1009, device.IMEI_2);
    f.SetText(1010, device.WIFIMAC);
    f.SetText(1011, device.BluetoothMAC);
}
