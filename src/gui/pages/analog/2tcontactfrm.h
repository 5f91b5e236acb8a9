#pragma once
// The 2-tone contacts: one grid row per contact with its name, two tones, the single-tone and
// option flags and the 2-tone system it belongs to. Call keys and shortcut slots call these
// contacts by number; a delete moves them to the first contact left.

#include "gui/pages/gridpage.h"

class CMachineData;

class C2TContactFrm : public CGridPage {
    Q_OBJECT
public:
    explicit C2TContactFrm(const PageContext& context);

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    void OnRecordDeleted(int recordNumber) override;
    void DeclareSnapshot(CPageSnapshot& snapshot) override;

private:
    QString SystemName(int slot) const;
    void InitRecordDefaults(int slot);

    CMachineData& m_data;
    QString m_noSystem;
};
