#pragma once
// The MPT1327 flexible hunt channels: one grid row per entry, by entry number; the first channel
// of a row follows from the row before.

#include "core/mpt/mptflexhunt.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMptHuntFlexChFrm : public CGridPage {
    Q_OBJECT
public:
    explicit CMptHuntFlexChFrm(const PageContext& context);
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }

protected:
    int FullText() const override { return 6552; }
    int RowNumberWidthTwips() const override { return 800; }
    bool HasFilterRow() const override { return false; }
    // The full text names the table's size.
    QString FullMessage() const override;
    void DeleteRecord(int slot) override;
    void AfterRecordChange() override;

private:
    CMptFlexHunt m_rules;
};
