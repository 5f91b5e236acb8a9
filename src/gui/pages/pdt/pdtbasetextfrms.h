#pragma once
// The PDT quick texts (ten fixed rows, in the layout the image saves) and the PDT status messages
// (up to 95, in slot order, each with a unique code in the sub-type's range).

#include "core/pdt/pdtbasemessages.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CPdtBaseShortTxtFrm : public CGridPage {
    Q_OBJECT
public:
    explicit CPdtBaseShortTxtFrm(const PageContext& context);
    PdtQuickText::Layout TextLayout() const { return m_layout; }

protected:
    bool HasFilterRow() const override { return false; }
    // Ten fixed rows.
    bool HasAddDelete() const override { return false; }

private:
    CMachineData& m_data;
    PdtQuickText::Layout m_layout;
};

class CPdtBaseStatusMsgFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kCapacity = MAX_PDT_STATUS_MSGS;
    explicit CPdtBaseStatusMsgFrm(const PageContext& context);

protected:
    int CreateRecord() override;
    int RowNumberWidthTwips() const override { return 1200; }
    bool HasFilterRow() const override { return false; }

private:
    CMachineData& m_data;
    bool m_t3;
};
