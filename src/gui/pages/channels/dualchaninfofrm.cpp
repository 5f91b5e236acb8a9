/*
 * Sets up the grid of dual-network channels and opens their edit dialog. Two relay columns come
 * from one factory lambda, with the network number choosing the stored field and the relay
 * channels on offer. The callbacks work directly on the machine data. Cells show relay names,
 * while the channels store relay channel numbers, and RelaySlotOf turns such a number back into a
 * slot.
 */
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
#include "gui/pages/gridcolumns.h"

namespace F = DigiField;

namespace {
const NetworkPairChannelRules kPairRules;
} // namespace

CDualChanInfoFrm::CDualChanInfoFrm(const PageContext& context) : CChanListBase(context, kPairRules)
{
    // The callbacks run after the constructor has returned, so they capture the image's address
    // and not the context parameter.
    CMachineData* image = &context.image;
    const auto relay = [this, image](int header, int network) {
        GridColumn c;
        c.header = header;
        c.widthTwips = 1750;
        c.editor = GridEditor::Choice;
        c.text = [this, image, network](int s) {
            CHANNEL_INFO& ch = image->m_channels[s];
            // A negative slot means that the stored number has no relay channel on this network;
            // the cell then shows the none text and the stored number is not changed.
            const int slot = RelaySlotOf(
                *image, network == 0 ? F::RelayChannelNet0(ch) : F::RelayChannelNet1(ch), network);
            return slot < 0 ? T(TEXT_LIST_NONE) : ChannelNameText(image->m_channels[slot].Name);
        };
        // The list is gathered on each call, so it follows added and renamed relay channels. It
        // keeps table order, unlike the dialog's sorted lists.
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
        // The value stored is the chosen entry's channel number, not its slot.
        c.commitChoice = [image, network](int s, int number) {
            CHANNEL_INFO& ch = image->m_channels[s];
            (network == 0 ? F::RelayChannelNet0(ch) : F::RelayChannelNet1(ch)) = uint16_t(number);
        };
        return c;
    };
    GridColumn hidden;
    hidden.text = [](int) { return QString(); };
    const GridColumn name = NameColumn();
    const GridColumn edit = EditColumn();
    std::vector<GridColumn> columns{relay(4935, 0), relay(4936, 1),
                                    GridCol::Check({4937, 1750}, GridCol::SlotsOf(image->m_channels),
                                                   BindCheck(0, &CHANNEL_INFO::PairFlag),
                                                   {{TEXT_YES_FLAG, 1}, {TEXT_NO_FLAG, 0}})};
    // Seven blank columns hold the positions 4 to 10. The name then lands in column 11 and the
    // edit column in 12, the value of kEditColumn in CDigiChanListBase.
    for (int i = 4; i <= 10; ++i)
        columns.push_back(hidden);
    columns.push_back(name);
    columns.push_back(edit);
    SetColumns(std::move(columns));
}

std::optional<int> CDualChanInfoFrm::RunEditDialog(int /*slot*/, int row)
{
    // The user may step to another row in the dialog, so the slot is taken from the dialog when it
    // closes.
    CDualChanEditDlg dlg(Data(), RowNumbers(), row, this);
    dlg.exec();
    return dlg.Slot();
}
