#pragma once
// The dual-network channel list: each row pairs a relay channel of network 0 with one of network
// 1 under a name of its own, with one option. A reference that names no relay channel of its
// network shows as none and stays as stored until the user chooses another.

#include "gui/pages/channels/chanlistbase.h"

class CDualChanInfoFrm : public CChanListBase {
    Q_OBJECT
public:
    explicit CDualChanInfoFrm(const PageContext& context);

protected:
    std::optional<int> RunEditDialog(int slot, int row) override;
};
