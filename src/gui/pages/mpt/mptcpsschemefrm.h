#pragma once
// The CPS dial scheme of the working copy: the 60 blocks with their individual and group ident
// ranges, the key they were expanded from, the scheme dialog that chooses another key, and the
// start of the numbering (ident 1 or 2). Every change is written at once.

#include "core/general/cpsschemelength.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class QLineEdit;

class CMptCpsSchemeFrm : public CGridPage, public CpsPresetExpander {
    Q_OBJECT
public:
    static constexpr int kKeyLabel = 3702;
    static constexpr int kKeyEdit = 3703;
    static constexpr int kSchemeButton = 3704;

    explicit CMptCpsSchemeFrm(const PageContext& context);

    bool ExpandPreset(const QString& key) override;
    // The scheme dialog over the stored key.
    void OnSchemeButton();
    // The start of the numbering, 1 or 2.
    void SetStart(int first);

protected:
    bool HasFilterRow() const override { return false; }
    bool HasAddDelete() const override { return false; } // the blocks come from the key
    void DeclareSnapshot(CPageSnapshot& snapshot) override;
    void OnInitialUpdate() override;
    void Reload() override;

private:
    void showKey();

    CMachineData& m_image;
    QLineEdit* m_key = nullptr;
};
