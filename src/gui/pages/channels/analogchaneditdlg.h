#pragma once
// The analog channel dialog: every setting of one analog channel, stepping through the rows of
// the analog list page without closing.

#include "gui/pages/channels/analogeditbase.h"

class CAnaChanEditDlg : public CAnaChanEditBase {
    Q_OBJECT
public:
    CAnaChanEditDlg(CMachineData& data, CGridPage* page, AnalogChannelCursor& current,
                    QWidget* parent = nullptr);

protected:
    std::vector<FormItem> OwnControls() const override { return {}; }
};
