#pragma once
// The MPT 1343 scheme of PDT trunking: the blocks of short numbers in fleet order, the fleet-size
// form and the fleet group number. A new fleet-size form asks first, because it resets the PDT
// contacts and the lists built on them.

#include "gui/pages/scheme1343page.h"

class CSubEdit;
class QComboBox;

class CPdt1343SchemeFrm : public CScheme1343Page {
    Q_OBJECT
public:
    static constexpr int kFleetSize = 1988;
    static constexpr int kFleetGroup = 3724;
    static constexpr int kTextFleetSizeQuestion = 99397;

    explicit CPdt1343SchemeFrm(const PageContext& context);

    // The fleet-size list's choice: applied after a Yes, the list set back after a No.
    void OnFleetSizeSelected();

protected:
    void DeclareSnapshot(CPageSnapshot& snapshot) override;
    void OnInitialUpdate() override;
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }
    bool HasHelp() const override { return false; }
    void WriteBack() override;
    bool TakeEditsInMemory() override;
    void Reload() override;
    bool threeDigit() const override;

private:
    void showForm();
    // False where the field holds no whole number: nothing is stored.
    bool commitFleetGroup();

    CMachineData& m_image;
    QComboBox* m_fleetSize = nullptr;
    CSubEdit* m_fleetGroup = nullptr;
};
