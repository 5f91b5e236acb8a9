/*
 * The edit dialog for normal analog channels, built on the shared base.
 */
#include "gui/pages/channels/analogchaneditdlg.h"

#include "gui/pages/formpage.h"

CAnaChanEditDlg::CAnaChanEditDlg(CMachineData& data, CGridPage* page, AnalogChannelCursor& current,
                                 QWidget* parent)
    : CAnaChanEditBase(data, page, current, false, parent)
{
    // SetUp asks the virtual OwnControls, which the base constructor could not reach.
    SetUp();
}
