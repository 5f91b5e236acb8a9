#include "gui/pages/channels/dualchaninfofrm.h"

#include "core/app/ufapp.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"
#include "core/digital/relaychannelrules.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/channels/dualchaneditdlg.h"

namespace F = DigiField;

namespace {
const NetworkPairChannelRules kPairRules;
} // namespace

CDualChanInfoFrm::CDualChanInfoFrm(const PageContext& context) : CDigiChanListBase(context, kPairRules)
{
    CMachineData* image = &context.image;
    const auto relay = [this, image](int header, int network) {
        GridColumn c;
        c.header = header;
        c.widthTwips = 1750;
        c.editor = GridEditor::Choice;
        c.text = [this, image, network](int s) {
            CHANNEL_INFO& ch = image->m_channels[s];
            const int slot = RelaySlotOf(
                *image, network == 0 ? F::RelayChannelNet0(ch) : F::RelayChannelNet1(ch), network);
            return slot < 0 ? T(TEXT_LIST_NONE) : ChannelNameText(image->m_channels[slot].Name);
        };
        c.choices = [image, network] {
            std::vector<GridChoice> out;
            for (const CHANNEL_INFO& r : image->m_channels)
                if (ChannelListOf(r) == RELAY_CHANNEL_LIST && r.DualOpt1 == network)
                    out.push_back({ChannelNameText(r.Name), r.ChannelNumber});
            return out;
        };
        c.choiceValue = [image, network](int s) {
            CHANNEL_INFO& ch = image->m_channels[s];
            return int(network == 0 ? F::RelayChannelNet0(ch) : F::RelayChannelNet1(ch));
        };
        c.commitChoice = [image, network](int s, int number) {
            CHANNEL_INFO& ch = image->m_channels[s];
            (network == 0 ? F::RelayChannelNet0(ch) : F::RelayChannelNet1(ch)) = uint16_t(number);
        };
        return c;
    };
    GridColumn flag;
    flag.header = 4937;
    flag.widthTwips = 1750;
    flag.editor = GridEditor::Choice;
    flag.text = [this, image](int s) {
        return T(F::DualFlag(image->m_channels[s]) ? TEXT_YES_FLAG : TEXT_NO_FLAG);
    };
    flag.choices = [this] { return std::vector<GridChoice>{{T(TEXT_YES_FLAG), 1}, {T(TEXT_NO_FLAG), 0}}; };
    flag.choiceValue = [image](int s) { return F::DualFlag(image->m_channels[s]) ? 1 : 0; };
    flag.commitChoice = [image](int s, int v) { F::DualFlag(image->m_channels[s]) = v != 0; };
    GridColumn hidden;
    hidden.text = [](int) { return QString(); };
    const GridColumn name = NameColumn();
    const GridColumn edit = EditColumn();
    std::vector<GridColumn> columns{relay(4935, 0), relay(4936, 1), flag};
    for (int i = 4; i <= 10; ++i)
        columns.push_back(hidden);
    columns.push_back(name);
    columns.push_back(edit);
    SetColumns(std::move(columns));
}

void CDualChanInfoFrm::OnInitialUpdate()
{
    CDigiChanListBase::OnInitialUpdate();
}

bool CDualChanInfoFrm::RunEditDialog(int slot, int row)
{
    (void)slot;
    CDualChanEditDlg dlg(Data(), RowNumbers(), row, this);
    dlg.exec();
    return false;
}
