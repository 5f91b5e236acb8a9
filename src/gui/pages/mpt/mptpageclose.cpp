/*
 * Hands the whole working copy, not one block, to CloseOpenPagesShowing.
 */
#include "gui/pages/mpt/mptpageclose.h"

#include "core/model/machinedata.h"
#include "gui/pages/pageclose.h"

void CloseMptPages(CMachineData& image, const CPageView* except)
{
    CloseOpenPagesShowing(image.m_mptWork, except);
}
