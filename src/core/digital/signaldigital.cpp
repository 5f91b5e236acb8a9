/*
 * Checks radio IDs, switches an image between DMR and PDT, and runs the page that edits the
 * digital signalling settings. Most controls are bound straight to a field in Table; the protocol,
 * both IDs, the GPS list and two check boxes are filled in RulesAfterLoad instead. SaveRules
 * writes back those of them that were edited, except the protocol, which SwitchProtocol changes
 * directly in the image. Both ID boxes are read through shownId, when an edit is handled and again
 * at saving, so the same limits hold in both places.
 */
#include "core/digital/signaldigital.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/digital/contactcleanup.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordrefs.h"

#include <algorithm>

namespace SignalDigital {

// An ID is eight digits read as prefix, fleet and member, 3 + 2 + 3: 32820200 is prefix 328, fleet
// 20, member 200. The numbering system decides which ranges apply.
bool IsValidPdtId(const QString& text, uint8_t numberingSystem)
{
    // Only the characters 0 to 9 pass, so signs, blanks and digits of other scripts are refused
    // before the parts are converted.
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const int prefix = text.left(3).toInt();
    const int fleet = text.mid(3, 2).toInt();
    const int member = text.right(3).toInt();
    if (numberingSystem == 11) {
        if (prefix < 570 || prefix > 581)
            return false;
        // Fleets 00 to 29 take any member from 000 to 999.
        if (fleet <= 29)
            return true;
        // Fleet 30 is only partly open: 57030019 is valid and 57030020 is not.
        if (fleet == 30)
            return member <= 19;
        // Above 30 just these five fleets are valid, each with any member.
        return fleet == 90 || fleet == 95 || fleet == 97 || fleet == 98 || fleet == 99;
    }
    // Every other numbering system uses these ranges.
    if (prefix < 328 || prefix > 806 || fleet < 20 || fleet > 89)
        return false;
    // The member range is shorter from fleet 42 up: member 899 is valid in fleet 41, but in fleet
    // 42 the last one is 549.
    return fleet < 42 ? member >= 200 && member <= 899 : member >= 200 && member <= 549;
}

// Changes the protocol and resets what depends on it: the IDs, the digital contacts, the RX group
// lists and the references to them. The existing contacts and lists are lost. Returns false, with
// nothing touched, when the image already has the wanted protocol.
bool SwitchProtocol(CMachineData& image, uint8_t protocol)
{
    SIGNAL_DIGITAL_INFO& s = image.m_signalDigital;
    // Any value other than PROTOCOL_DMR asks for PDT, and only the two named constants are ever
    // stored.
    const bool pdt = protocol != PROTOCOL_DMR;
    if (IsPdtProtocol(s) == pdt)
        return false;
    s.protocol = pdt ? PROTOCOL_PDT : PROTOCOL_DMR;
    // PDT takes up the base ID kept in the dial settings, while DMR starts again at 1. The old DMR
    // ID is not kept.
    s.radioId = pdt ? image.m_pdtDialMode.BaseId : 1;
    s.V1 = 0; // the kill-decode source ID
    if (pdt)
        image.m_pdtDialMode.BaseId = s.radioId;

    // The contacts are reset first, since the list rebuilt below refers to contact 2.
    image.InitDigitalContacts();
    for (RX_GROUP_LIST_INFO& g : image.m_rxGroupLists)
        fillFree(g);
    // All lists were freed just above. List 1 is then rebuilt with contact 2 as its only member,
    // so the channels moved to it below have a list to receive.
    RX_GROUP_LIST_INFO& first = image.m_rxGroupLists[0];
    first.inUse = 0;
    StoreRecordName(first.name, RECORD_NAME_UNITS, QStringLiteral("List 1"));
    first.members[0] = 2;
    first.memberCount = 1;
    first.listNumber = 1;

    // References are lowered rather than cleared: contact 7 becomes 2 and list 5 becomes 1, while
    // 0xFFFF stays as none. This runs before the cleanup below, so by then no digital channel
    // holds a contact number above 2.
    for (CHANNEL_INFO& ch : image.m_channels) {
        if (!ch.isUsed())
            continue; // a free record stays 0xFF
        if (ChannelKindOf(ch) == CHANNEL_KIND_DIGITAL && ch.TxContact > 2 && ch.TxContact != 0xFFFF)
            ch.TxContact = 2;
        if (ch.RxGroupList > 1 && ch.RxGroupList != 0xFFFF)
            ch.RxGroupList = 1;
    }
    // Contacts 3 and up are gone: every other table lets go of them.
    for (int n = 3; n <= MAX_DIGITAL_CONTACTS; ++n)
        ContactCleanup::AfterDelete(image, n);
    return true;
}

} // namespace SignalDigital

// ---- the page's rows ----

using namespace SignalDigitalIds;

namespace {

using I = CMachineTables;
constexpr uint32_t kLastDmrId = 16776415;
constexpr int kAlertOffText = 4882;
// A value for the list entry only. It is never stored as a mode: SaveRules turns it into GpsOn 0.
constexpr uint32_t kGpsOff = 10;

// Binds a field kept in steps of unit but shown in full. With unit 500 a stored 3 is shown as
// 1500, and 1500 is saved as 3. The division drops a remainder, so 1700 would also be saved as 3.
template <class F> FieldBinding<I> signalField(F SIGNAL_DIGITAL_INFO::*field, int64_t unit = 1)
{
    // The member pointer and the unit are captured by value because the binding is used after this
    // call has ended.
    return BindWith<I>(
        0, FieldKind::Number, [field, unit](const I& t) { return int64_t(t.m_signalDigital.*field) * unit; },
        [field, unit](I& t, int64_t v) { t.m_signalDigital.*field = static_cast<F>(v / unit); });
}
template <class F> FieldBinding<I> miscField(F GEN_MISC_INFO::*field)
{
    return BindWith<I>(
        0, FieldKind::Number, [field](const I& t) { return int64_t(t.m_generalSettings.Misc.*field); },
        [field](I& t, int64_t v) { t.m_generalSettings.Misc.*field = static_cast<F>(v); });
}
// Only the kind changes; reading and writing still go through the number binding that was passed
// in.
FieldBinding<I> checkOf(FieldBinding<I> b)
{
    b.kind = FieldKind::Check;
    return b;
}

} // namespace

std::vector<PageControl<I>> CSignalDigitalForm::Table() const
{
    // The controls made with OwnList, OwnEdit and OwnCheck name no field. A new one needs its own
    // lines in RulesAfterLoad and SaveRules, or it is neither shown nor stored.
    return {
        OwnList<I>(IDC_PROTOCOL, 2064, {.label = IDC_PROTOCOL_LABEL}),
        OwnEdit<I>(IDC_RADIO_ID, 2001,
                   {.label = 1392,
                    .spin = IDC_RADIO_ID_SPIN,
                    .maxLength = 10,
                    .lo = 1,
                    .hi = kLastDmrId,
                    .step = 1}),
        OwnEdit<I>(IDC_KILL_SOURCE, 2053,
                   {.label = IDC_KILL_SOURCE_LABEL,
                    .spin = IDC_KILL_SOURCE_SPIN,
                    .maxLength = 10,
                    .lo = 0,
                    .hi = kLastDmrId,
                    .step = 1}),
        Number(IDC_KILL_NUMBER, 1052, miscField(&GEN_MISC_INFO::DigiOpt4),
               {.label = IDC_KILL_NUMBER_LABEL, .spin = IDC_KILL_NUMBER_SPIN, .maxLength = 2}, 1, 15),
        Number(IDC_OTAR, 686, miscField(&GEN_MISC_INFO::DigiId),
               {.label = 1401, .spin = 1582, .maxLength = 8}, 1, kLastDmrId),
        Number(1026, 2002, signalField(&SIGNAL_DIGITAL_INFO::D1, 60),
               {.label = 1393, .spin = 1095, .maxLength = 4}, 0, 8640, 60),
        Number(1096, 2003, signalField(&SIGNAL_DIGITAL_INFO::D2, 500),
               {.label = 1394, .spin = 1077, .maxLength = 4}, 0, 7000, 500),
        Number(1028, 2004, signalField(&SIGNAL_DIGITAL_INFO::D3, 500),
               {.label = 1395, .spin = 1097, .maxLength = 4}, 0, 7000, 500),
        Number(1386, 2045, signalField(&SIGNAL_DIGITAL_INFO::D6, 500),
               {.label = 1526, .spin = 1527, .maxLength = 4}, 0, 7000, 500),
        Number(1029, 2010, signalField(&SIGNAL_DIGITAL_INFO::D5, 10),
               {.label = 1396, .spin = 1098, .maxLength = 3}, 10, 120, 10),
        Number(1033, 2066, signalField(&SIGNAL_DIGITAL_INFO::D8, 60),
               {.label = 1400, .spin = 1099, .maxLength = 4}, 840, 4200, 60),
        TextEdit(IDC_ALERT_TIME, 1058,
                 BindText<I>(
                     0,
                     [](const I& t) {
                         // 0 is shown as the text for off, other values as plain numbers.
                         const uint8_t v = t.m_generalSettings.Misc.DigiOpt1;
                         return v == 0 ? theUf.LoadLangString(kAlertOffText) : QString::number(v);
                     },
                     [](I& t, const QString& text) {
                         // The off text is compared first, as it has to become 0 whatever it
                         // contains.
                         const int v =
                             text == theUf.LoadLangString(kAlertOffText) ? 0 : theUf.LeadingInt(text);
                         // Limited before the narrowing to a byte: 250 becomes 200, where 300
                         // unlimited would wrap round to 44.
                         t.m_generalSettings.Misc.DigiOpt1 = uint8_t(std::clamp(v, 0, 200));
                     }),
                 {.label = IDC_ALERT_TIME_LABEL,
                  .spin = IDC_ALERT_TIME_SPIN,
                  .maxLength = 3,
                  .mode = 1,
                  .spinTexts = OffThenNumbers(kAlertOffText, 1, 200)}),
        Column<I>(),
        List(IDC_SELECT, 2052, signalField(&SIGNAL_DIGITAL_INFO::D4), {.label = 2002}),
        OwnList<I>(IDC_GPS, 1155, {.label = 3491}),
        List(IDC_MASK, 1120, miscField(&GEN_MISC_INFO::DigiOpt2), {.label = 3492}),
        // The vocoder is digital flag 1 of the miscellaneous block, selective PTT calling its model
        // option: no other page shows either.
        List(IDC_VOCODER, 95003, miscField(&GEN_MISC_INFO::DigiFlag1), {.label = IDC_VOCODER_LABEL},
             {95004, 95005}),
        Check(IDC_SELECTIVE_PTT, 95006, checkOf(miscField(&GEN_MISC_INFO::ModelOption))),
        Check(IDC_OPTION2005, 2005, checkOf(signalField(&SIGNAL_DIGITAL_INFO::F1))),
        Check(1004, 2006, checkOf(signalField(&SIGNAL_DIGITAL_INFO::F2))),
        OwnCheck<I>(IDC_OPTION2007, 2007),
        Check(IDC_OPTION2008, 2008, checkOf(signalField(&SIGNAL_DIGITAL_INFO::F4))),
        Check(IDC_OPTION2009, 2009, checkOf(signalField(&SIGNAL_DIGITAL_INFO::F5))),
        OwnCheck<I>(IDC_KILL_DECODE, 2054),
        CloseButton<I>(1066),
        HelpButton<I>(),
    };
}

void CSignalDigitalForm::DeclareParts(CPageSnapshot& parts, const CMachineTables& t)
{
    // These parts cover the fields that the bindings in Table and the code in SaveRules write.
    // BaseId is among them because saving a PDT radio ID changes it too. Keep the list in step
    // with both.
    parts.Add(t.m_signalDigital);
    parts.Add(t.m_generalSettings.Misc);
    parts.Add(t.m_generalSettings.Gps.GpsOn);
    parts.Add(t.m_pdtDialMode.BaseId);
}

void CSignalDigitalForm::SetUp()
{
    // The order matters: RulesAfterLoad selects entry 0 for DMR and entry 1 for PDT.
    m_form.SetEntryTexts(IDC_PROTOCOL,
                         pdtSubType() ? std::vector<QString>{QStringLiteral("DMR"), QStringLiteral("PDT")}
                                      : std::vector<QString>{QStringLiteral("DMR")});
    for (int id : {IDC_PROTOCOL, IDC_PROTOCOL_LABEL})
        m_form.Show(id, pdtSubType());
    // Each entry carries the GPSMode value it stands for, apart from the first. Off has to stay
    // first, because RulesAfterLoad selects it by position.
    std::vector<FormEntry> gps = {{theUf.LoadLangString(90009), kGpsOff},
                                  {theUf.LoadLangString(1131), 3},
                                  {theUf.LoadLangString(1156), 1},
                                  {theUf.LoadLangString(1157), 2}};
    if (!pdtSubType()) {
        gps.push_back({QStringLiteral("GLONASS"), 4});
        gps.push_back({QStringLiteral("GPS & GLONASS"), 5});
    }
    m_form.SetEntries(IDC_GPS, std::move(gps));
    const QString a = theUf.LoadLangString(1527);
    const QString b = theUf.LoadLangString(2286);
    m_form.SetEntryTexts(IDC_MASK, {theUf.LoadLangString(90002), a, b, a + QStringLiteral(" & ") + b});
    // The list of text 2000 always has its four entries: a stored choice never lacks one.
    QStringList selects = theUf.LoadLangString(2000).split(u'|');
    std::vector<FormEntry> entries;
    // A missing or empty piece of the text is replaced by its own number: "A||C" gives A, 1, C and
    // 3.
    for (int i = 0; i < 4; ++i)
        entries.push_back(
            {i < selects.size() && !selects[i].isEmpty() ? selects[i] : QString::number(i), uint32_t(i)});
    const DigitalFacts facts = DigitalFactsOf(m_model.modelName);
    // Takes away the entry of value 3, leaving 0 to 2. The loop above always makes four, so there
    // is a fourth to erase.
    if (facts.fewSignalFormats)
        entries.erase(entries.begin() + 3);
    m_form.SetEntries(IDC_SELECT, std::move(entries));
    // The alert time needs both conditions: no PDT sub-type and the full set of signal formats.
    const bool alertShown = !pdtSubType() && !facts.fewSignalFormats;
    for (int id : {IDC_ALERT_TIME, IDC_ALERT_TIME_LABEL, IDC_ALERT_TIME_SPIN})
        m_form.Show(id, alertShown);
    for (int id : {IDC_KILL_NUMBER, IDC_KILL_NUMBER_LABEL, IDC_KILL_NUMBER_SPIN})
        m_form.Show(id, facts.killNumber);
    m_form.Show(IDC_OPTION2005, !facts.noOption2005);
    for (int id : {IDC_VOCODER, IDC_VOCODER_LABEL})
        m_form.Show(id, pdtSubType());
    m_form.Show(IDC_SELECTIVE_PTT, selectivePttShown());
}

void CSignalDigitalForm::RulesAfterLoad(const CMachineTables& t)
{
    // The scope lasts to the end of the method, so the two rule calls at the bottom run inside it
    // as well.
    const CFormModel::LoadScope loading(m_form);
    const SIGNAL_DIGITAL_INFO& s = t.m_signalDigital;
    const bool pdt = IsPdtProtocol(s);
    // Entry 1 exists only where the sub-type offers PDT. An image with PDT set on another model
    // selects entry 0 of the hidden list.
    m_form.SetCurSel(IDC_PROTOCOL, pdt && m_form.EntryCount(IDC_PROTOCOL) > 1 ? 1 : 0);
    m_form.SetText(IDC_RADIO_ID, QString::number(s.radioId));
    m_form.SetText(IDC_KILL_SOURCE, QString::number(s.V1));
    // The arrows work on the DMR range, which ends at 16776415, and the lowest valid PDT ID is
    // already above that. PDT IDs also have gaps that steps of 1 would run into.
    for (int id : {IDC_RADIO_ID_SPIN, IDC_KILL_SOURCE_SPIN})
        m_form.Show(id, !pdt);
    // GpsOn decides first: when it is 0 the off entry is selected whatever GPSMode holds. A mode
    // this model's list does not offer also falls back to entry 0.
    m_form.SetCurSel(
        IDC_GPS, t.m_generalSettings.Gps.GpsOn == 0 ? 0 : std::max(0, m_form.FindData(IDC_GPS, s.GPSMode)));
    // A marker of any value but "off" reads as set.
    m_form.SetChecked(IDC_OPTION2007, t.m_generalSettings.Misc.DigiMirrorFlag1 != 0x5A);
    m_form.SetChecked(IDC_KILL_DECODE, t.m_generalSettings.Misc.DigiMirrorFlag2 != 0x5A);
    // Called last, since both rules read check boxes that must already show the loaded values.
    OnOption2008();
    OnKillDecode();
}

// Writes only what was edited, so an untouched control leaves its stored value alone, even one the
// page cannot show exactly.
void CSignalDigitalForm::SaveRules(CMachineTables& t) const
{
    SIGNAL_DIGITAL_INFO& s = t.m_signalDigital;
    GEN_MISC_INFO& misc = t.m_generalSettings.Misc;
    // Expects the binding of control 1033 to have stored the new D8 already; run earlier, this
    // would copy the old value.
    if (m_form.IsEdited(1033))
        misc.DigiOpt3 = s.D8; // the copy the newer radios read
    // An ID the focus never left is checked here: a text that is no ID of the protocol shown
    // leaves the stored one.
    const uint8_t system = t.m_pdtDialMode.DialMode;
    if (m_form.IsEdited(IDC_RADIO_ID))
        if (const std::optional<uint32_t> id = shownId(IDC_RADIO_ID, system)) {
            // Under PDT the base ID follows the radio ID, because SwitchProtocol takes the radio
            // ID from there. A DMR ID must not overwrite it.
            s.radioId = *id;
            if (ShowsPdt())
                t.m_pdtDialMode.BaseId = s.radioId;
        }
    if (m_form.IsEdited(IDC_KILL_SOURCE))
        if (const std::optional<uint32_t> id = shownId(IDC_KILL_SOURCE, system))
            s.V1 = *id;
    if (m_form.IsEdited(IDC_GPS) && m_form.SelData(IDC_GPS) != kNoSelection) {
        const uint32_t mode = m_form.SelData(IDC_GPS);
        // Off is stored as mode 3 with GpsOn 0. The entry whose own value is 3 stores the same
        // mode with GpsOn 1, so GpsOn alone tells the two apart.
        s.GPSMode = uint8_t(mode == kGpsOff ? 3 : mode);
        t.m_generalSettings.Gps.GpsOn = mode == kGpsOff ? 0 : 1;
    }
    if (m_form.IsEdited(IDC_OPTION2007)) {
        // The flag and its marker are written together: 1 with 0xA5, 0 with 0x5A. Loading looks at
        // the marker only, so a change to the flag alone would not show on the page.
        s.F3 = m_form.IsChecked(IDC_OPTION2007) ? 1 : 0;
        misc.DigiMirrorFlag1 = s.F3 ? 0xA5 : 0x5A;
    }
    if (m_form.IsEdited(IDC_KILL_DECODE)) {
        // The same pairing of flag and marker as for option 2007.
        s.F8 = m_form.IsChecked(IDC_KILL_DECODE) ? 1 : 0;
        misc.DigiMirrorFlag2 = s.F8 ? 0xA5 : 0x5A;
    }
}

void CSignalDigitalForm::OnOption2008()
{
    // Option 2008 takes 2009 with it.
    if (m_form.IsChecked(IDC_OPTION2008)) {
        // Option 2009 is set only if it is clear, then locked, so it cannot be taken off while
        // 2008 is on.
        if (!m_form.IsChecked(IDC_OPTION2009))
            m_form.SetChecked(IDC_OPTION2009, true);
        m_form.Enable(IDC_OPTION2009, false);
    } else {
        // Clearing 2008 only unlocks 2009, which keeps its check mark.
        m_form.Enable(IDC_OPTION2009, true);
    }
}

void CSignalDigitalForm::OnKillDecode()
{
    const bool on = m_form.IsChecked(IDC_KILL_DECODE);
    // The source ID and the kill number are only greyed out; their texts and stored values stay as
    // they are.
    for (int id : {IDC_KILL_SOURCE_LABEL, IDC_KILL_SOURCE, IDC_KILL_SOURCE_SPIN, IDC_KILL_NUMBER_LABEL,
                   IDC_KILL_NUMBER, IDC_KILL_NUMBER_SPIN})
        m_form.Enable(id, on);
}

// Reads an ID box under the rules of the protocol shown. PDT gives no value for an invalid text,
// while DMR always gives one by moving the text into range.
std::optional<uint32_t> CSignalDigitalForm::shownId(int id, uint8_t numberingSystem) const
{
    const QString text = m_form.Text(id).trimmed();
    if (ShowsPdt()) {
        if (!SignalDigital::IsValidPdtId(text, numberingSystem))
            return std::nullopt;
        // The check has passed eight digits, which always fit in 32 bits.
        return text.toUInt();
    }
    // The radio ID starts at 1, but the kill source may be 0.
    const qint64 lo = id == IDC_RADIO_ID ? 1 : 0;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // A text that is no number gives the lower limit: an empty radio ID becomes 1, an empty kill
    // source 0. 99999999 becomes 16776415. The limit is applied in 64 bits, so ten typed digits
    // cannot wrap round before it.
    return uint32_t(!ok ? lo : std::clamp<qint64>(v, lo, kLastDmrId));
}

void CSignalDigitalForm::OnIdEdited(int id, const CMachineTables& t)
{
    const std::optional<uint32_t> value = shownId(id, t.m_pdtDialMode.DialMode);
    // Only PDT gets here. The stored ID is put back and the edit mark cleared after the text is
    // set, so SaveRules passes over the box.
    if (!value) {
        const uint32_t stored = id == IDC_RADIO_ID ? t.m_signalDigital.radioId : t.m_signalDigital.V1;
        m_form.SetText(id, QString::number(stored));
        m_form.ClearEdit(id);
        return;
    }
    // Shows the DMR number that will be stored, so 007 turns into 7. The box is rewritten only
    // when the text differs, and a valid PDT text is left as typed.
    if (!ShowsPdt() && QString::number(*value) != m_form.Text(id))
        m_form.SetText(id, QString::number(*value));
}
