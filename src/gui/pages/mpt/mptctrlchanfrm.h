#pragma once
// The MPT1327 control channels, one fixed grid row per entry: channel number and kind. There is
// no Add or Delete: clearing the channel number empties an entry.

#include "core/mpt/mptctrlchannels.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMptCtrlChanFrm : public CGridPage {
    Q_OBJECT
public:
    explicit CMptCtrlChanFrm(const PageContext& context);
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }

protected:
    int RowNumberWidthTwips() const override { return 1000; }
    bool HasFilterRow() const override { return false; }
    bool HasAddDelete() const override { return false; }

private:
    CMptCtrlChannels m_rules;
};
