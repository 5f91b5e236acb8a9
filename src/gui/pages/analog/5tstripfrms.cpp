#include "gui/pages/analog/5tstripfrms.h"

#include "core/analog/fivetoneforms.h"
#include "core/model/machinedata.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

using K = FormItemKind;

// A page whose rules are Form over the image, with the rows given.
// OK closes these pages; their dialogs hide Cancel.
template <class Form> StripPageDecl stripOf(std::vector<StripRow> rows)
{
    return {
        .rules = StripRules<Form>(),
        .rows = [rows = std::move(rows)](CRecordStripForm&) { return rows; },
        .buttons = PageButtonsWithoutCancel(),
    };
}

// The tables a page's lists name, as its parts.
template <auto... Tables> std::function<void(CPageSnapshot&, CMachineData&)> watching()
{
    return [](CPageSnapshot& parts, CMachineData& image) { (parts.Add(image.*Tables), ...); };
}

// The template's fixed digit labels "0" to "F" have no id of their own.
constexpr int kDigitLabelBase = 60000;

} // namespace

// ---- systems ----

StripPageDecl FiveToneSystemPage(const PageContext&)
{
    using namespace FiveToneIds::System;
    using F = CFiveToneSystemForm;
    const auto special = [](int id, int text, int label) {
        return Acting<F>(StripList(id, text, label), [id](F& f) { f.OnSpecialDigit(id); });
    };
    StripPageDecl decl = stripOf<F>({StripList(IDC_STANDARD, 3001, IDC_STANDARD_LABEL),
                                     special(IDC_SPECIAL1, 3003, IDC_SPECIAL1_LABEL),
                                     special(IDC_SPECIAL2, 3004, IDC_SPECIAL2_LABEL)});
    decl.tabsFit = true;
    return decl;
}

// ---- user tone sets ----

StripPageDecl UserFiveTonePage(const PageContext&)
{
    using namespace FiveToneIds::UserSystem;
    using F = CUserFiveToneForm;
    static const char* const kDigits[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                            "8", "9", "A", "B", "C", "D", "E", "F"};
    const auto duration = [](int k, int id, int text, int label, int spin) {
        return StripEdit(id, text, label, spin, 4,
                         {.lo = double(F::kDurationLo[k]), .hi = F::kDurationHi, .step = F::kDurationStep});
    };
    std::vector<StripRow> rows = {duration(0, IDC_DURATION1, 3012, IDC_DURATION1_LABEL, IDC_DURATION1_SPIN),
                                  duration(1, IDC_DURATION2, 3013, IDC_DURATION2_LABEL, IDC_DURATION2_SPIN),
                                  duration(2, IDC_DURATION3, 3014, IDC_DURATION3_LABEL, IDC_DURATION3_SPIN)};
    for (int d = 0; d < 16; ++d) {
        // Digits 4 and 5 take any character, as their template edits do; the check sets them right.
        FormItem item = StripEdit(kDigitEdits[d], 0, kDigitLabelBase + d, kDigitSpins[d], 4,
                                  {.allowed = d != 4 && d != 5 ? "0123456789" : nullptr,
                                   .lo = F::kFreqLo,
                                   .hi = F::kFreqHi,
                                   .step = 1});
        item.literal = kDigits[d];
        rows.push_back(item);
    }
    StripPageDecl decl = stripOf<F>(std::move(rows));
    decl.setUp = [](CRecordStripPage& page) {
        // The digits stand in four rows of four, as on the radio's keypad.
        auto* grid = new QGridLayout;
        for (int d = 0; d < 16; ++d) {
            const int ids[3] = {kDigitLabelBase + d, kDigitEdits[d], kDigitSpins[d]};
            for (int k = 0; k < 3; ++k)
                if (QWidget* w = page.TakeFromLayout(ids[k]))
                    grid->addWidget(w, d / 4, (d % 4) * 3 + k);
        }
        page.InsertAboveButtons(grid);
    };
    return decl;
}

// ---- encode sequences ----

StripPageDecl FiveToneSequencePage(const PageContext&)
{
    using namespace FiveToneIds::Sequence;
    using F = CFiveToneSequenceForm;
    StripPageDecl decl =
        stripOf<F>({Acting<F>(StripEdit(IDC_DIGITS, 2802, IDC_DIGITS_LABEL, 0, SELCALL_DIGITS_16_BYTES - 1,
                                        {.allowed = "0123456789ABCDEFGRSTabcdefgrst()*#"}),
                              &F::OnDigitsEdited),
                    StripList(IDC_SYSTEM, 2801, IDC_SYSTEM_LABEL),
                    StripEdit(IDC_DURATION, 2803, IDC_DURATION_LABEL, IDC_DURATION_SPIN, 4,
                              {.lo = 0, .hi = 2550, .step = 10}),
                    StripEdit(IDC_SECOND, 2804, IDC_SECOND_LABEL, IDC_SECOND_SPIN, 4,
                              {.mode = 1, .spinTexts = OffThenNumbers(F::kSecondNoneText, 10, 2550, 10)})});
    // The system list follows the systems in use.
    decl.parts = watching<&CMachineTables::m_fiveToneSystems>();
    return decl;
}

// ---- encode telegrams ----

StripPageDecl FiveToneTelegramPage(const PageContext&)
{
    using namespace FiveToneIds::Telegram;
    StripPageDecl decl = stripOf<CFiveToneTelegramForm>(
        {StripList(IDC_SEQ1, 2810, IDC_SEQ1_LABEL), StripList(IDC_SEQ2, 2811, IDC_SEQ2_LABEL),
         StripList(IDC_SEQ3, 2812, IDC_SEQ3_LABEL),
         StripEdit(IDC_TIME, 2819, IDC_TIME_LABEL, IDC_TIME_SPIN, 4, {.lo = 0, .hi = 2550, .step = 10}),
         StripList(IDC_OPTION, 2813, IDC_OPTION_LABEL), StripCheck(IDC_FLAG, 2814)});
    decl.parts = watching<&CMachineTables::m_fiveToneSequences>();
    return decl;
}

// ---- decode definitions ----

StripPageDecl FiveToneDecodePage(const PageContext&)
{
    using namespace FiveToneIds::Decode;
    using F = CFiveToneDecodeForm;
    std::vector<StripRow> rows = {
        StripList(IDC_TYPE, 2822, IDC_TYPE_LABEL),
        Acting<F>(StripList(IDC_ID_COUNT, 2823, IDC_ID_COUNT_LABEL), &F::OnIdCountChanged),
        StripList(IDC_SYSTEM, 2838, IDC_SYSTEM_LABEL), StripList(IDC_ACK1, 2834, IDC_ACK1_LABEL),
        StripList(IDC_ACK2, 2835, IDC_ACK2_LABEL)};
    const int strings[3] = {2839, 2840, 2841};
    for (int row = 0; row < 3; ++row)
        rows.push_back(
            Acting<F>(StripEdit(kStringIds[row], strings[row], kStringLabels[row], 0,
                                SELCALL_DIGITS_16_BYTES - 1, {.allowed = "0123456789ABCDEFGRSTabcdefgrst()"}),
                      [row](F& f) { f.OnStringEdited(row); }));
    const int options[7] = {2824, 2825, 2826, 2827, 2830, 2831, 2832};
    for (int k = 0; k < 7; ++k)
        rows.push_back(StripCheck(kOptionIds[k], options[k]));
    for (int row = 0; row < 3; ++row) {
        rows.push_back(FormItem{.kind = K::Label, .id = kMarkLabels[row], .text = 2842});
        for (int p = 0; p < 16; ++p)
            rows.push_back(FormItem{.kind = K::Check, .id = Mark(row, p), .literal = ""});
    }
    StripPageDecl decl = stripOf<F>(std::move(rows));
    decl.parts = watching<&CMachineTables::m_fiveToneSystems, &CMachineTables::m_fiveToneAutoAcks>();
    decl.setUp = [](CRecordStripPage& page) {
        // The marks stand in three rows of 16 under their numbers, below the page's fields.
        auto* grid = new QGridLayout;
        for (int p = 0; p < 16; ++p)
            grid->addWidget(new QLabel(QString::number(p + 1), &page), 0, p + 1, Qt::AlignHCenter);
        for (int row = 0; row < 3; ++row) {
            if (QWidget* label = page.TakeFromLayout(kMarkLabels[row]))
                grid->addWidget(label, row + 1, 0);
            for (int p = 0; p < 16; ++p)
                if (QWidget* mark = page.TakeFromLayout(Mark(row, p)))
                    grid->addWidget(mark, row + 1, p + 1, Qt::AlignHCenter);
        }
        page.InsertAboveButtons(grid);
        // The marks follow the string as it is typed.
        for (int row = 0; row < 3; ++row)
            if (auto* e = qobject_cast<QLineEdit*>(page.ControlWidget(kStringIds[row])))
                QObject::connect(e, &QLineEdit::textChanged, &page, [&page, row] {
                    page.Act([&page, row] { CFiveToneDecodeForm::UpdateDigitMarks(page.Form(), row); });
                });
    };
    return decl;
}

// ---- auto-acknowledge ----

StripPageDecl FiveToneAutoAckPage(const PageContext&)
{
    using namespace FiveToneIds::AutoAck;
    using F = CFiveToneAutoAckForm;
    StripPageDecl decl =
        stripOf<F>({StripList(IDC_TELEGRAM, 3201, IDC_TELEGRAM_LABEL),
                    StripEdit(IDC_DELAY, 3202, IDC_DELAY_LABEL, IDC_DELAY_SPIN, 4,
                              {.spinTexts = OffThenNumbers(F::kDelayOffText, F::kDelayStep,
                                                           255 * F::kDelayStep, F::kDelayStep)}),
                    StripList(IDC_CHANNEL, 3203, IDC_CHANNEL_LABEL), StripCheck(IDC_OPTION1, 3204),
                    StripCheck(IDC_OPTION2, 3205), StripCheck(IDC_OPTION3, 3206)});
    decl.parts = watching<&CMachineTables::m_fiveToneTelegrams>();
    return decl;
}

// ---- status ----

StripPageDecl FiveToneStatusPage(const PageContext&)
{
    using namespace FiveToneIds::Status;
    // Letters show in upper case as they are typed, as they are stored.
    return stripOf<CFiveToneStatusForm>({StripEdit(IDC_NAME, 3207, IDC_NAME_LABEL, 0, 16),
                                         StripEdit(IDC_CODE, 3210, IDC_CODE_LABEL, 0, 3,
                                                   {.allowed = "0123456789ABCDEFabcdef", .upper = true})});
}
