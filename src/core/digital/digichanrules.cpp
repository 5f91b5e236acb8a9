/*
 * Turns the state of a digital channel into enabled controls, forced check boxes and list contents
 * on the form model. A run copies its inputs once, from the stored record or from the controls,
 * then settles on one case: single-frequency repeater, receive only, simplex or duplex. Later
 * calls override earlier ones, so broad enables come first and the narrowing rules after them. The
 * slot has to be set before a run, because the record and the list removals are addressed by it.
 * Results for the owner are left in the public flags.
 */
#include "core/digital/digichanrules.h"

#include "core/analog/analogeditrules.h"
#include "core/channels/channelrefs.h"
#include "core/digital/digichanfields.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"

using namespace DigiEditId;

QString ChannelNameText(const char16_t* name, int units)
{
    return unitsText(name, units);
}

DigiChanRuleInputs DigiChanRuleInputs::FromRecord(const CHANNEL_INFO& record)
{
    namespace F = DigiField;
    // The cast is there so the DigiField accessors can be called on a const record. The rule
    // machine passes the live channel of the machine tables, so writing through c would change the
    // image during a load.
    CHANNEL_INFO& c = const_cast<CHANNEL_INFO&>(record); // read only
    DigiChanRuleInputs in;
    // Both frequencies become whole hertz here and in FromControls by the same conversion, so
    // Simplex() compares integers and is not upset by the last digits of a double.
    in.rxHz = TruncatedHz(c.RxFreq);
    in.txHz = TruncatedHz(c.TxFreq);
    in.option4894 = F::Option4894(c);
    in.option4897 = F::Option4897(c) != 0;
    in.talkAround = F::TalkAround(c) != 0;
    in.onlyRx = F::OnlyRx(c) != 0;
    in.singleFreqRepeater = F::SingleFreqRepeater(c) != 0;
    in.extendedDirectMode = F::ExtendedDirectMode(c) != 0;
    in.option4909 = F::Option4909(c) != 0;
    in.option4910 = F::Option4910(c) != 0;
    in.option4912 = F::Option4912(c);
    in.roamEnable = F::RoamEnable(c) != 0;
    in.tdmaMode = F::TdmaMode(c) != 0;
    return in;
}

DigiChanRuleInputs DigiChanRuleInputs::FromControls(const CFormModel& form)
{
    DigiChanRuleInputs in;
    in.rxHz = TruncatedHz(form.Text(RxFreq).toDouble());
    in.txHz = TruncatedHz(form.Text(TxFreq).toDouble());
    in.option4894 = form.CurSel(Option4894);
    in.option4897 = form.IsChecked(Option4897);
    in.talkAround = form.IsChecked(TalkAround);
    in.onlyRx = form.IsChecked(OnlyRx);
    in.singleFreqRepeater = form.IsChecked(SingleFreqRepeater);
    in.extendedDirectMode = form.IsChecked(ExtendedDirectMode);
    in.option4909 = form.IsChecked(Option4909);
    in.option4910 = form.IsChecked(Option4910);
    // Read by entry data, unlike option 4894, which is read by position: item 2 can be deleted
    // from this list, and the data keeps the item's number whatever remains.
    in.option4912 = form.SelData(Option4912);
    in.roamEnable = form.IsChecked(RoamEnable);
    in.tdmaMode = form.IsChecked(TdmaMode);
    return in;
}

// The form, tables and model are held by reference and must outlive this object; only the text
// source is owned.
CDigiChanRules::CDigiChanRules(CFormModel& form, CMachineTables& tables, const ModelState& model,
                               TextSource texts)
    : m_form(form), m_t(tables), m_model(model), m_texts(std::move(texts))
{
}

void CDigiChanRules::enable(std::initializer_list<int> ids, bool on)
{
    for (const int id : ids)
        m_form.Enable(id, on);
}

void CDigiChanRules::disableAndClear(std::initializer_list<int> ids)
{
    for (const int id : ids)
        m_form.EnableCheck(id, false);
}

// Selecting the first entry as well as disabling keeps a choice the user can no longer see or
// change from being stored.
void CDigiChanRules::disableAndFirst(int id)
{
    m_form.Enable(id, false);
    m_form.SetCurSel(id, 0);
}

// Option 4897 on, and what it offers: option 4894, whose value 2 takes the time slot away.
void CDigiChanRules::option4897Rule(const DigiChanRuleInputs& in)
{
    // This only ever takes TimeSlot away and never gives it back, so a caller enables TimeSlot
    // beforehand.
    m_form.Enable(Option4897, true);
    if (in.option4897) {
        m_form.Enable(Option4894, true);
        if (in.option4894 == 2)
            m_form.Enable(TimeSlot, false);
    } else {
        disableAndFirst(Option4894);
    }
}

// ---- single rules ----

void CDigiChanRules::AlarmAckRule()
{
    UpdateAlarmAckAvailability(m_form);
}

void CDigiChanRules::EncryptionAvailabilityRule()
{
    // With KeySwitch 0 the box is cleared too. EncryptionControlsRule reads that box, so it has to
    // run afterwards to disable the type and key along with it.
    if (m_t.m_encryptHeader.KeySwitch != 0)
        m_form.Enable(Encrypt, true);
    else
        disableAndClear({Encrypt});
}

void CDigiChanRules::EncryptionControlsRule()
{
    const bool on = m_form.IsChecked(Encrypt);
    enable({EncryptType, EncryptKey}, on);
}

void CDigiChanRules::VoxRule()
{
    UpdateVoxAvailability(m_form, m_t.m_generalSettings.Vox.bVox != 0, &m_t.m_channels[m_slot]);
}

void CDigiChanRules::LoneWorkerRule()
{
    UpdateLoneWorkAvailability(m_form);
}

void CDigiChanRules::EncryptKeyRule()
{
    // Runs after EncryptionControlsRule, which enables the key for whatever type is chosen; this
    // takes it away again for type data 2. With encryption off nothing is done, and the key stays
    // disabled.
    if (m_form.IsChecked(Encrypt))
        m_form.Enable(EncryptKey, m_form.SelData(EncryptType) != 2);
}

void CDigiChanRules::AutoStartScanRule()
{
    // Data 0 is none, 1 to 300 are scan lists and anything above is a roaming list. Entry 5
    // therefore allows auto start, while 302, roaming list 2, disables and clears it.
    const uint32_t data = m_form.SelData(ScanList);
    const bool scanList = data >= 1 && data <= ROAM_LIST_DATA_BASE;
    m_form.EnableCheck(AutoStartScan, scanList);
}

void CDigiChanRules::TimeOutRule()
{
    // The test is on displayed text, so the edit must show exactly the string m_texts gives for
    // off. UpdateControlStates enables these six controls itself on transmitting channels without
    // calling this rule, so it has to run after that for off to hold.
    const bool off = m_form.Text(TxTimeOut) == m_texts(TEXT_TIME_OUT_OFF);
    enable({TotPreAlert, TotPreAlertSpin, TotReKey, TotReKeySpin, TotReset, TotResetSpin}, !off);
}

// ---- lists ----

std::vector<FormEntry> DigiScanListEntries(const CMachineTables& t, const QString& none, bool withRoam)
{
    // Unused slots are skipped, so an entry's position says nothing about its list; the data does.
    // Scan list slot 0 gets 1, leaving 0 for none, and roaming list slot 0 gets 301. Scan list
    // numbers must not exceed 300, or the two ranges would overlap.
    std::vector<FormEntry> entries{{none, 0}};
    for (int i = 0; i < MAX_SCAN_LISTS; ++i)
        if (t.m_scanLists[i].isUsed())
            entries.push_back({ChannelNameText(t.m_scanLists[i].Name), uint32_t(i + 1)});
    if (withRoam)
        for (int i = 0; i < MAX_ROAM_LISTS; ++i)
            if (t.m_roamLists[i].isUsed())
                entries.push_back(
                    {ChannelNameText(t.m_roamLists[i].Name), ROAM_LIST_DATA_BASE + uint32_t(i + 1)});
    return entries;
}

void CDigiChanRules::FillScanListCombo(bool withRoam)
{
    m_form.SetEntries(ScanList, DigiScanListEntries(m_t, m_texts(TEXT_LIST_NONE), withRoam));
}

void CDigiChanRules::RefillScanList(bool withRoam)
{
    // The selection is read before the entries are replaced and restored by data, as positions
    // shift. If roaming list 302 was chosen and the refill leaves roaming lists out, the selection
    // falls back to none.
    const uint32_t before = m_form.SelData(ScanList);
    FillScanListCombo(withRoam);
    m_form.SelectByData(ScanList, before);
}

void CDigiChanRules::FillOption4912(bool restricted)
{
    const QStringList items = m_texts(TEXT_OPTION_4912_LIST).split(u'|');
    std::vector<FormEntry> entries;
    // Each item's data is its index in the full language list, set before any deletion, so the
    // remaining items keep their stored values.
    for (int i = 0; i < items.size(); ++i)
        entries.push_back({items[i], uint32_t(i)});
    m_form.SetEntries(Option4912, std::move(entries));
    const bool subType1820 = m_model.radioSubType == 18 || m_model.radioSubType == 20;
    // Item 2 goes when the caller restricts the list, and also on sub-types 18 and 20 unless the
    // model's traits grant them the full set.
    if (restricted || (subType1820 && !m_model.Traits().fullSubType18And20))
        m_form.DeleteByData(Option4912, 2);
}

void CDigiChanRules::RefillOption4912(bool restricted)
{
    uint32_t before = m_form.SelData(Option4912);
    FillOption4912(restricted);
    // Without this a chosen 2 would find no entry in the restricted list and drop to the first
    // one; 0 and 1 are kept as they are.
    if (restricted && before == 2)
        before = 1;
    m_form.SelectByData(Option4912, before);
}

// ---- list removals ----

void CDigiChanRules::RemoveFromRoamLists()
{
    // Lists name channels by 1-based number, hence slot + 1. The flag is only raised here, never
    // lowered, so it stays set until the owner resets it.
    if (!RemoveChannelFromRoamLists(m_t, uint16_t(m_slot + 1)).empty())
        otherChannelsChanged = true;
}

void CDigiChanRules::RemoveFromScanLists()
{
    // The rule machine never calls this; leaving the scan lists is up to the caller.
    if (!RemoveChannelFromScanLists(m_t, uint16_t(m_slot + 1)).empty())
        otherChannelsChanged = true;
}

void CDigiChanRules::userRemoveFromRoamLists(bool fromRecord)
{
    // Loading a record only shows it: the image changes on a user's change alone.
    if (!fromRecord)
        RemoveFromRoamLists();
}

// ---- the rule machine ----

void CDigiChanRules::UpdateControlStates(bool fromRecord)
{
    // The inputs are fixed for the whole run, so boxes cleared further down do not feed back into
    // the decisions. The single rules and the list refills read the form even when fromRecord is
    // true, so a load must fill the controls before calling this.
    const DigiChanRuleInputs in = fromRecord ? DigiChanRuleInputs::FromRecord(m_t.m_channels[m_slot])
                                             : DigiChanRuleInputs::FromControls(m_form);
    // A changeable copy, because several cases force talkaround on or off and the later checks
    // need the forced value.
    bool talkAround = in.talkAround;
    const bool equal = in.Simplex();

    const auto finish = [&] {
        // Talkaround counts only with unequal frequencies, since simplex forces it on and would
        // otherwise always block the repeater box. The lambda captures by reference and sees
        // talkAround as it is when called; the other inputs are as they were on entry.
        const bool blocked = in.option4897 || (talkAround && !equal) || in.onlyRx || in.option4909 ||
                             in.roamEnable || in.tdmaMode || in.extendedDirectMode;
        m_form.Enable(SingleFreqRepeater, !blocked);
    };

    // 1. A single-frequency repeater channel freezes most options.
    if (in.singleFreqRepeater) {
        disableAndClear({SelfOrganizing});
        enable({TimeSlot,           ScanList,          AutoStartScan,      TdmaMode,
                ColorCodeDownLabel, ColorCodeDown,     ExtendedDirectMode, OnlyRx,
                TalkAround,         InhibitTalkAround, LoneWork,           Vox,
                Option4920,         Option4894,        Option4897,         RoamEnable,
                Option5908,         EmerCallIndi,      EmerAlarmIndi,      EmerAlarmAck,
                AdmitCriteria,      TxContact,         PowerLevel,         EmerSystem,
                TxTimeOut,          CallType,          TxTimeOutSpin,      TotPreAlert,
                TotPreAlertSpin,    TotReKey,          TotReKeySpin,       TotReset,
                Option4912,         GpsRevert,         Option4909,         Option4910,
                Option4815,         Encrypt,           EncryptType,        EncryptKey},
               false);
        // Both talkaround boxes are set from the frequencies alone: receive 440 and transmit 445
        // leave talkaround off and its inhibit on, while equal frequencies leave both off.
        m_form.SetChecked(TalkAround, false);
        m_form.SetChecked(InhibitTalkAround, false);
        talkAround = false;
        if (!equal)
            m_form.SetChecked(InhibitTalkAround, true);
        finish();
        return;
    }

    // 2. Everything available, then the single rules.
    enable({TimeSlot, ScanList, AutoStartScan, TdmaMode, ExtendedDirectMode}, true);
    // The second colour code belongs to extended direct mode and follows its box.
    enable({ColorCodeDownLabel, ColorCodeDown}, in.extendedDirectMode);
    enable({OnlyRx,       TalkAround,    InhibitTalkAround, LoneWork,        Vox,          Option4920,
            Option4894,   Option4897,    RoamEnable,        Option5908,      EmerCallIndi, EmerAlarmIndi,
            EmerAlarmAck, AdmitCriteria, TxContact,         PowerLevel,      EmerSystem,   TxTimeOut,
            CallType,     TxTimeOutSpin, TotPreAlert,       TotPreAlertSpin, TotReKey,     TotReKeySpin,
            TotReset,     Option4912,    GpsRevert,         Option4909,      Option4910,   Option4815,
            Encrypt,      EncryptType,   EncryptKey},
           true);
    // These narrow what was just enabled, so they must follow the broad enables. Among them,
    // encryption availability comes before the encryption controls, and those before the key.
    AlarmAckRule();
    EncryptionAvailabilityRule();
    EncryptionControlsRule();
    VoxRule();
    LoneWorkerRule();
    EncryptKeyRule();
    AutoStartScanRule();

    // 3. Receive only: no transmit options.
    if (in.onlyRx) {
        disableAndClear({SelfOrganizing, ExtendedDirectMode});
        enable({TxFreq, AdmitCriteria, TxContact, PowerLevel, TxTimeOut, CallType, TxTimeOutSpin, TotPreAlert,
                TotPreAlertSpin, TotReKey, TotReKeySpin, TotReset, TotResetSpin, Option4815,
                ColorCodeDownLabel, ColorCodeDown, Option4909, Option4910, Option4912},
               false);
        // The list is disabled by now but its value is still stored, so a chosen item 2 is moved
        // to 1 here as well.
        RefillOption4912(true);
        enable({TalkAround, InhibitTalkAround}, false);
        m_form.SetChecked(InhibitTalkAround, false);
        if (equal) {
            simplex = true;
            m_form.SetChecked(TalkAround, false);
            talkAround = false;
            // Roaming needs different frequencies, so its boxes are cleared, the roaming entries
            // leave the scan list and, on a user's change, the channel leaves the roaming lists.
            disableAndClear({RoamEnable, Option5908});
            RefillScanList(false);
            userRemoveFromRoamLists(fromRecord);
            m_form.Enable(TdmaMode, true);
            // On a receive-only simplex channel a time slot can be chosen only in TDMA mode;
            // otherwise it returns to the first entry.
            if (in.tdmaMode) {
                enable({Option4920, TimeSlot}, true);
                disableAndClear({Option4897});
                disableAndFirst(Option4894);
            } else {
                m_form.Enable(Option4920, false);
                disableAndClear({Option4897});
                m_form.Enable(TimeSlot, false);
                disableAndFirst(Option4894);
                m_form.SetCurSel(TimeSlot, 0);
            }
        } else {
            simplex = false;
            m_form.SetChecked(TalkAround, false);
            talkAround = false;
            // TimeSlot is enabled before option4897Rule below, which may take it away again.
            enable({TimeSlot, RoamEnable}, true);
            if (in.roamEnable) {
                m_form.Enable(Option5908, true);
                RefillScanList(true);
            } else {
                disableAndClear({Option5908});
                RefillScanList(false);
                userRemoveFromRoamLists(fromRecord);
            }
            disableAndClear({TdmaMode});
            m_form.Enable(Option4920, false);
            option4897Rule(in);
        }
        finish();
        return;
    }

    // 4. Transmitting channels.
    enable({TxFreq, AdmitCriteria, TxContact, PowerLevel, TxTimeOut, CallType, TxTimeOutSpin, TotPreAlert,
            TotPreAlertSpin, TotReKey, TotReKeySpin, TotReset, TotResetSpin, Option4815, Option4909,
            Option4910, Option4912},
           true);
    if (equal) {
        // Simplex: talkaround forced on, no roaming, TDMA or extended direct mode but not both.
        simplex = true;
        // The user cannot change either box in simplex, so talkaround is ticked and its inhibit
        // cleared before both are disabled.
        m_form.SetChecked(TalkAround, true);
        talkAround = true;
        m_form.SetChecked(InhibitTalkAround, false);
        enable({TalkAround, InhibitTalkAround}, false);
        disableAndClear({RoamEnable, Option5908});
        m_form.Enable(SelfOrganizing, true);
        RefillScanList(false);
        userRemoveFromRoamLists(fromRecord);
        enable({TdmaMode, ExtendedDirectMode}, true);
        if (in.tdmaMode) {
            disableAndClear({ExtendedDirectMode});
            enable({ColorCodeDownLabel, ColorCodeDown}, false);
            option4897Rule(in);
            enable({Option4909, Option4910, Option4912}, true);
            RefillOption4912(false);
        }
        if (in.extendedDirectMode) {
            disableAndClear({TdmaMode});
            enable({ColorCodeDownLabel, ColorCodeDown}, true);
            disableAndClear({Option4897});
            disableAndFirst(Option4894);
            // Extended direct mode excludes options 4897, 4909 and 4910 and item 2 of the 4912
            // list, so all of them are cleared or moved off here.
            disableAndClear({Option4909, Option4910});
            RefillOption4912(true);
        } else {
            enable({ColorCodeDownLabel, ColorCodeDown}, false);
        }
        // Either mode makes the time slot selectable and withdraws SelfOrganizing, which was
        // enabled above for plain simplex.
        if (in.tdmaMode || in.extendedDirectMode) {
            enable({Option4920, TimeSlot}, true);
            m_form.Enable(SingleFreqRepeater, false);
            disableAndClear({SelfOrganizing});
        } else {
            m_form.Enable(Option4920, false);
            disableAndFirst(TimeSlot);
            RefillOption4912(false);
        }
        finish();
        return;
    }

    // Duplex: no TDMA or extended direct mode; roaming excludes talkaround.
    disableAndClear({SelfOrganizing});
    simplex = false;
    // Simplex forces the talkaround tick, so it must not pass for the user's choice once the
    // frequencies differ. The flag is used up only here: runs ending in the repeater, receive-only
    // or simplex case leave it pending for the next duplex run.
    if (pendingTalkaroundReset) {
        pendingTalkaroundReset = false;
        m_form.SetChecked(TalkAround, false);
        m_form.SetChecked(InhibitTalkAround, false);
        talkAround = false;
    }
    if (in.roamEnable) {
        // Roaming wins when both are set, and clearing the local copy stops talkaround from
        // blocking the repeater box in finish.
        disableAndClear({TalkAround, InhibitTalkAround});
        talkAround = false;
        m_form.Enable(Option5908, true);
        RefillScanList(true);
        m_form.Enable(RoamEnable, true);
    } else {
        enable({TalkAround, InhibitTalkAround}, true);
        disableAndClear({Option5908});
        RefillScanList(false);
        userRemoveFromRoamLists(fromRecord);
        // Tests the local copy rather than the input, so a talkaround reset a few lines above
        // makes roaming available in the same run.
        if (talkAround)
            disableAndClear({RoamEnable, Option5908});
        else
            m_form.Enable(RoamEnable, true);
    }
    disableAndClear({TdmaMode});
    enable({ColorCodeDownLabel, ColorCodeDown}, false);
    disableAndClear({ExtendedDirectMode});
    m_form.Enable(Option4920, false);
    m_form.Enable(TimeSlot, true);
    // Option 4897 and the group of 4909, 4910 and item 2 of 4912 exclude each other. With 4912 at
    // 1 and both boxes off, 4897 is offered, and ticking it clears the boxes and removes item 2;
    // with 4912 at 2, 4897 is cleared instead.
    if (!in.option4909 && !in.option4910 && in.option4912 != 2) {
        m_form.Enable(Option4897, true);
        if (in.option4897) {
            m_form.Enable(Option4894, true);
            disableAndClear({Option4909, Option4910});
            RefillOption4912(true);
            // Must come after TimeSlot was enabled for duplex above, or that call would undo it.
            if (in.option4894 == 2)
                m_form.Enable(TimeSlot, false);
        } else {
            disableAndFirst(Option4894);
            enable({Option4909, Option4910, Option4912}, true);
            RefillOption4912(false);
        }
    } else {
        // The group stays enabled from the transmit step, so the user can switch it off and get
        // option 4897 back on the next run.
        disableAndClear({Option4897});
        disableAndFirst(Option4894);
    }
    finish();
}
