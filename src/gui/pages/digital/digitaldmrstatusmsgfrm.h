#pragma once
// The DMR status messages, one grid row per message: its text and its status code. Keys and
// shortcuts send a message by its number and two miscellaneous settings name one; deleting a
// message frees or moves them.

#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMachineData;

class CDigitalDmrStatusMsgFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kStatusGridId = 1899;
    explicit CDigitalDmrStatusMsgFrm(const PageContext& context);

protected:
    void OnRecordDeleted(int recordNumber) override;

private:
    int LastRowSlot() const;

    CMachineData& m_data;
};
