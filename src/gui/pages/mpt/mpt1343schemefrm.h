#pragma once
// The MPT 1343 dial scheme of the working copy: runs of fleet numbers in ascending order, each
// individual or group with its number of idents. Every accepted edit stores the scheme packed in
// row order; the ident form is the system parameters page's.

#include "core/pdt/pdt1343scheme.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMpt1343SchemeFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kTextFull = 7319;

    explicit CMpt1343SchemeFrm(const PageContext& context);

    void OnAdd() override;
    void OnDelete() override;

protected:
    int CaptionText() const override { return 7311; }
    bool HasFilterRow() const override { return false; }
    void OnInitialUpdate() override;
    void AfterRecordChange() override;

private:
    bool threeDigit() const;
    std::vector<Scheme1343::Block> rows() const;
    void store(const std::vector<Scheme1343::Block>& rows);
    int rowOf(int slot);
    void commitCell(int slot, int column, const QString& text);
    void selectRow(int row);

    CMachineData& m_image;
};
