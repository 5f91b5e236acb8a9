#include "gui/pages/analog/dtmfstripfrms.h"

#include "core/analog/dtmfforms.h"
#include "core/analog/personalityform.h"
#include "core/model/machinedata.h"

#include <QGridLayout>

namespace {

using K = FormItemKind;

// The spin of an edit takes the range of the field it edits.
template <class Rec> FormItem ranged(FormItem item, const std::vector<FieldBinding<Rec>>& fields)
{
    for (const FieldBinding<Rec>& b : fields)
        if (item.spin != 0 && b.id == item.id && b.kind == FieldKind::Number)
            item.lo = b.lo, item.hi = b.hi, item.step = b.step;
    return item;
}

constexpr const char* kNumbers[16] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                      "9", "10", "11", "12", "13", "14", "15", "16"};

// ---- DTMF systems ----

StripPageDecl dtmfSystemPage(bool fiveToneLayout)
{
    using namespace DtmfIds::System;
    using F = CDtmfSystemForm;
    return {
        .rules = StripRules<F>(),
        .rows =
            [fiveToneLayout](CRecordStripForm& rules) {
                const auto& fields = static_cast<F&>(rules).Fields();
                const auto timed = [&fields](int id, int text, int label, int spin, int maxLength) {
                    return ranged(StripEdit(id, text, label, spin, maxLength), fields);
                };
                const StripRow time1 = timed(IDC_TIME1, 5404, IDC_TIME1_LABEL, IDC_TIME1_SPIN, 4);
                const StripRow time2 = timed(IDC_TIME2, 5405, IDC_TIME2_LABEL, IDC_TIME2_SPIN, 4);
                const StripRow longTime =
                    timed(IDC_LONG_TIME, 5410, IDC_LONG_TIME_LABEL, IDC_LONG_TIME_SPIN, 5);
                const StripRow starHash = StripList(IDC_STAR_HASH, 5408, IDC_STAR_HASH_LABEL);
                // Flags 2 and 3 show in neither layout; every field loads and saves in both.
                if (fiveToneLayout)
                    return std::vector<StripRow>{time1, time2, longTime, starHash};
                const ControlLayout digits{.allowed = kDtmfDigitChars};
                return std::vector<StripRow>{
                    time1,
                    time2,
                    timed(IDC_TIME3, 5406, IDC_TIME3_LABEL, IDC_TIME3_SPIN, 4),
                    StripList(IDC_OPTION_A, 5407, IDC_OPTION_A_LABEL),
                    starHash,
                    StripList(IDC_OPTION_B, 5409, IDC_OPTION_B_LABEL),
                    longTime,
                    StripCheck(IDC_FLAG1, 5411),
                    FormItem{.kind = K::Column},
                    StripRow(StripList(IDC_PTT_ID, 2203, IDC_PTT_ID_LABEL)).OnChange(&F::PttIdRule),
                    StripEdit(IDC_CODE1, 5423, IDC_CODE1_LABEL, 0, 8, digits),
                    StripEdit(IDC_CODE2, 5424, IDC_CODE2_LABEL, 0, 8, digits),
                    Acting<F>(StripList(IDC_KEY_CODE, 5415, IDC_KEY_CODE_LABEL), &F::OnKeyCodeChange),
                    timed(IDC_COUNT, 5420, IDC_COUNT_LABEL, IDC_COUNT_SPIN, 3),
                    StripList(IDC_OPTION_C, 5421, IDC_OPTION_C_LABEL),
                    timed(IDC_TIME4, 5422, IDC_TIME4_LABEL, IDC_TIME4_SPIN, 4)};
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
    using namespace DtmfIds::CallList;
    return {
        .rules = StripRules<CDtmfCallListForm>(),
        // The flag and the channel show in no layout; they load and save like the others.
        .rows =
            [](CRecordStripForm&) {
                return std::vector<StripRow>{
                    StripEdit(IDC_NAME, 5434, IDC_NAME_LABEL, 0, 16),
                    StripList(IDC_SYSTEM, 5400, IDC_SYSTEM_LABEL),
                    StripEdit(IDC_DIGITS, 5433, IDC_DIGITS_LABEL, 0, 16, {.allowed = kDtmfDigitChars})};
            },
        .buttons = PageButtonsWithoutCancel(),
        // The system list follows the systems in use.
        .parts = [](CPageSnapshot& parts, CMachineData& image) { parts.Add(image.m_dtmfSystems); },
    };
}

// ---- DTMF decode ----

StripPageDecl DtmfDecodePage(const PageContext&)
{
    using namespace DtmfIds::Decode;
    using F = CDtmfDecodeForm;
    return {
        .rules = StripRules<F>(),
        .rows =
            [](CRecordStripForm&) {
                return std::vector<StripRow>{
                    StripEdit(IDC_DIGITS, 5433, IDC_DIGITS_LABEL, 0, 16, {.allowed = kDtmfDigitChars}),
                    StripRow(StripList(IDC_KIND, 5435, IDC_KIND_LABEL)).OnChange(&F::KindRule),
                    StripRow(StripList(IDC_OPTION, 5437, IDC_OPTION_LABEL)).OnChange(&F::OptionRule),
                    StripRow(StripList(IDC_CALL_LIST, 5438, IDC_CALL_LIST_LABEL)).OnChange(&F::CallListRule),
                    StripEdit(IDC_TIME, 5439, IDC_TIME_LABEL, IDC_TIME_SPIN, 5,
                              {.mode = 1,
                               .spinTexts = OffThenNumbers(F::kNoneText, F::kTimeStep, 255 * F::kTimeStep,
                                                           F::kTimeStep)}),
                    StripCheck(IDC_FLAG1, 5440),
                    StripCheck(IDC_FLAG2, 5441),
                    StripCheck(IDC_FLAG3, 5442)};
            },
        .buttons = PageButtonsWithoutCancel(),
        // The call-list list follows the entries in use.
        .parts = [](CPageSnapshot& parts, CMachineData& image) { parts.Add(image.m_dtmfContacts); },
    };
}

// ---- phone-interconnect systems ----

StripPageDecl PhoneSystemPage(const PageContext&)
{
    using namespace DtmfIds::Phone;
    using F = CPhoneSystemForm;
    return {
        .rules = StripRules<F>(),
        .rows =
            [](CRecordStripForm& rules) {
                const auto& fields = static_cast<F&>(rules).Fields();
                const auto number = [&fields](int id, int text, int label, int spin) {
                    return ranged(StripEdit(id, text, label, spin, 4, {.allowed = "0123456789"}), fields);
                };
                const ControlLayout digits{.allowed = kDtmfDigitChars};
                return std::vector<StripRow>{
                    number(IDC_GATEWAY, 7701, IDC_GATEWAY_LABEL, IDC_GATEWAY_SPIN),
                    StripEdit(IDC_VISIT, 7702, IDC_VISIT_LABEL, 0, 8, digits),
                    StripEdit(IDC_BREAK, 7703, IDC_BREAK_LABEL, 0, 8, digits),
                    number(IDC_DELAY, 7704, IDC_DELAY_LABEL, IDC_DELAY_SPIN),
                    number(IDC_DURATION, 7705, IDC_DURATION_LABEL, IDC_DURATION_SPIN),
                    number(IDC_INTERVAL, 7706, IDC_INTERVAL_LABEL, IDC_INTERVAL_SPIN),
                    number(IDC_PAUSE, 7707, IDC_PAUSE_LABEL, IDC_PAUSE_SPIN)};
            },
        .buttons = PageButtonsWithoutCancel(IDC_CLOSE),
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
        .rows =
            [fiveTone](CRecordStripForm&) {
                std::vector<StripRow> rows;
                if (fiveTone) {
                    rows = {FormItem{.kind = K::Label, .id = IDC_PTT_GROUP, .literal = "PTT"},
                            StripRow(StripList(IDC_PTT, 3400, IDC_PTT_LABEL)).OnChange(&F::PttRule),
                            StripList(IDC_PTT_TEL1, 3402, IDC_PTT_TEL1_LABEL),
                            StripList(IDC_PTT_TEL2, 3403, IDC_PTT_TEL2_LABEL),
                            StripCheck(IDC_OPTION1, 3416),
                            FormItem{.kind = K::Label, .id = IDC_ROWS_GROUP, .text = 3421},
                            FormItem{.kind = K::Label, .id = IDC_HEADER1, .text = 3413},
                            FormItem{.kind = K::Label, .id = IDC_HEADER2, .text = 3413}};
                    for (int r = 0; r < kRows; ++r) {
                        rows.push_back(StripRow(StripList(RowChoice(r), 3404 + r, RowLabel(r)))
                                           .OnChange([r](CFormModel& form) { F::RowRule(form, r); }));
                        rows.push_back(StripList(RowTelegram(r), 0, 0));
                    }
                } else {
                    rows = {Acting<F>(StripList(IDC_KIND, 3424, IDC_KIND_LABEL), &F::UpdateDecodeButtons)};
                }
                rows.push_back(FormItem{.kind = K::Label, .id = IDC_DECODE_GROUP, .text = 3422});
                for (int i = 0; i < kSelections; ++i)
                    rows.push_back(
                        Acting<F>(FormItem{.kind = K::Check, .id = Selection(i), .literal = kNumbers[i]},
                                  [i](F& f) { f.OnSelectionClicked(i); }));
                return rows;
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
