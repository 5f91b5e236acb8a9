#pragma once
// The DMR contact list, one grid row per contact: name, call ID and call type. Two pages show it:
// under the DMR protocol with DMR call IDs, under PDT with the PDT number plan. Deleting or
// retyping a contact repairs every table that names it (ContactCleanup).

#include "core/digital/contactrules.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMachineData;

class CDigitalContactPage : public CGridPage {
    Q_OBJECT
public:
    CDigitalContactPage(const PageContext& context, DigitalContact::Numbering numbering);

    static constexpr int kPrintId = kPrintGridId;
    static constexpr int kExportId = kExportSheetId;
    static constexpr int kImportId = kImportSheetId;

    DigitalContact::ContactRules& Rules() { return m_rules; }

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    bool MayDelete(int slot) override { return !Refuse(m_rules.MayDelete(slot)); }
    void OnRecordDeleted(int recordNumber) override { m_rules.AfterDelete(recordNumber - 1); }

private:
    QString TypeText(uint8_t type) const;

    CMachineData& m_data;
    DigitalContact::ContactRules m_rules;
};

class CDigitalContactFrm : public CDigitalContactPage {
    Q_OBJECT
public:
    explicit CDigitalContactFrm(const PageContext& context)
        : CDigitalContactPage(context, DigitalContact::Numbering::Dmr)
    {
    }
};

class CDigitalPdtContactFrm : public CDigitalContactPage {
    Q_OBJECT
public:
    explicit CDigitalPdtContactFrm(const PageContext& context)
        : CDigitalContactPage(context, DigitalContact::Numbering::Pdt)
    {
    }
};
