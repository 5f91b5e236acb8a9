#pragma once
// The encryption keys: the master switch, the largest key length and the key table in a grid.
// The rules are those of core/digital/encryptkeys.h; a key read from a radio shows masked and
// its cell opens empty, so only a whole new key replaces it.

#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMachineData;
class QCheckBox;
class QRadioButton;

class CEncryptFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kSwitchId = 1339;
    static constexpr int kLengthIds[5] = {3527, 3528, 3529, 3033, 3530};
    explicit CEncryptFrm(const PageContext& context);

    void OnEncryptEnable(bool on);
    void OnMaxLength(int index);

protected:
    int FullText() const override { return 1813; }
    bool HasFilterRow() const override { return false; }
    void OnInitialUpdate() override;
    void Reload() override;
    int CreateRecord() override;
    bool MayDelete(int slot) override;
    void DeleteRecord(int slot) override;

private:
    void loadOptions();
    void enableControls();

    CMachineData& m_data;
    bool m_showValues = false;
    QCheckBox* m_switch = nullptr;
    QRadioButton* m_lengths[5] = {};
};
