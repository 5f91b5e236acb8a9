#pragma once
// The two-list pages of the PDT trunking: the group-list selection (the PDT or the MPT1327 one, as
// the page command chose) and the common contacts. Entries move between the lists by number; the
// image takes the chosen list only once the user changed it.

#include "core/model/machinedata.h"
#include "core/pdt/pdtchooser.h"
#include "gui/pages/formpage.h"
#include "gui/pages/pageregistry.h"

class CTwoListPage : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    static constexpr int kAvailable = 1895;
    static constexpr int kChosen = 1896;
    static constexpr int kAdd = 1053;
    static constexpr int kRemove = 1005;
    static constexpr int kRemoveHidden = 1008;
    static constexpr int kUp = 1006;
    static constexpr int kDown = 1009;
    static constexpr int kClose = 1148;

    CTwoListPage(const PageContext& context, int limit, int keep);
    const CTwoListChooser& Chooser() const { return m_chooser; }

    void OnAdd();
    void OnRemove();
    void OnMove(int step);

protected:
    virtual std::vector<ChooserEntry> Offered() const = 0;
    virtual std::vector<int> StoredNumbers() const = 0;
    virtual void Store(const std::vector<int>& numbers) = 0;
    void DeclareParts(CPageSnapshot& parts) override = 0;
    // These pages have no help topic of their own: Help opens nothing.
    void OnHelp() override {}

private:
    std::vector<PageControl<CMachineTables>> Table() const final;
    void SetUpRules() final;
    void RulesAfterLoad() final;
    void SaveRules() final;
    void show();

    CTwoListChooser m_chooser;
};

class CPdtContactClusterListFrm : public CTwoListPage {
    Q_OBJECT
public:
    explicit CPdtContactClusterListFrm(const PageContext& context);
    int Kind() const { return m_kind; }

protected:
    std::vector<ChooserEntry> Offered() const override;
    std::vector<int> StoredNumbers() const override;
    void Store(const std::vector<int>& numbers) override;
    void DeclareParts(CPageSnapshot& parts) override;

private:
    int m_kind; // fixed while the page lives: the page command opens it anew for the other kind
};

class CPdtCommonContactFrm : public CTwoListPage {
    Q_OBJECT
public:
    explicit CPdtCommonContactFrm(const PageContext& context);

protected:
    std::vector<ChooserEntry> Offered() const override;
    std::vector<int> StoredNumbers() const override;
    void Store(const std::vector<int>& numbers) override;
    void DeclareParts(CPageSnapshot& parts) override;
};
