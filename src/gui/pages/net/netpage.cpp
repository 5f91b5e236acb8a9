/*
 * Appends the shared buttons to what a page's Rows() gives; Table() is final, so derived pages
 * supply their rows there.
 */
#include "gui/pages/net/netpage.h"

CNetPage::CNetPage(const PageContext& context)
    : CRecordFormPage<CMachineTables>(context, [](CMachineData& m) -> CMachineTables& { return m; })
{
}

std::vector<PageControl<CMachineTables>> CNetPage::Table() const
{
    std::vector<PageControl<CMachineTables>> rows = Rows();
    rows.push_back(HelpButton<CMachineTables>(IDC_HELP));
    rows.push_back(CloseButton<CMachineTables>(IDC_CLOSE));
    return rows;
}
