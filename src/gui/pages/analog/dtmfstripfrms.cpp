#include "gui/pages/analog/dtmfstripfrms.h"

#include "core/analog/dtmfforms.h"
#include "core/analog/personalityform.h"
#include "core/model/machinedata.h"

#include <QGridLayout>

namespace {

// ---- DTMF systems ----

StripPageDecl dtmfSystemPage(bool fiveToneLayout)
{
    return {
        .rules = [fiveToneLayout](CFormModel& form,
                                  CMachineData& image) -> std::unique_ptr<CRecordStripForm> {
            return std::make_unique<CDtmfSystemForm>(form, image, fiveToneLayout);
        },
        .buttons = PageButtonsWithoutCancel(),
    };
}

} // namespace

StripPageDecl DtmfSystemPage(const PageContext&)
{
    return dtmfSystemPage(false);
}

StripPageDecl DtmfSystem5TPage(const PageContext&)
{
    return dtmfSystemPage(true);
}

// ---- DTMF call list ----

StripPageDecl DtmfCallListPage(const PageContext&)
{
    return {
        .rules = StripRules<CDtmfCallListForm>(),
        .buttons = PageButtonsWithoutCancel(),
        // The system list follows the systems in use.
        .parts = StripParts<&CMachineTables::m_dtmfSystems>(),
    };
}

// ---- DTMF decode ----

StripPageDecl DtmfDecodePage(const PageContext&)
{
    return {
        .rules = StripRules<CDtmfDecodeForm>(),
        .buttons = PageButtonsWithoutCancel(),
        // The call-list list follows the entries in use.
        .parts = StripParts<&CMachineTables::m_dtmfContacts>(),
    };
}

// ---- phone-interconnect systems ----

StripPageDecl PhoneSystemPage(const PageContext&)
{
    return {
        .rules = StripRules<CPhoneSystemForm>(),
        .buttons = PageButtonsWithoutCancel(DtmfIds::Phone::IDC_CLOSE),
    };
}

// ---- signalling personalities ----

StripPageDecl PersonalityPage(const PageContext& context)
{
    using namespace PersonalityIds;
    using F = CPersonalityForm;
    const bool fiveTone = context.model.FiveToneSet();
    const bool dtmfOnly = context.model.Traits().dtmfDecodeOnly;
    return {
        .rules = [fiveTone, dtmfOnly](CFormModel& form,
                                      CMachineData& image) -> std::unique_ptr<CRecordStripForm> {
            return std::make_unique<F>(form, image, fiveTone, dtmfOnly);
        },
        .buttons = PageButtonsWithoutCancel(),
        // The five-tone models' personalities have a help topic of their own.
        .helpTopicText = F::HelpTopicText(context.model),
        // The telegram lists and the selections follow the tables they name.
        .parts =
            [](CPageSnapshot& parts, CMachineData& image) {
                parts.Add(image.m_fiveToneTelegrams);
                parts.Add(image.m_fiveToneDecodeDefs);
                parts.Add(image.m_twoToneDecodes);
                parts.Add(image.m_dtmfDecodes);
            },
        .setUp =
            [fiveTone](CRecordStripPage& page) {
                if (fiveTone) {
                    // The six rows: the choice and its telegram under their headers.
                    auto* rows = new QGridLayout;
                    rows->addWidget(page.TakeFromLayout(IDC_ROWS_GROUP), 0, 0);
                    rows->addWidget(page.TakeFromLayout(IDC_HEADER1), 0, 1);
                    rows->addWidget(page.TakeFromLayout(IDC_HEADER2), 0, 2);
                    for (int r = 0; r < kRows; ++r) {
                        rows->addWidget(page.TakeFromLayout(RowLabel(r)), r + 1, 0);
                        rows->addWidget(page.TakeFromLayout(RowChoice(r)), r + 1, 1);
                        rows->addWidget(page.TakeFromLayout(RowTelegram(r)), r + 1, 2);
                    }
                    page.InsertAboveButtons(rows);
                }
                // The sixteen selections in two rows of eight under their caption.
                auto* marks = new QGridLayout;
                marks->addWidget(page.TakeFromLayout(IDC_DECODE_GROUP), 0, 0, 1, 8);
                for (int i = 0; i < kSelections; ++i)
                    marks->addWidget(page.TakeFromLayout(Selection(i)), 1 + i / 8, i % 8);
                page.InsertAboveButtons(marks);
            },
    };
}
