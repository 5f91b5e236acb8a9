#include "gui/pages/channels/analogchaneditdlg.h"

#include "gui/pages/formpage.h"

CAnaChanEditDlg::CAnaChanEditDlg(CMachineData& data, CGridPage* page, QWidget* parent)
    : CAnaChanEditBase(data, page, false, parent)
{
    SetUp();
}
