/*
 * Lays out the relay channel dialog and moves one channel at a time between the form and the
 * image. The constructor builds the controls, fills the lists, attaches the mirror and then shows
 * the first row; after that, control changes arrive in onChanged, which does nothing while
 * loadChannel is filling the form. SaveChannel writes the whole form back to m_slot, and the
 * network and contact handlers call it at once instead of waiting for a step or OK. Stored values
 * that a list does not offer are remembered in m_kept, so that opening and saving a channel leaves
 * them as they were.
 */
#include "gui/pages/channels/trunkchaneditdlg.h"

#include "core/app/ufapp.h"
#include "core/channels/channelfreq.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanform.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"
#include "core/digital/relaychannelrules.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "gui/app/ufui.h"
#include "gui/pages/channels/digichandlgkit.h"
#include "gui/pages/formmirror.h"

#include <QGridLayout>
#include <algorithm>

namespace F = DigiField;

namespace {
QString text(int n)
{
    return theUf.LoadLangString(n);
}
// Always six decimals with a point, so 450.0125 reads 450.012500, which just fits the ten
// characters of the edit. Loading, saving and checking all use this one form, because an unchanged
// frequency is recognised by comparing texts.
QString freqText(double mhz)
{
    return QString::asprintf("%.6f", mhz);
}
} // namespace

CTrunkChanEditDlg::CTrunkChanEditDlg(CMachineData& data, std::vector<int> rowNumbers, int row,
                                     QWidget* parent)
    : CRowStepChanDlg(data, std::move(rowNumbers), RELAY_CHANNEL_LIST, parent)
{
    setWindowTitle(text(4933));
    auto* grid = new QGridLayout(this);
    CDigiChanDlgLayout l(this, grid, 2);
    l.Edit(1439, 4883, kRowEdit, 4);
    l.Edit(1391, 4800, kName, 16);
    l.List(1465, 4938, kNetwork);
    l.Check(kOption4940, 4940);
    l.Check(kPeerPriority, 4948);
    l.List(1444, 4802, kPower);
    l.List(1456, 4814, kColourCode);
    l.Check(kOption4939, 4939);
    l.Check(kOption4944, 4944);
    l.Group(15009, 0, QStringLiteral("F1"));
    l.Edit(4941, kRxFreq, {.label = 1446, .maxLength = 10, .allowed = "0123456789", .decimalPoint = true});
    l.List(1454, 4813, kGroupList);
    l.Group(15010, 0, QStringLiteral("F2"));
    l.Edit(4941, kTxFreq, {.label = 1447, .maxLength = 10, .allowed = "0123456789", .decimalPoint = true});
    l.List(1445, 4804, kAdmit);
    l.List(1452, 4812, kContact);
    l.List(1457, 4816, kEmergency);
    // The spin runs through the off text and then 15, 20, 25 up to 600. The step of 5 matches the
    // stored unit, so 600 is stored as 120 and fits a byte.
    l.Edit(4808, kTimeOut,
           {.label = 1448,
            .spin = 1397,
            .maxLength = 3,
            .spinTexts = OffThenNumbers(TEXT_TIME_OUT_OFF, 15, 600, 5)});
    l.Edit(4809, kPreAlert, {.label = 1449, .spin = 1399, .maxLength = 2, .hi = 10, .step = 1});
    l.Edit(4810, kReKey, {.label = 1450, .spin = 1401, .maxLength = 2, .hi = 60, .step = 1});
    l.Edit(4811, kReset, {.label = 1451, .spin = 1403, .maxLength = 3, .hi = 255, .step = 1});
    l.List(1994, 4912, kOption4912);
    l.EndGroup();
    addOkAndArrows(l, grid, 4);

    // The lists are filled before any channel is shown, because loading selects entries by their
    // data and would take every value for one that is not offered.
    fillCombos();
    attachMirror();
    m_mirror->PairSpin(kTimeOut, 1397, 1);
    m_mirror->PairSpin(kPreAlert, 1399, 0);
    m_mirror->PairSpin(kReKey, 1401, 0);
    m_mirror->PairSpin(kReset, 1403, 0);
    connect(m_mirror, &CFormMirror::Changed, this, &CTrunkChanEditDlg::onChanged);
    ShowRow(row);
}

CTrunkChanEditDlg::~CTrunkChanEditDlg() = default;

void CTrunkChanEditDlg::fillCombos()
{
    m_form.SetEntries(kNetwork, {{text(4942), 0}, {text(4943), 1}});
    // Entry data is the stored value, not the row: the second power entry is row 1 but stores 2. A
    // stored 1 has no entry and is handled by selectKept.
    m_form.SetEntries(kPower, {{text(4855), 0}, {text(4857), 2}});
    m_form.SetEntries(kColourCode, ColourCodeEntries());
    const QString none = text(TEXT_LIST_NONE);
    m_form.SetEntries(kGroupList, DigiGroupListEntries(m_data, none));
    // These entries carry no data of their own here, so the row index itself is the stored value,
    // and loading and saving treat this list apart from the others.
    m_form.SetEntryTexts(kAdmit, {text(4858), text(4859), text(4881)});
    m_form.SetEntries(kContact, DigiContactEntries(m_data, none));
    m_form.SetEntries(kEmergency, DigiEmergencyEntries(m_data, none));
    // One language string holds all the entries, parted by bars; an entry's position is the value
    // stored, so their order in the string matters.
    const QStringList items = text(TEXT_OPTION_4912_LIST).split(u'|');
    std::vector<FormEntry> e;
    for (int i = 0; i < items.size(); ++i)
        e.push_back({items[i], uint32_t(i)});
    m_form.SetEntries(kOption4912, e);
}

// Selects the entry for a stored value; if there is none, notes the value together with the
// selection the list ended up with. data() compares against that selection later: a stored power
// of 1 is returned as 1 until the user picks another entry, and then that entry's data counts.
void CTrunkChanEditDlg::selectKept(int id, uint32_t stored)
{
    m_form.SelectByData(id, stored);
    if (m_form.FindData(id, stored) < 0)
        m_kept[id] = {stored, m_form.CurSel(id)};
}

uint32_t CTrunkChanEditDlg::data(int id) const
{
    // A stored value the list does not offer stays, unless the user chose another entry.
    if (const auto it = m_kept.find(id); it != m_kept.end() && m_form.CurSel(id) == it->second.second)
        return it->second.first;
    return m_form.SelData(id);
}

void CTrunkChanEditDlg::loadChannel(int slot)
{
    // Filling the controls may report changes, and acting on them would save a half-loaded form
    // over the channel.
    m_loading = true;
    m_slot = slot;
    // Kept values belong to the channel shown before; left in place, they could be written into
    // this one.
    m_kept.clear();
    CHANNEL_INFO& c = m_data.m_channels[slot];
    m_form.SetText(kRxFreq, freqText(c.RxFreq));
    m_form.SetText(kTxFreq, freqText(c.TxFreq));
    // The time-out is stored in units of 5: a stored 12 shows as 60, and 0 shows as the off text.
    m_form.SetText(kTimeOut,
                   F::TxTimeOut(c) != 0 ? QString::number(F::TxTimeOut(c) * 5) : text(TEXT_TIME_OUT_OFF));
    m_form.SetText(kReset, QString::number(F::TotReset(c)));
    m_form.SetText(kReKey, QString::number(F::TotReKey(c)));
    m_form.SetText(kPreAlert, QString::number(F::TotPreAlert(c)));
    m_form.SetChecked(kPeerPriority, F::PeerPriorityInterrupt(c) != 0);
    m_form.SetText(kName, ChannelNameText(c.Name));
    selectKept(kContact, c.TxContact);
    // After a load the remembered contact is the one the channel has.
    m_previousContact = DigitalContactIndex(m_data, c.TxContact) == NO_RECORD ? 0 : c.TxContact;
    selectKept(kNetwork, F::RelayNetwork(c));
    selectKept(kGroupList, c.RxGroupList);
    selectKept(kPower, F::PowerLevel(c));
    selectKept(kEmergency, c.EmergencySystem);
    selectKept(kColourCode, c.ColourCode);
    m_form.SetChecked(kOption4939, F::Option4939(c) != 0);
    m_form.SetChecked(kOption4940, F::Option4940(c) != 0);
    m_form.SetChecked(kOption4944, F::Option4944(c) != 0);
    const int admit = F::AdmitCriteria(c);
    // The list has three entries, so a stored 3 or more shows no selection. It is then kept with
    // -1 as its selection, which tells SaveChannel to leave the field alone.
    m_form.SetCurSel(kAdmit, admit < m_form.EntryCount(kAdmit) ? admit : -1);
    if (admit >= m_form.EntryCount(kAdmit))
        m_kept[kAdmit] = {uint32_t(admit), -1};
    selectKept(kOption4912, F::Option4912(c));
    // Run by hand because onChanged, which otherwise applies the rule, is still muted here.
    timeOutRule();
    m_loading = false;
}

void CTrunkChanEditDlg::SaveChannel()
{
    CHANNEL_INFO& c = m_data.m_channels[m_slot];
    const QString timeOut = m_form.Text(kTimeOut);
    // The division drops any remainder, so a typed 63 is stored as 12 and reads 60 when loaded
    // again.
    F::TxTimeOut(c) = timeOut == text(TEXT_TIME_OUT_OFF) ? 0 : uint8_t(timeOut.toInt() / 5);
    F::TotReset(c) = uint8_t(m_form.Text(kReset).toInt());
    F::TotReKey(c) = uint8_t(m_form.Text(kReKey).toInt());
    F::TotPreAlert(c) = uint8_t(m_form.Text(kPreAlert).toInt());
    // The frequency is converted back only if its text differs from the stored one, so saving an
    // untouched channel cannot alter digits that the six decimals do not show. The name below is
    // treated the same way.
    if (m_form.Text(kRxFreq) != freqText(c.RxFreq))
        c.RxFreq = ChannelFreqOfText(m_form.Text(kRxFreq));
    if (m_form.Text(kTxFreq) != freqText(c.TxFreq))
        c.TxFreq = ChannelFreqOfText(m_form.Text(kTxFreq));
    if (m_form.Text(kName) != ChannelNameText(c.Name))
        setName(c.Name, m_form.Text(kName));
    F::PeerPriorityInterrupt(c) = m_form.IsChecked(kPeerPriority);
    F::Option4939(c) = m_form.IsChecked(kOption4939);
    F::Option4940(c) = m_form.IsChecked(kOption4940);
    F::Option4944(c) = m_form.IsChecked(kOption4944);
    // The lists are read through data(), not SelData, so that a value without an entry survives
    // the save.
    c.TxContact = uint16_t(data(kContact));
    F::RelayNetwork(c) = uint8_t(data(kNetwork));
    c.RxGroupList = uint16_t(data(kGroupList));
    F::PowerLevel(c) = uint8_t(data(kPower));
    c.EmergencySystem = uint8_t(data(kEmergency));
    c.ColourCode = uint8_t(data(kColourCode));
    F::Option4912(c) = uint8_t(data(kOption4912));
    const auto admit = m_kept.find(kAdmit);
    // Written only if the stored value had an entry or the user has since picked one; otherwise
    // the -1 of an empty selection would be cast to 255.
    if (admit == m_kept.end() || m_form.CurSel(kAdmit) != admit->second.second)
        F::AdmitCriteria(c) = uint8_t(m_form.CurSel(kAdmit));
}

void CTrunkChanEditDlg::OnNetworkChanged()
{
    const CHANNEL_INFO& c = m_data.m_channels[m_slot];
    const uint32_t chosen = m_form.SelData(kNetwork);
    if (chosen == DigiField::RelayNetwork(const_cast<CHANNEL_INFO&>(c)))
        return; // the network the channel has: nothing to refuse or store
    // The check takes a channel number counted from 1, hence the slot plus one. It must run while
    // the image still holds the old network; on refusal the list goes back to that network and
    // nothing is saved.
    if (IsLastOfNetwork(m_data, m_slot + 1)) {
        m_form.SelectByData(kNetwork, DigiField::RelayNetwork(const_cast<CHANNEL_INFO&>(c)));
        theUi.ShowMessage(TEXT_LAST_OF_NETWORK);
        return;
    }
    SaveChannel();
}

void CTrunkChanEditDlg::OnContactChanged()
{
    // The new contact must be in the image before the emergency repair runs on it. The repair also
    // needs the contact held before, so m_previousContact moves on only afterwards.
    SaveChannel();
    const unsigned now = m_form.SelData(kContact);
    RepairEmergencyAfterContactChange(m_data, uint16_t(m_slot + 1), now, m_previousContact);
    m_previousContact = now;
}

void CTrunkChanEditDlg::timeOutRule()
{
    const bool off = m_form.Text(kTimeOut) == text(TEXT_TIME_OUT_OFF);
    // The bare numbers are the spin buttons paired with the three edits; both halves have to be
    // switched together.
    for (const int id : {kPreAlert, 1399, kReKey, 1401, kReset, 1403})
        m_form.Enable(id, !off);
}

void CTrunkChanEditDlg::onChanged(int id)
{
    if (m_loading)
        return;
    const ModelState& m = m_data.Model();
    switch (id) {
    case kOk:
        OnOk();
        break;
    case kRxFreq:
    case kTxFreq: {
        // A frequency shown as stored stays as stored; one the user changed comes into the band,
        // at the 10 Hz it is stored in, and what moved is said.
        const CHANNEL_INFO& c = m_data.m_channels[m_slot];
        const QString stored = freqText(id == kRxFreq ? c.RxFreq : c.TxFreq);
        if (m_form.Text(id) == stored)
            break;
        const TakenValue taken =
            ChannelFreqTyped(m_form.Text(id), stored, m.minRxFreq, m.maxRxFreq, theUi.DecimalSep());
        // If the check gives no replacement text, the stored frequency is shown again. Only the
        // form changes here; the image follows at the next SaveChannel.
        m_form.SetText(id, taken.text.value_or(stored));
        if (!taken.note.isEmpty())
            theUi.ShowMessage(taken.note);
        break;
    }
    case kTimeOut:
        timeOutRule();
        break;
    case kNetwork:
        OnNetworkChanged();
        break;
    case kContact:
        OnContactChanged();
        break;
    case kName:
        checkName();
        break;
    // The remaining controls need no action of their own: SaveChannel reads them from the form.
    default:
        break;
    }
}
