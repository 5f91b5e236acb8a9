/*
 * Builds the columns of the digital channel grid and opens the edit dialog for a row. The
 * constructor walks the column numbers from RxFreq to Edit and makes grid columns whose callbacks
 * ask one DigiGridRules object for texts, silver cells and choices. Typed frequencies go back
 * through the same object, which is built on the page's channel table. The dialog receives that
 * table too, so editing in place and editing in the dialog change the same channels.
 */
#include "gui/pages/channels/digichaninfofrm.h"

#include "core/app/ufapp.h"
#include "core/channels/channelfreq.h"
#include "core/channels/digitalchannelrules.h"
#include "core/config/globals.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"

#include "gui/pages/channels/digichaneditdlg.h"
#include <QPushButton>

namespace {
const DigitalChannelRules kDigitalRules;
} // namespace

CDigiChanInfoFrm::CDigiChanInfoFrm(const PageContext& context)
    : CChanListBase(context, kDigitalRules), m_grid(std::make_unique<DigiGridRules>(Table()))
{
    using namespace DigiCol;
    // The column callbacks keep this raw pointer; m_grid owns the object, so it must not be
    // replaced while the columns are in use.
    DigiGridRules* rules = m_grid.get();
    std::vector<GridColumn> columns;
    for (int col = RxFreq; col <= Edit; ++col) {
        if (col == Name || col == Edit) {
            columns.push_back(col == Name ? NameColumn() : EditColumn());
            continue;
        }
        GridColumn c;
        c.header = DigiColumnHeader(col, context.model.radioSubType);
        c.widthTwips = DigiColumnWidth(col);
        SetDigiText(c, rules, col);
        c.readOnly = [rules, col](int s) { return rules->CellSilver(s, col); };
        switch (col) {
        case RxFreq:
        case TxFreq:
            c.editor = GridEditor::Number;
            c.maxLength = 10;
            c.take = FrequencyCellRule();
            c.commitText = [this, rules, col](int s, const QString& text) {
                rules->CommitFrequency(s, col, ChannelFreqOfText(text));
                ReloadAfterCommit();
            };
            break;
        default:
            // The choice callback gets no slot, so it looks up the grid's current row; a row
            // without a channel offers an empty list.
            SetDigiChoices(c, rules, col, [rules, col, this] {
                const int slot = SlotOfRow(Grid()->GetRow());
                return slot >= 0 ? rules->Choices(slot, col) : std::vector<DigiChoice>{};
            });
            break;
        }
        columns.push_back(std::move(c));
    }
    SetColumns(std::move(columns));
    AddPrintAndSheetButtons(SheetKind::DigitalChannels);
}

CDigiChanInfoFrm::~CDigiChanInfoFrm() = default;

std::optional<int> CDigiChanInfoFrm::RunEditDialog(int /*slot*/, int row)
{
    // The dialog can step to other rows, so the result is read from it after it closes, not from
    // the slot argument.
    CDigiChanEditDlg dlg(Data(), Table(), RowNumbers(), row, this);
    dlg.exec();
    return dlg.Slot();
}
