#pragma once
// The five telemetry entries in a grid, each naming a contact and a channel by record (the item
// data of the cell's choice, never its name), and the common value below the grid.

#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMachineData;
class CSubEdit;
class CSubSpin;

class CTelemtryFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kValueId = 3647;
    static constexpr int kValueSpinId = 3648;
    static constexpr int kValueLabelId = 3646;
    explicit CTelemtryFrm(const PageContext& context);
    CSubEdit* ValueEdit() const { return m_value; }

protected:
    bool HasFilterRow() const override { return false; }
    int RowNumberWidthTwips() const override { return 500; }
    void OnInitialUpdate() override;
    void WriteBack() override;
    bool TakeEditsInMemory() override;
    void Reload() override;

private:
    void loadValue();
    // The value, as the field holds it, into the image; false where it holds nothing to store.
    bool takeValue();

    CMachineData& m_data;
    CSubEdit* m_value = nullptr;
    CSubSpin* m_spin = nullptr;
    bool m_valueEdited = false;
};
