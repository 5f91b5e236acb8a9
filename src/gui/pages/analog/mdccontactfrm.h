#pragma once
// The MDC1200 contacts: one grid row per contact with its name, system, flags, call type and the
// ID or codes the call type uses. Add puts a new contact last, Insert at the current row; both
// write it at once, and the order list keeps the rows as shown.

#include "gui/pages/gridpage.h"

class CMachineData;

class CMdcContactFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kInsertId = 1006;
    explicit CMdcContactFrm(const PageContext& context);

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    int CreateRecord() override;
    int InsertRecord(int position) override;
    void DeclareSnapshot(CPageSnapshot& snapshot) override;

private:
    void InitRecordDefaults(int slot);

    CMachineData& m_data;
    int m_newPosition = 0; // display position of the record being created; 0: last
};
