/*
 * Gives a grid page its sheet and row-move buttons. A move commits the open editor, turns both
 * rows into slots, swaps the two records, reloads the grid and shows the row again.
 */
#include "gui/pages/pdt/pdtchannelgridpage.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"

#include <QPushButton>

CPdtChannelGridPage::CPdtChannelGridPage(const PageContext& context, SheetKind sheet, bool movesRows)
    : CGridPage(context.registration)
{
    if (movesRows) {
        connect(AddPageButton(kMoveUp, 4602), &QPushButton::clicked, this, [this] { OnMove(-1); });
        connect(AddPageButton(kMoveDown, 4603), &QPushButton::clicked, this, [this] { OnMove(1); });
    }
    CMachineData& image = context.image;
    connect(AddPageButton(kExport, tablesheetui::TEXT_EXPORT_SHEET), &QPushButton::clicked, this,
            [this, sheet, &image] { tablesheetui::ExportCommand(this, sheet, image); });
    connect(AddPageButton(kImport, tablesheetui::TEXT_IMPORT_SHEET), &QPushButton::clicked, this,
            [this, sheet, &image] {
                if (tablesheetui::ImportCommand(this, sheet, image))
                    AfterImport();
            });
}

QString CPdtChannelGridPage::FullMessage() const
{
    return theUf.LoadLangString(FullText()).arg(SlotCount());
}

void CPdtChannelGridPage::OnMove(int delta)
{
    // An entry still being edited belongs to the row as it stands, so a refused commit stops the
    // move.
    if (!CommitEditor())
        return;
    const int row = Grid()->GetRow();
    const int a = SlotOfRow(row);
    const int b = SlotOfRow(row + delta);
    // If either row has no slot, nothing is swapped.
    if (a < 0 || b < 0)
        return;
    SwapRecords(a, b);
    ReloadGrid();
    // The moved record now lies in slot b, one row up or down.
    ShowMovedRow(row + delta, b);
}
