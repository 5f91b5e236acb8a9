#pragma once
// The PDT trunking contacts, one grid row per contact: number (by the dial mode), call type, call
// kind, encryption key or option, and name; a batch of consecutive numbers is added at once.
// Deleting a contact, retyping a group or detaching it repairs every table that names it.

#include "core/pdt/pdtcontactrules.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CSubEdit;
class QComboBox;

class CPdtContactFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kBatchStart = 3568;
    static constexpr int kBatchCount = 1386;
    static constexpr int kBatchType = 3572;
    static constexpr int kBatchAdd = 3573;
    static constexpr int kExport = kExportSheetId;
    static constexpr int kImport = kImportSheetId;
    static constexpr int kPrint = kPrintGridId;

    explicit CPdtContactFrm(const PageContext& context);

    CPdtContactRules& Rules() { return m_rules; }
    // The batch of the batch controls; false when a check refused it (and said why).
    bool OnBatchAdd();
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    bool MayDelete(int slot) override { return !Refuse(m_rules.MayDelete(slot)); }
    void OnRecordDeleted(int recordNumber) override { m_rules.AfterDelete(recordNumber - 1); }
    int FullText() const override { return PdtNumbers::kTextBatchFull; }
    bool HasFilterRow() const override { return false; }

private:
    QString KindText(int slot) const;
    QString KeyText(int slot) const;
    std::vector<GridChoice> KeyChoices() const;
    uint8_t DetachKind() const;
    void OnStartFocusLost();

    CMachineData& m_data;
    CPdtContactRules m_rules;
    bool m_batch = false;
    CSubEdit* m_start = nullptr;
    CSubEdit* m_count = nullptr;
    QComboBox* m_type = nullptr;
};
