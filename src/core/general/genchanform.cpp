#include "core/general/genchanform.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/pagekit/fieldbinding.h"

#include <array>

namespace {

constexpr uint32_t kNoZone = 255;
constexpr uint32_t kNoChannel = 0xFFFF;
constexpr int kNoneText = 90025;

const std::array<FieldBinding<GEN_CHAN_INFO>, 3>& optionBindings()
{
    static const std::array<FieldBinding<GEN_CHAN_INFO>, 3> b = {
        BindCheck(GenChanIds::Option, &GEN_CHAN_INFO::ChanFlag),
        BindField(GenChanIds::Mode, FieldKind::ListIndex, &GEN_CHAN_INFO::ChanOpt),
        // Hidden: any stored byte goes back as it came.
        BindNumber(GenChanIds::OptionValue, &GEN_CHAN_INFO::ChanByte, 0, 255),
    };
    return b;
}

} // namespace

CGenChanForm::CGenChanForm(CFormModel& form, CMachineTables& image, std::function<void(int)> message)
    : m_form(form), m_image(image), m_message(std::move(message))
{
}

void CGenChanForm::SetControlTexts()
{
    using namespace GenChanIds;
    const std::pair<int, int> captions[] = {
        {Close, 90008}, {Help, 90040}, {Group, 802}, {Option, 837}, {1065, 838}, {1066, 839},
        {1068, 841},    {1028, 842},   {1070, 844},  {1071, 845},   {1038, 847}, {1040, 848},
    };
    for (const auto& [id, text] : captions)
        m_form.SetText(id, theUf.LoadLangString(text));
    m_form.SetEntryTexts(Mode, {theUf.LoadLangString(kNoneText), theUf.LoadLangString(913),
                                theUf.LoadLangString(914), theUf.LoadLangString(915)});
    // The help button stays hidden, as do the option box and its value.
    for (int id : {Help, Option, OptionValue, OptionSpin, 1066}) {
        m_form.Show(id, false);
    }
    m_form.Enable(Help, false);
    fillZoneLists();
}

void CGenChanForm::fillZoneLists()
{
    std::vector<FormEntry> zones{{theUf.LoadLangString(kNoneText), kNoZone}};
    for (int i = 0; i < MAX_ZONES; ++i)
        if (m_image.m_zones[i].isUsed())
            zones.push_back({RecordNameText(m_image.m_zones[i].Name, RECORD_NAME_UNITS), uint32_t(i + 1)});
    for (int id : GenChanIds::Zone)
        m_form.SetEntries(id, zones);
}

void CGenChanForm::fillChannelList(int pair)
{
    const int list = GenChanIds::Channel[pair];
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
        m_form.SelectByData(GenChanIds::Zone[pair], s.Zone);
        fillChannelList(pair);
        m_form.SelectByData(GenChanIds::Channel[pair], s.Channel);
        if (pair < 2)
            m_lastAccepted[pair] = s.Channel;
        m_loaded[pair] = s;
        m_shownZone[pair] = m_form.SelData(GenChanIds::Zone[pair]);
        m_shownChannel[pair] = m_form.SelData(GenChanIds::Channel[pair]);
    }
}

void CGenChanForm::LoadFromImage()
{
    LoadFields<GEN_CHAN_INFO>(m_form, chan(), optionBindings());
    OnOptionClick();
    OnModeChange();
    selectStoredPairs();
}

void CGenChanForm::FillZoneChannelCombos()
{
    fillZoneLists();
    selectStoredPairs();
}

void CGenChanForm::SaveToImage()
{
    SaveFields<GEN_CHAN_INFO>(m_form, chan(), optionBindings());
    for (int pair = 0; pair < 3; ++pair) {
        const uint32_t zone = m_form.SelData(GenChanIds::Zone[pair]);
        const uint32_t channel = m_form.SelData(GenChanIds::Channel[pair]);
        GEN_CHAN_SELECTION& s = chan().Selections[pair];
        if (zone == m_shownZone[pair] && channel == m_shownChannel[pair]) {
            s = m_loaded[pair];
            continue;
        }
        s.Zone = static_cast<uint8_t>(zone);
        s.Channel = static_cast<uint16_t>(channel);
        if (s.Channel == kNoChannel)
            s.Zone = static_cast<uint8_t>(kNoZone);
        // What is stored now is what the lists show.
        m_loaded[pair] = s;
        m_shownZone[pair] = zone;
        m_shownChannel[pair] = channel;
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
    for (int id : {Zone[0], Channel[0], Zone[1], Channel[1]})
        m_form.SetCurSel(id, 0);
}

void CGenChanForm::OnZoneChange(int pair)
{
    fillChannelList(pair);
    // The third pair takes the zone's first channel at once; the others start at none.
    m_form.SetCurSel(GenChanIds::Channel[pair],
                     pair == 2 && m_form.CurSel(GenChanIds::Zone[pair]) > 0 ? 1 : 0);
}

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
    if (mine == shown(Channel[1 - pair]) && mine != theUf.LoadLangString(kNoneText)) {
        if (m_message)
            m_message(80021);
        const int back = m_form.FindData(Channel[pair], m_lastAccepted[pair]);
        m_form.SetCurSel(Channel[pair], back < 0 ? 0 : back);
    }
    m_lastAccepted[pair] = static_cast<uint16_t>(m_form.SelData(Channel[pair]));
}

void CGenChanForm::OnOptionClick()
{
    const bool on = m_form.IsChecked(GenChanIds::Option);
    m_form.Enable(GenChanIds::OptionValue, on);
    m_form.Enable(GenChanIds::OptionSpin, on);
}
