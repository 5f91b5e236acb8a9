/*
 * Makes the callback that runs before a table is reset: it turns the table's name into the member
 * of the image that holds it and closes the pages showing that member.
 */
#include "gui/pages/pdt/pdtdialresets.h"

#include "core/model/machinedata.h"
#include "gui/pages/pageclose.h"

using PdtDialMode::Table;

PdtDialMode::BeforeReset ClosingPagesShowing(CMachineData& image, const CPageView* except)
{
    // The image is held by reference, so it must outlive the returned callback. A new Table value
    // needs its own case.
    return [&image, except](Table table) {
        switch (table) {
        case Table::PdtContacts:
            return CloseOpenPagesShowing(image.m_pdtContacts, except);
        case Table::PdtGroupLists:
            return CloseOpenPagesShowing(image.m_pdtGroupLists, except);
        case Table::MonitorLists:
            return CloseOpenPagesShowing(image.m_pdtMonitorGroupLists, except);
        case Table::GroupListSel:
            return CloseOpenPagesShowing(image.m_pdtGroupListSel, except);
        case Table::DialMode:
            return CloseOpenPagesShowing(image.m_pdtDialMode, except);
        case Table::DmrContacts:
            return CloseOpenPagesShowing(image.m_digitalContacts, except);
        case Table::RxGroupLists:
            return CloseOpenPagesShowing(image.m_rxGroupLists, except);
        }
    };
}
