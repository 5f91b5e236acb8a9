#pragma once
// The MPT1327 status messages: one grid row per message in use, in slot order: text and code.

#include "core/mpt/mptstatusmsgs.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMptStatusMsgFrm : public CGridPage {
    Q_OBJECT
public:
    explicit CMptStatusMsgFrm(const PageContext& context);

protected:
    // A new message in the first free slot, its row where the slot puts it.
    int CreateRecord() override;
    int FullText() const override { return MptStatus::kFullText; }
    bool HasFilterRow() const override { return false; }
    void OnRowsReloaded() override;

private:
    CMptStatusMsgs m_rules;
};
