#pragma once
// The analog call overview: a read-only grid of the MDC1200, 2-tone and DTMF contacts the
// signalling set lists. It reloads when a contact page changed those tables.

#include "gui/pages/gridpage.h"

class CMachineData;
struct PageContext;

class CCallListFrm : public CGridPage {
    Q_OBJECT
public:
    explicit CCallListFrm(const PageContext& context);

protected:
    int RowNumberWidthTwips() const override { return 800; }
    // An overview: nothing to add, delete or cancel; OK closes it.
    bool HasAddDelete() const override { return false; }
    bool HasCancel() const override { return false; }
    bool HasHelp() const override { return false; }
};
