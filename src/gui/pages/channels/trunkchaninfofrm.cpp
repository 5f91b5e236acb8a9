/*
 * Describes the columns of the relay channel list and guards deletion and editing. The constructor
 * builds each column from small factories whose callbacks read and write the machine image by
 * slot, the digital ones through DigiGridRules. Headings of the two frequency columns are added
 * once the base class has set up the grid. Deleting is refused for the last channel of a network,
 * and the edit dialog reports back the slot it ended on.
 */
#include "gui/pages/channels/trunkchaninfofrm.h"

#include "core/analog/analoggrid.h"
#include "core/app/ufapp.h"
#include "core/channels/channelfreq.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"
#include "core/digital/relaychannelrules.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/channels/trunkchaneditdlg.h"

namespace {
// Static storage lets the rules outlive every page that is built on them.
const RelayChannelRules kRelayRules;
} // namespace

// The base class is constructed before m_grid, so Table() can already be used in its initializer.
CTrunkChanInfoFrm::CTrunkChanInfoFrm(const PageContext& context)
    : CChanListBase(context, kRelayRules), m_grid(std::make_unique<DigiGridRules>(Table()))
{
    DigiGridRules* rules = m_grid.get();
    CMachineData* image = &context.image;
    // Column 1 is the receive frequency and any other number the transmit one; the callbacks
    // capture the column number, so it must match the place in the list below.
    const auto frequency = [this, image](int col) {
        GridColumn c;
        c.widthTwips = 1100;
        c.editor = GridEditor::Number;
        c.maxLength = 10;
        c.text = [image, col](int s) {
            return FormatChannelFreq(col == 1 ? image->m_channels[s].RxFreq : image->m_channels[s].TxFreq);
        };
        c.take = FrequencyCellRule();
        c.commitText = [image, col](int s, const QString& text) {
            CHANNEL_INFO& ch = image->m_channels[s];
            (col == 1 ? ch.RxFreq : ch.TxFreq) = ChannelFreqOfText(text);
        };
        return c;
    };
    // Empty columns hold a place so that the ones after them keep their numbers.
    const auto hidden = [] {
        GridColumn c;
        c.text = [](int) { return QString(); };
        return c;
    };
    const auto list = [this, rules](int header, int width, int col) {
        GridColumn c;
        c.header = header;
        c.widthTwips = width;
        SetDigiText(c, rules, col);
        // Any column not named in this chain gets the colour code choices, so a new list column
        // needs a branch of its own.
        SetDigiChoices(c, rules, col, [rules, col] {
            return col == DigiCol::Power       ? rules->PowerChoices()
                   : col == DigiCol::Contact   ? rules->ContactChoices()
                   : col == DigiCol::GroupList ? rules->GroupListChoices()
                                               : rules->ColourCodeChoices();
        });
        return c;
    };
    const GridColumn name = NameColumn();
    const GridColumn edit = EditColumn();

    // Order fixes the column numbers, starting at 1: power is 3, contact 5, name 11 and edit 12.
    std::vector<GridColumn> columns{frequency(1),
                                    frequency(2),
                                    list(4906, 700, DigiCol::Power),
                                    hidden(),
                                    list(4885, 2150, DigiCol::Contact),
                                    list(4886, 1400, DigiCol::GroupList),
                                    list(4887, 750, DigiCol::ColorCode),
                                    hidden(),
                                    hidden(),
                                    hidden(),
                                    name,
                                    edit};
    SetColumns(std::move(columns));
}

CTrunkChanInfoFrm::~CTrunkChanInfoFrm() = default;

void CTrunkChanInfoFrm::OnInitialUpdate()
{
    CChanListBase::OnInitialUpdate();
    // The frequency columns have no header text number, so their headings are written straight
    // into row 0, after the base class has done its own set-up.
    Grid()->SetTextMatrix(0, 1, QStringLiteral("F1") + T(90043));
    Grid()->SetTextMatrix(0, 2, QStringLiteral("F2") + T(90043));
}

bool CTrunkChanInfoFrm::MayDelete(int slot)
{
    if (!IsLastOfNetwork(Data(), slot + 1))
        return true;
    theUi.ShowMessage(TEXT_LAST_OF_NETWORK);
    return false;
}

std::optional<int> CTrunkChanInfoFrm::RunEditDialog(int /*slot*/, int row)
{
    CTrunkChanEditDlg dlg(Data(), RowNumbers(), row, this);
    dlg.exec();
    // The user may have stepped to other rows in the dialog, so the slot shown last is returned
    // and not the one it was opened with.
    return dlg.Slot();
}
