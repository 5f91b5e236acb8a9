/*
 * Edits one dual-network channel in a dialog that can step through the rows of its list. The
 * constructor builds the controls and ties them to the form model before it shows the first row.
 * loadChannel copies a channel into the form and SaveChannel writes the form back to the slot in
 * m_slot. The relay lists carry channel numbers as entry data, and those numbers are what the
 * channel stores.
 */
#include "gui/pages/channels/dualchaneditdlg.h"

#include "core/app/ufapp.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanrules.h"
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

CDualChanEditDlg::CDualChanEditDlg(CMachineData& data, std::vector<int> rowNumbers, int row, QWidget* parent)
    : CRowStepChanDlg(data, std::move(rowNumbers), NETWORK_PAIR_LIST, parent)
{
    setWindowTitle(theUf.LoadLangString(4934));
    auto* grid = new QGridLayout(this);
    CDigiChanDlgLayout l(this, grid, 1);
    l.Edit(1439, 4883, kRowEdit, 4);
    l.Edit(1391, 4800, kName, 16);
    l.List(3893, 4935, kNet0);
    l.List(3894, 4936, kNet1);
    l.Check(kFlag, 4937);
    addOkAndArrows(l, grid, 2);
    fillCombos();
    attachMirror();
    // Only OK and the name need a reaction here; the relay lists and the flag are read from the
    // form when the channel is saved.
    connect(m_mirror, &CFormMirror::Changed, this, [this](int id) {
        if (id == kOk)
            OnOk();
        else if (id == kName)
            checkName();
    });
    // Comes last because loading a channel needs the controls and lists to exist.
    ShowRow(row);
}

CDualChanEditDlg::~CDualChanEditDlg() = default;

void CDualChanEditDlg::fillCombos()
{
    // Each list holds the relay channels of its network, sorted by name.
    std::vector<FormEntry> net[2];
    // The test for DualOpt1 <= 1 also keeps the index inside the two-element array.
    for (const CHANNEL_INFO& ch : m_data.m_channels)
        if (ChannelListOf(ch) == RELAY_CHANNEL_LIST && ch.DualOpt1 <= 1)
            net[ch.DualOpt1].push_back({ChannelNameText(ch.Name), ch.ChannelNumber});
    for (auto& entries : net)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const FormEntry& a, const FormEntry& b) { return a.text < b.text; });
    m_form.SetEntries(kNet0, net[0]);
    m_form.SetEntries(kNet1, net[1]);
}

void CDualChanEditDlg::selectRelay(int id, uint16_t stored)
{
    m_form.SelectByData(id, stored);
    // A reference that names no relay channel of the list's network shows as none and is stored
    // back unchanged until the user chooses a channel.
    if (m_form.FindData(id, stored) < 0) {
        // For a stored 7 without a matching relay channel, the new first entry carries data 7.
        // SaveChannel then reads 7 back from the selection.
        std::vector<FormEntry> entries =
            m_form.Find(id) ? m_form.Find(id)->entries : std::vector<FormEntry>{};
        entries.insert(entries.begin(), {theUf.LoadLangString(TEXT_LIST_NONE), stored});
        m_form.SetEntries(id, entries);
        m_form.SetCurSel(id, 0);
    }
}

void CDualChanEditDlg::loadChannel(int slot)
{
    // SaveChannel writes to this slot, so it must change together with the form contents.
    m_slot = slot;
    CHANNEL_INFO& c = m_data.m_channels[slot];
    m_form.SetText(kName, ChannelNameText(c.Name));
    m_form.SetChecked(kFlag, F::DualFlag(c) != 0);
    // Refilled on each load: this picks up renamed relay channels and drops a none entry that
    // selectRelay added for the previous channel.
    fillCombos();
    const uint16_t net0 = F::RelayChannelNet0(c);
    const uint16_t net1 = F::RelayChannelNet1(c);
    selectRelay(kNet0, net0);
    selectRelay(kNet1, net1);
}

void CDualChanEditDlg::SaveChannel()
{
    CHANNEL_INFO& c = m_data.m_channels[m_slot];
    // An unchanged name is not written, which leaves its stored bytes untouched.
    if (m_form.Text(kName) != ChannelNameText(c.Name))
        setName(c.Name, m_form.Text(kName));
    F::DualFlag(c) = m_form.IsChecked(kFlag) ? 1 : 0;
    // An empty list selects nothing: all bits set, 0xFFFF.
    F::RelayChannelNet0(c) = uint16_t(m_form.SelData(kNet0));
    F::RelayChannelNet1(c) = uint16_t(m_form.SelData(kNet1));
}
