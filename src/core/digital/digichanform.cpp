/*
 * Moves one digital channel between its CHANNEL_INFO record and the controls of a form, and passes
 * control changes on to the rules object and the emergency table repairs. SetUp shows or hides
 * controls and fills the lists; LoadChannel then selects a slot, fills the controls, runs the
 * rules and keeps a copy of each control in m_loaded. SaveChannel compares against that copy and
 * writes back only what differs, so stored values the form cannot show survive. While m_loading is
 * set, OnControlChanged ignores events.
 */
#include "core/digital/digichanform.h"

#include "core/channels/channelfreq.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digigrid.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/recordrefs.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace DigiEditId;
namespace F = DigiField;

namespace {

// The controls stored straight into one field each, as the data of their choice, as the index
// of it or as a check box: load and save walk the same list.
template <class Data, class Index, class Check>
void plainFields(CHANNEL_INFO& c, Data&& data, Index&& index, Check&& check)
{
    // The fields are handed over as they stand in the record, so the loading callbacks can take a
    // value and the saving ones a reference. A control added here is both loaded and stored, but
    // index and check need a one-byte field because the saving callbacks take uint8_t&.
    data(RxGroupList, c.RxGroupList);
    data(PowerLevel, F::PowerLevel(c));
    data(GpsRevert, F::GpsRevertChannel(c));
    data(EncryptType, F::EncryptType(c));
    data(EncryptKey, c.EncryptKey);
    data(EmerSystem, c.EmergencySystem);
    data(ColorCode, c.ColourCode);
    index(ChannelSpacing, c.Bandwidth);
    index(AdmitCriteria, F::AdmitCriteria(c));
    index(TimeSlot, c.TimeSlot);
    index(CallType, F::CallType(c));
    check(AutoStartScan, F::AutoStartScan(c));
    check(EmerCallIndi, F::EmerCallIndi(c));
    check(Vox, F::Vox(c));
    check(Option4815, F::Option4815(c));
    check(TalkAround, F::TalkAround(c));
    check(EmerAlarmAck, F::EmerAlarmAck(c));
    check(Whisper, F::Whisper(c));
    check(InhibitTalkAround, F::InhibitTalkAround(c));
    check(EmerAlarmIndi, F::EmerAlarmIndi(c));
    check(LoneWork, F::LoneWork(c));
    check(BeatShift, F::BeatShift(c));
    check(Encrypt, c.EncryptOn);
    check(Option4909, F::Option4909(c));
    check(Option4910, F::Option4910(c));
    check(JobInterruption, F::JobInterruptionEmergency(c));
}

} // namespace

// Which optional controls a model shows: facts of the model catalogue.
DigiDialogVisibility DigiDialogVisibilityFor(const ModelState& m)
{
    const bool st1820 = m.radioSubType == 18 || m.radioSubType == 20;
    DigiDialogVisibility v;
    v.selfOrganizing = m.radioSubType < 50 && m.Traits().digiSelfOrganizing;
    v.privateCallType = v.callType = m.Traits().digiCallType;
    if (!st1820) {
        v.option4897Group = true;
        v.tdmaGroup = !m.Traits().digiNoTdmaGroup;
        v.options4909 = false;
    } else {
        v.options4909 = m.Traits().fullSubType18And20;
        // On sub types 18 and 20 exactly one of these two flags is set, so the control shown is
        // either Option4815 or the Option4909 pair.
        v.option4815InPlaceOf4909 = !v.options4909;
        v.tdmaGroup = m.Traits().digiTdmaGroup18And20;
    }
    v.phoneSystem = m.Traits().phoneSystem;
    v.singleFreqRepeater = m.Traits().singleFreqRepeater;
    // Vox is withheld only from a model that has the single frequency repeater without
    // voxWithRepeater.
    v.vox = !v.singleFreqRepeater || m.Traits().voxWithRepeater;
    v.encryptType605 = m.Traits().encryptType605;
    return v;
}

CDigiChanForm::CDigiChanForm(CFormModel& form, CMachineTables& tables, const ModelState& model,
                             TextSource texts)
    : m_form(form), m_t(tables), m_model(model), m_texts(texts), m_rules(form, tables, model, texts)
{
}

QString CDigiChanForm::freqText(double mhz) const
{
    return QString::asprintf("%.6f", mhz);
}

void CDigiChanForm::SetUp()
{
    const DigiDialogVisibility v = DigiDialogVisibilityFor(m_model);
    const auto show = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids)
            m_form.Show(id, on);
    };
    show({SelfOrganizing}, v.selfOrganizing);
    show({PrivateCallType, 3813}, v.privateCallType);
    show({CallType, 3571}, v.callType);
    show({Option4897, 1476, Option4894, RoamEnable, Option5908}, v.option4897Group);
    show({TdmaMode, ExtendedDirectMode, ColorCodeDownLabel, ColorCodeDown, 3667, Option4920}, v.tdmaGroup);
    // options4909 decides only on sub types 18 and 20; on the others it is false and the second
    // condition shows both controls.
    show({Option4909, Option4910},
         v.options4909 || !(m_model.radioSubType == 18 || m_model.radioSubType == 20));
    show({1463, PhoneSystem}, v.phoneSystem);
    show({SingleFreqRepeater}, v.singleFreqRepeater);
    show({Vox}, v.vox);
    // Never shown; they keep loading and storing their fields.
    show({JobInterruption, 1441, ChannelSpacing, Whisper, BeatShift, 1462, Value5906, Value5906Spin, 1088},
         false);
    FillCombos();
}

namespace {

// None, then an entry for each record in use; entryOf(record, index + 1) makes it.
template <class Rec, size_t N, class EntryOf>
std::vector<FormEntry> noneThenInUse(const QString& none, const Rec (&records)[N], EntryOf entryOf)
{
    // The number passed on is the position plus 1, which keeps 0 free for none. Unused records
    // leave gaps instead of shifting the rest: with only records 0 and 2 in use the numbers are 1
    // and 3.
    std::vector<FormEntry> e{{none, 0}};
    for (size_t i = 0; i < N; ++i)
        if (records[i].isUsed())
            e.push_back(entryOf(records[i], uint32_t(i + 1)));
    return e;
}

} // namespace

std::vector<FormEntry> DigiContactEntries(const CMachineTables& t, const QString& none)
{
    // The data is the record's own contactNumber and not its position, unlike the group list and
    // emergency entries below.
    return noneThenInUse(none, t.m_digitalContacts, [](const DIGITAL_CONTACT_INFO& c, uint32_t) {
        return FormEntry{ChannelNameText(c.name, 18), c.contactNumber};
    });
}

std::vector<FormEntry> DigiGroupListEntries(const CMachineTables& t, const QString& none)
{
    return noneThenInUse(none, t.m_rxGroupLists, [](const RX_GROUP_LIST_INFO& g, uint32_t number) {
        return FormEntry{ChannelNameText(g.name), number};
    });
}

std::vector<FormEntry> DigiEmergencyEntries(const CMachineTables& t, const QString& none)
{
    return noneThenInUse(none, t.m_emergencyDigital, [](const EMERGENCY_SYSTEM_INFO& s, uint32_t number) {
        return FormEntry{ChannelNameText(s.Name), number};
    });
}

std::vector<FormEntry> ColourCodeEntries()
{
    std::vector<FormEntry> e;
    for (uint32_t i = 0; i < 16; ++i)
        e.push_back({QString::number(i), i});
    return e;
}

void CDigiChanForm::FillCombos()
{
    const QString none = m_texts(TEXT_LIST_NONE);
    // The data values are 0 and 2 with no 1 between them, so this list has to be loaded and saved
    // by data; the list index would store 1 for the second entry. Option4920 with 0, 2 and 3 is
    // the same case.
    std::vector<FormEntry> e{{m_texts(4855), 0}, {m_texts(4857), 2}};
    m_form.SetEntries(PowerLevel, e);

    m_form.SetEntries(TxContact, DigiContactEntries(m_t, none));

    e = {{none, 0}};
    // A phone system record counts as present only when its own number lies in 1..16.
    for (const PHONE_SYSTEM_INFO& p : m_t.m_phoneSystems)
        if (p.number >= 1 && p.number <= 16)
            e.push_back({QString::asprintf("System %d", p.number), p.number});
    m_form.SetEntries(PhoneSystem, e);

    m_form.SetEntries(RxGroupList, DigiGroupListEntries(m_t, none));

    m_form.SetEntries(ColorCode, ColourCodeEntries());
    m_form.SetEntries(ColorCodeDown, ColourCodeEntries());

    RefillGpsRevert();

    e = {{m_texts(4875), 0}, {m_texts(4876), 1}};
    if (DigiDialogVisibilityFor(m_model).encryptType605)
        e.push_back({m_texts(605), 2});
    m_form.SetEntries(EncryptType, e);

    // This list has no entry for none, so it stays empty when no key is in use.
    e.clear();
    for (const ENCRYPT_KEY_INFO& k : m_t.m_encryptKeys)
        if (k.isUsed())
            e.push_back({ChannelNameText(k.Name), k.KeyNumber});
    m_form.SetEntries(EncryptKey, e);

    m_form.SetEntries(EmerSystem, DigiEmergencyEntries(m_t, none));

    m_form.SetEntryTexts(ChannelSpacing, {QStringLiteral("12.5")});
    m_form.SetEntryTexts(AdmitCriteria, {m_texts(4858), m_texts(4859), m_texts(4881)});
    m_form.SetEntryTexts(TimeSlot, {QStringLiteral("1"), QStringLiteral("2")});
    m_form.SetEntryTexts(Option4894, {m_texts(4895), m_texts(4896), m_texts(4898)});
    m_form.SetEntryTexts(PrivateCallType, {m_texts(4900), m_texts(4901), m_texts(4902)});
    m_form.SetEntryTexts(CallType, {m_texts(TEXT_LIST_NONE), m_texts(6612), m_texts(1541)});
    m_form.SetEntries(Option4920, {{m_texts(4917), 0}, {m_texts(4918), 2}, {m_texts(4919), 3}});
}

// Rebuilds the list of digital channels and puts the selection back. The selected data is read
// before SetEntries replaces the list, and it is a channel number, so it still finds its channel
// when entries before it come or go. Without a selection there is nothing to restore.
void CDigiChanForm::RefillGpsRevert()
{
    const int sel = m_form.CurSel(GpsRevert);
    const uint32_t before = m_form.SelData(GpsRevert);
    std::vector<FormEntry> e{{m_texts(4874), 0}};
    for (const CHANNEL_INFO& ch : m_t.m_channels)
        if (ChannelListOf(ch) == CHANNEL_LIST_DIGITAL)
            e.push_back({ChannelNameText(ch.Name), ch.ChannelNumber});
    m_form.SetEntries(GpsRevert, e);
    if (sel >= 0)
        m_form.SelectByData(GpsRevert, before);
}

// Tells whether a control differs from its copy made at the end of LoadChannel. With no copy or no
// such control the answer is true, so before the first load SaveChannel would write every field.
bool CDigiChanForm::touched(int id) const
{
    const FormControl* now = m_form.Find(id);
    const auto it = m_loaded.find(id);
    if (now == nullptr || it == m_loaded.end())
        return true;
    return ShowsOtherValue(*now, it->second);
}

void CDigiChanForm::LoadChannel(int slot)
{
    // Filling the controls must not count as user input: OnControlChanged would otherwise save a
    // half-filled form when the contact is selected.
    m_loading = true;
    m_rules.pendingTalkaroundReset = false;
    m_rules.SetSlot(slot);
    CHANNEL_INFO& c = m_t.m_channels[slot];
    const auto byData = [&](int id, uint32_t v) { m_form.SelectByData(id, v); };
    const auto byIndex = [&](int id, uint32_t v) {
        // A stored value beyond the list selects nothing. ChannelSpacing has a single entry, so a
        // stored 1 gives -1, and the record keeps its 1 as long as the control stays as loaded.
        m_form.SetCurSel(id, int(v) < m_form.EntryCount(id) ? int(v) : -1);
    };
    m_form.SetText(RxFreq, freqText(c.RxFreq));
    m_form.SetText(TxFreq, freqText(c.TxFreq));
    m_form.SetText(Value5906, QString::number(F::Value5906(c)));
    m_form.SetChecked(RoamEnable, F::RoamEnable(c));
    m_form.SetChecked(Option5908, F::Option5908(c));
    byIndex(Option4894, F::Option4894(c));
    m_form.SetChecked(Option4897, F::Option4897(c));
    // The field counts steps of 5 seconds: 12 is shown as 60, and 0 as the text for off.
    m_form.SetText(TxTimeOut,
                   F::TxTimeOut(c) == 0 ? m_texts(TEXT_TIME_OUT_OFF) : QString::number(F::TxTimeOut(c) * 5));
    m_form.SetChecked(TdmaMode, F::TdmaMode(c));
    m_form.SetChecked(ExtendedDirectMode, F::ExtendedDirectMode(c));
    byData(ColorCodeDown, F::ColorCodeDown(c));
    m_form.SetChecked(SelfOrganizing, F::SelfOrganizingMode(c));
    byData(Option4920, F::Option4920(c));
    byData(PhoneSystem, F::PhoneSystem(c));
    byIndex(PrivateCallType, F::PrivateCallType(c));
    m_form.SetText(TotReset, QString::number(F::TotReset(c)));
    m_form.SetText(TotReKey, QString::number(F::TotReKey(c)));
    m_form.SetText(TotPreAlert, QString::number(F::TotPreAlert(c)));
    m_form.SetChecked(OnlyRx, F::OnlyRx(c));
    m_form.SetText(Name, ChannelNameText(c.Name));
    byData(TxContact, c.TxContact);
    // Read back from the combo and not from the record, so that OnContactChanged compares two
    // values from the same source.
    m_previousContact = m_form.SelData(TxContact);
    // The scan list combo is filled for the channel's roam setting first, since the selection
    // below can only find entries that are already there.
    m_rules.FillScanListCombo(F::RoamEnable(c) != 0);
    // One combo serves both kinds of list, with roam lists moved up by ROAM_LIST_DATA_BASE. If a
    // record names both, the roam list is the one shown.
    byData(ScanList, c.RoamList != 0 ? ROAM_LIST_DATA_BASE + c.RoamList : c.ScanList);
    m_rules.AutoStartScanRule();
    plainFields(c, byData, byIndex, [&](int id, uint8_t v) { m_form.SetChecked(id, v != 0); });
    m_form.SetChecked(SingleFreqRepeater, F::SingleFreqRepeater(c) != 0);
    m_rules.FillOption4912(false);
    byData(Option4912, F::Option4912(c));
    m_form.SetText(Offset, QStringLiteral("0.000000"));
    m_rules.UpdateControlStates(true);
    m_rules.TimeOutRule();
    // The copies are made only after the rules have run. What the rules adjusted during loading
    // thus belongs to the loaded state, and a later save does not mistake it for an edit.
    m_loaded.clear();
    for (const int id : m_form.Ids())
        m_loaded[id] = *m_form.Find(id);
    m_loading = false;
}

void CDigiChanForm::SaveChannel()
{
    CHANNEL_INFO& c = m_t.m_channels[m_rules.Slot()];
    const auto data = [&](int id, auto& field) {
        if (touched(id))
            field = static_cast<std::remove_reference_t<decltype(field)>>(m_form.SelData(id));
    };
    const auto index = [&](int id, uint8_t& field) {
        if (touched(id))
            field = uint8_t(m_form.CurSel(id)); // no selection: 0xFF
    };
    const auto number = [&](int id, uint8_t& field) {
        if (touched(id))
            field = uint8_t(m_form.Text(id).toInt());
    };
    const auto check = [&](int id, uint8_t& field) {
        if (touched(id))
            field = m_form.IsChecked(id) ? 1 : 0;
    };
    if (touched(TxTimeOut)) {
        const QString timeOut = m_form.Text(TxTimeOut);
        // Division drops the remainder: 60 is stored as 12, and so is 62.
        F::TxTimeOut(c) = timeOut == m_texts(TEXT_TIME_OUT_OFF) ? 0 : uint8_t(timeOut.toInt() / 5);
    }
    number(TotReset, F::TotReset(c));
    number(TotReKey, F::TotReKey(c));
    number(TotPreAlert, F::TotPreAlert(c));
    if (touched(RxFreq))
        c.RxFreq = ChannelFreqOfText(m_form.Text(RxFreq));
    if (touched(TxFreq))
        c.TxFreq = ChannelFreqOfText(m_form.Text(TxFreq));
    // The name is compared with the record itself instead of the loaded copy, and the field is
    // left unwritten when both read the same.
    if (m_form.Text(Name) != ChannelNameText(c.Name))
        setName(c.Name, m_form.Text(Name));
    data(TxContact, c.TxContact);
    data(PhoneSystem, F::PhoneSystem(c));
    if (touched(ScanList)) {
        const uint32_t list = m_form.SelData(ScanList);
        // Reverses the offset used in LoadChannel: data of ROAM_LIST_DATA_BASE + 3 stores roam
        // list 3. The other field is set to 0 each time, so that a channel never leaves here with
        // both kinds of list after a change.
        if (list > ROAM_LIST_DATA_BASE) {
            c.RoamList = uint8_t(list - ROAM_LIST_DATA_BASE);
            c.ScanList = 0;
        } else {
            c.ScanList = uint8_t(list);
            c.RoamList = 0;
        }
    }
    plainFields(c, data, index, check);
    index(Option4894, F::Option4894(c));
    check(Option4897, F::Option4897(c));
    check(SelfOrganizing, F::SelfOrganizingMode(c));
    check(OnlyRx, F::OnlyRx(c));
    data(Option4912, F::Option4912(c));
    if (touched(SingleFreqRepeater)) {
        F::SingleFreqRepeater(c) = m_form.IsChecked(SingleFreqRepeater) ? 1 : 0;
        if (F::SingleFreqRepeater(c))
            m_rules.RemoveFromScanLists();
    }
    number(Value5906, F::Value5906(c));
    check(RoamEnable, F::RoamEnable(c));
    check(Option5908, F::Option5908(c));
    check(TdmaMode, F::TdmaMode(c));
    check(ExtendedDirectMode, F::ExtendedDirectMode(c));
    data(ColorCodeDown, F::ColorCodeDown(c));
    data(Option4920, F::Option4920(c));
    index(PrivateCallType, F::PrivateCallType(c));
}

// Only other channels of the digital list are compared, so a channel in another list may have the
// same name. The current slot is skipped to let a channel keep its own.
int CDigiChanForm::NameRefusal(const QString& name) const
{
    if (name.isEmpty())
        return TEXT_NAME_REFUSED_EMPTY;
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (i != m_rules.Slot() && ChannelListOf(m_t.m_channels[i]) == CHANNEL_LIST_DIGITAL &&
            ChannelNameText(m_t.m_channels[i].Name) == name)
            return TEXT_CHANNEL_NAME_TAKEN;
    return 0;
}

// Shows an accepted frequency and updates the dependent controls, or puts back the text from
// loading when there is none to accept. The note is passed on in both cases, provided a receiver
// is set.
void CDigiChanForm::showFrequency(int id, const TakenValue& taken, bool talkaroundReset)
{
    if (taken.text) {
        m_form.SetText(id, *taken.text);
        // The flag is raised before UpdateControlStates, so that it is already set when that call
        // runs.
        if (talkaroundReset && m_rules.simplex)
            m_rules.pendingTalkaroundReset = true;
        m_rules.UpdateControlStates(false);
    } else {
        const auto loaded = m_loaded.find(id);
        m_form.SetText(id, loaded != m_loaded.end() ? loaded->second.text : QString());
    }
    if (!taken.note.isEmpty() && m_tell)
        m_tell(taken.note);
}

void CDigiChanForm::OnFrequencyLeft(int id)
{
    // A field that still shows its loaded text is not parsed or range checked, so merely leaving
    // it changes nothing.
    if (!touched(id))
        return;
    const auto loaded = m_loaded.find(id);
    showFrequency(id,
                  ChannelFreqTyped(m_form.Text(id),
                                   loaded != m_loaded.end() ? loaded->second.text : QString(), minFreq(),
                                   maxFreq()),
                  true);
}

// Transmit becomes receive plus offset: 450 with an offset of 5 gives 455, and the offset of 0 set
// by LoadChannel makes a plain copy.
void CDigiChanForm::OnTxCopy()
{
    showFrequency(
        TxFreq,
        ChannelFreqWorkedOut(ChannelFreqOfText(m_form.Text(RxFreq)) + ChannelFreqOfText(m_form.Text(Offset)),
                             minFreq(), maxFreq()),
        true);
}

// The offset is added in this direction as well, not subtracted. Unlike the transmit copy, this
// one does not ask for the talkaround reset.
void CDigiChanForm::OnRxCopy()
{
    showFrequency(
        RxFreq,
        ChannelFreqWorkedOut(ChannelFreqOfText(m_form.Text(TxFreq)) + ChannelFreqOfText(m_form.Text(Offset)),
                             minFreq(), maxFreq()),
        false);
}

void CDigiChanForm::OnOnlyRxClicked()
{
    m_rules.UpdateControlStates(false);
    RepairEmergencyForRxOnly(m_t, uint16_t(Slot() + 1));
}

// The repair needs the contact before and after the change. m_previousContact moves on last,
// because the call above still needs the old value and the next change needs this one.
void CDigiChanForm::OnContactChanged()
{
    SaveChannel();
    const unsigned now = m_form.SelData(TxContact);
    RepairEmergencyAfterContactChange(m_t, uint16_t(Slot() + 1), now, m_previousContact);
    m_previousContact = now;
}

void CDigiChanForm::OnTimeOutLeft()
{
    m_rules.TimeOutRule();
}

void CDigiChanForm::OnControlChanged(int id)
{
    if (m_loading)
        return;
    switch (id) {
    case RxFreq:
    case TxFreq:
        OnFrequencyLeft(id);
        break;
    case OnlyRx:
        OnOnlyRxClicked();
        break;
    case TxContact:
        OnContactChanged();
        break;
    case TxTimeOut:
        OnTimeOutLeft();
        break;
    // These controls share one reaction, a fresh pass over the control states, and nothing is
    // stored until SaveChannel.
    case TalkAround:
    case Option4897:
    case RoamEnable:
    case TdmaMode:
    case Option4909:
    case Option4910:
    case SingleFreqRepeater:
    case ExtendedDirectMode:
    case Option4894:
    case Option4912:
        m_rules.UpdateControlStates(false);
        break;
    case EmerSystem:
        m_rules.LoneWorkerRule();
        break;
    case ScanList:
        m_rules.AutoStartScanRule();
        break;
    case EncryptType:
        m_rules.EncryptKeyRule();
        break;
    case Encrypt:
        // Switching encryption runs both rules, while a change of type alone needs only the key
        // rule.
        m_rules.EncryptionControlsRule();
        m_rules.EncryptKeyRule();
        break;
    case EmerAlarmIndi:
        m_rules.AlarmAckRule();
        break;
    default:
        break;
    }
}
