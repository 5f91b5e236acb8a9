/*
 * Runs a page of three zone and channel pairs beside a few plain fields. The plain fields pass
 * through bindings, while the pairs are filled, selected and saved by hand, because the channels
 * on offer depend on the zone chosen. RulesAfterLoad prepares the pairs after the fields are
 * loaded, and SavePairs writes back those that were edited.
 */
#include "core/general/genchanform.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/pagekit/fieldbinding.h"

namespace {

constexpr uint32_t kNoZone = 255;
constexpr uint32_t kNoChannel = 0xFFFF;
constexpr int kNoneText = 90025;

// Built from the table on first use and then shared by loading and saving, so both handle the same
// fields.
const std::vector<FieldBinding<GEN_CHAN_INFO>>& optionBindings()
{
    static const std::vector<FieldBinding<GEN_CHAN_INFO>> b =
        PageBindings<GEN_CHAN_INFO>(CGenChanForm::Table());
    return b;
}

} // namespace

CGenChanForm::CGenChanForm(CFormModel& form, CMachineTables& image, std::function<void(int)> message)
    : m_form(form), m_image(image), m_message(std::move(message))
{
}

std::vector<PageControl<GEN_CHAN_INFO>> CGenChanForm::Table()
{
    using namespace GenChanIds;
    using C = GEN_CHAN_INFO;
    // The order of the mode texts matters: OnModeChange reads list places 0 to 3 as neither,
    // first, second or both pairs. The zone and channel lists are given no field here; SavePairs
    // stores them.
    return {
        ::Group<C>(GenChanIds::Group, 802),
        List(Mode, 838, &C::ChanOpt, {.label = 1065}, {kNoneText, 913, 914, 915}),
        OwnList<C>(Zone[0], 841, {.label = 1068}),
        OwnList<C>(Channel[0], 842, {.label = 1028}),
        OwnList<C>(Zone[1], 844, {.label = 1070}),
        OwnList<C>(Channel[1], 845, {.label = 1071}),
        OwnList<C>(Zone[2], 847, {.label = 1038}),
        OwnList<C>(Channel[2], 848, {.label = 1040}),
        Check(Option, 837, &C::ChanFlag),
        // Hidden: any stored byte goes back as it came.
        Number(OptionValue, 839, &C::ChanByte, {.label = 1066, .spin = OptionSpin, .maxLength = 3}, 0, 255),
        CloseButton<C>(Close),
        HelpButton<C>(Help),
    };
}

void CGenChanForm::SetControlTexts()
{
    using namespace GenChanIds;
    const CFormModel::LoadScope loading(m_form);
    FillPageLists<GEN_CHAN_INFO>(m_form, Table());
    // The help button stays hidden, as do the option box and its value.
    for (int id : {Help, Option, OptionValue, OptionSpin, 1066})
        m_form.Show(id, false);
    m_form.Enable(Help, false);
}

void CGenChanForm::fillZoneLists()
{
    std::vector<FormEntry> zones{{theUf.LoadLangString(kNoneText), kNoZone}};
    // An entry carries the zone's number, not its place in the list: if only the zones at index 0
    // and 2 are in use, their data are 1 and 3.
    for (int i = 0; i < MAX_ZONES; ++i)
        if (m_image.m_zones[i].isUsed())
            zones.push_back({RecordNameText(m_image.m_zones[i].Name, RECORD_NAME_UNITS), uint32_t(i + 1)});
    for (int id : GenChanIds::Zone)
        m_form.SetEntries(id, zones);
}

void CGenChanForm::fillChannelList(int pair)
{
    const int list = GenChanIds::Channel[pair];
    // The none entry comes first, so place 0 means no channel and real channels start at place 1.
    // The change handlers rely on this.
    std::vector<FormEntry> channels{{theUf.LoadLangString(kNoneText), kNoChannel}};
    const uint32_t zone = m_form.SelData(GenChanIds::Zone[pair]);
    if (zone >= 1 && zone <= MAX_ZONES && m_image.m_zones[zone - 1].isUsed()) {
        const ZONE_INFO& z = m_image.m_zones[zone - 1];
        for (int k = 0; k < z.channelCount(); ++k) {
            const uint16_t v = z.Channels[k];
            // Group members and members whose channel is gone are no channel to choose.
            if (v < 1 || v > MAX_CHANNELS || !m_image.m_channels[v - 1].isUsed())
                continue;
            channels.push_back({RecordNameText(m_image.m_channels[v - 1].Name, RECORD_NAME_UNITS), v});
        }
    }
    m_form.SetEntries(list, std::move(channels));
}

void CGenChanForm::selectStoredPairs()
{
    for (int pair = 0; pair < 3; ++pair) {
        const GEN_CHAN_SELECTION& s = chan().Selections[pair];
        // The zone has to be selected before the channel list is filled, since fillChannelList
        // reads the zone from the form.
        m_form.SelectByData(GenChanIds::Zone[pair], s.Zone);
        fillChannelList(pair);
        m_form.SelectByData(GenChanIds::Channel[pair], s.Channel);
        if (pair < 2)
            m_lastAccepted[pair] = s.Channel;
    }
}

void CGenChanForm::LoadFromImage()
{
    LoadFields<GEN_CHAN_INFO>(m_form, chan(), optionBindings());
    RulesAfterLoad();
}

void CGenChanForm::RulesAfterLoad()
{
    const CFormModel::LoadScope loading(m_form);
    OnOptionClick();
    // OnModeChange sets the first two pairs to none, so it must run before the stored pairs are
    // selected.
    OnModeChange();
    fillZoneLists();
    selectStoredPairs();
    for (int pair = 0; pair < 3; ++pair) {
        // The selections above came from the image, not the user. Clearing the marks lets
        // SavePairs skip untouched pairs, so a stored channel that the list cannot show is kept.
        m_form.ClearEdit(GenChanIds::Zone[pair]);
        m_form.ClearEdit(GenChanIds::Channel[pair]);
    }
}

void CGenChanForm::SaveToImage()
{
    SaveFields<GEN_CHAN_INFO>(m_form, chan(), optionBindings());
    SavePairs();
}

void CGenChanForm::SavePairs()
{
    for (int pair = 0; pair < 3; ++pair) {
        // An edit of either list writes both halves, as a channel is chosen within its zone.
        if (!m_form.IsEdited(GenChanIds::Zone[pair]) && !m_form.IsEdited(GenChanIds::Channel[pair]))
            continue;
        GEN_CHAN_SELECTION& s = chan().Selections[pair];
        s.Zone = static_cast<uint8_t>(m_form.SelData(GenChanIds::Zone[pair]));
        s.Channel = static_cast<uint16_t>(m_form.SelData(GenChanIds::Channel[pair]));
        // A zone without a channel is not kept: zone 3 with none chosen is stored as 255 and
        // 0xFFFF.
        if (s.Channel == kNoChannel)
            s.Zone = static_cast<uint8_t>(kNoZone);
    }
}

void CGenChanForm::OnModeChange()
{
    using namespace GenChanIds;
    const int mode = m_form.CurSel(Mode);
    if (mode < 0)
        return;
    const bool first = mode == 1 || mode == 3;
    const bool second = mode == 2 || mode == 3;
    for (int id : {Zone[0], Channel[0]})
        m_form.Enable(id, first);
    for (int id : {Zone[1], Channel[1]})
        m_form.Enable(id, second);
    // Both pairs start again at none on a mode change, including one that stays enabled. The third
    // pair does not depend on the mode.
    for (int id : {Zone[0], Channel[0], Zone[1], Channel[1]})
        m_form.SetCurSel(id, 0);
}

void CGenChanForm::OnZoneChange(int pair)
{
    // The list must be refilled first, so that the selection below applies to the new zone's
    // channels.
    fillChannelList(pair);
    // The third pair takes the zone's first channel at once; the others start at none.
    m_form.SetCurSel(GenChanIds::Channel[pair],
                     pair == 2 && m_form.CurSel(GenChanIds::Zone[pair]) > 0 ? 1 : 0);
}

// Keeps the first two pairs from showing the same channel name. The third pair takes no part in
// that check; choosing none there clears its zone too.
void CGenChanForm::OnChannelChange(int pair)
{
    using namespace GenChanIds;
    if (pair == 2) {
        if (m_form.CurSel(Channel[2]) == 0)
            m_form.SetCurSel(Zone[2], 0);
        return;
    }
    if (m_form.CurSel(Zone[pair]) <= 0 || m_form.CurSel(Channel[pair]) <= 0)
        return;
    const auto shown = [this](int id) {
        const FormControl* c = m_form.Find(id);
        return c && c->current >= 0 ? c->entries[size_t(c->current)].text : QString();
    };
    const QString mine = shown(Channel[pair]);
    // The comparison is by shown name, so two different channels with the same name also count as
    // a clash.
    if (mine == shown(Channel[1 - pair]) && mine != theUf.LoadLangString(kNoneText)) {
        if (m_message)
            m_message(80021);
        // The last accepted channel may belong to a zone chosen earlier and be missing from this
        // list; the choice then falls back to none.
        const int back = m_form.FindData(Channel[pair], m_lastAccepted[pair]);
        m_form.SetCurSel(Channel[pair], back < 0 ? 0 : back);
    }
    // Read after a possible step back, so it records what the list now shows.
    m_lastAccepted[pair] = static_cast<uint16_t>(m_form.SelData(Channel[pair]));
}

void CGenChanForm::OnOptionClick()
{
    const bool on = m_form.IsChecked(GenChanIds::Option);
    m_form.Enable(GenChanIds::OptionValue, on);
    m_form.Enable(GenChanIds::OptionSpin, on);
}
