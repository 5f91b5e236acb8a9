#pragma once
// The MPT 1343 scheme of PDT trunking: the blocks of short numbers in fleet order, the fleet-size
// form and the fleet group number. Every accepted edit stores the scheme packed in row order; a
// new fleet-size form asks first, because it resets the PDT contacts and the lists built on them.

#include "core/pdt/pdt1343scheme.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CSubEdit;
class QComboBox;

class CPdt1343SchemeFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kFleetSize = 1988;
    static constexpr int kFleetGroup = 3724;
    static constexpr int kTextFull = 7319;
    static constexpr int kTextFleetSizeQuestion = 99397;

    explicit CPdt1343SchemeFrm(const PageContext& context);

    void OnAdd() override;
    void OnDelete() override;
    // The fleet-size list's choice: applied after a Yes, the list set back after a No.
    void OnFleetSizeSelected();

protected:
    int CaptionText() const override { return 7311; }
    bool HasFilterRow() const override { return false; }
    void DeclareSnapshot(CPageSnapshot& snapshot) override;
    void OnInitialUpdate() override;
    void WriteBack() override;
    void Reload() override;
    void AfterRecordChange() override;

private:
    bool threeDigit() const;
    std::vector<Scheme1343::Block> rows() const;
    void store(const std::vector<Scheme1343::Block>& rows);
    // A typed fleet number or count, stored when the rules accept it (a repair is stored too).
    void commitCell(int slot, int column, const QString& text);
    void showForm();
    void selectRow(int row);
    void commitFleetGroup();

    CMachineData& m_image;
    QComboBox* m_fleetSize = nullptr;
    CSubEdit* m_fleetGroup = nullptr;
};
