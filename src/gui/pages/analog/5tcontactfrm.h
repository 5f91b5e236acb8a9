#pragma once
// The 5-tone contacts: one grid row per contact with its name and call code; the telegram the
// contact calls with is kept in a hidden column. No other table names a contact, so a delete
// repairs nothing else. The telegram page re-points the contacts' telegrams and reloads the grid.

#include "gui/pages/gridpage.h"

class CMachineData;

class C5TContactFrm : public CGridPage {
    Q_OBJECT
public:
    explicit C5TContactFrm(const PageContext& context);
    // OK closes the page; its dialog hides Cancel.
    bool HasCancel() const override { return false; }

protected:
    bool MayDelete(int slot) override;
    bool HasFilterRow() const override { return false; }

private:
    CMachineData& m_data;
};
