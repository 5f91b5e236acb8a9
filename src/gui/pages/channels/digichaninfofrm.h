#pragma once
// The digital channel list: frequencies, power, receive only, contact, RX group list, colour
// code, scan or roaming list, time slot and name of every digital channel, edited in place with
// the frequency rules; cells that do not apply to a channel are silver and refuse the editors.

#include "gui/pages/channels/digichanlistbase.h"

#include <memory>

class DigiGridRules;

class CDigiChanInfoFrm : public CDigiChanListBase {
    Q_OBJECT
public:
    static constexpr int kPrintId = 3844;
    static constexpr int kExportId = kExportSheetId;
    static constexpr int kImportId = kImportSheetId;

    explicit CDigiChanInfoFrm(const PageContext& context);
    ~CDigiChanInfoFrm() override;

    // The table-sheet commands (buttons, and File > Export and File > Import while active).
    // File > Export and File > Import reach the active page first (the main window asks by name).
    bool HandleFrameCommand(int id) override;

protected:
    bool RunEditDialog(int slot, int row) override;
    void OnInitialUpdate() override;

private:
    std::unique_ptr<DigiGridRules> m_grid;
};
