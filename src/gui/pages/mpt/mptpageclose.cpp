#include "gui/pages/mpt/mptpageclose.h"

#include "core/model/machinedata.h"
#include "gui/pages/pageclose.h"

void CloseMptPages(CMachineData& image, const CPageView* except)
{
    CloseOpenPagesShowing(image.m_mptWork, except);
}

void CloseMptPagesShowing(CMachineData& image, MptNumbering::Table table, const CPageView* except)
{
    using MptNumbering::Table;
    MPT_SYSTEM_INFO& w = image.m_mptWork;
    switch (table) {
    case Table::Contacts:
        CloseOpenPagesShowing(w.Contacts, except);
        break;
    case Table::GroupLists:
        CloseOpenPagesShowing(w.GroupLists, except);
        break;
    case Table::GroupListSel:
        CloseOpenPagesShowing(w.GroupListSel, except);
        break;
    case Table::HuntContact:
        CloseOpenPagesShowing(w.HuntA, except);
        break;
    case Table::Scheme1343:
        CloseOpenPagesShowing(w.Scheme1343, except);
        break;
    case Table::SchemeCps:
        CloseOpenPagesShowing(w.SchemeCps, except);
        break;
    }
}
