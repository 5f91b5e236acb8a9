/*
 * Declares the scan-list page; its rules factory is written out because CScanListForm also takes
 * the model name.
 */
#include "gui/pages/channels/scanlistfrm.h"

#include "core/channels/scanlistform.h"
#include "core/model/machinedata.h"

StripPageDecl ScanListPage(const PageContext&)
{
    return {
        .rules = [](CFormModel& form, CMachineData& image) -> std::unique_ptr<CRecordStripForm> {
            return std::make_unique<CScanListForm>(form, image, image.Model().modelName);
        },
        .nameLabelText = 4200,
        .nameLabelId = 1061,
    };
}
