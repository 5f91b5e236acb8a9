#include "gui/pages/analog/5tstripfrms.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/analog/5tcontactfrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using K = FormItemKind;

FormItem edit(int id, int text, int label, int spin, int maxLength, int mode = 0)
{
    return {.kind = K::Edit,
            .id = id,
            .text = text,
            .label = label,
            .spin = spin,
            .maxLength = maxLength,
            .mode = mode};
}

FormItem list(int id, int text, int label)
{
    return {.kind = K::List, .id = id, .text = text, .label = label};
}

FormItem check(int id, int text)
{
    return {.kind = K::Check, .id = id, .text = text};
}

// A list spin: the first entry, then step, 2 x step, ... 255 x step.
void fillListSpin(CSubSpin* spin, const QString& first, int step)
{
    if (spin == nullptr)
        return;
    spin->AddString(first);
    for (int v = step; v <= 255 * step; v += step)
        spin->AddString(QString::number(v));
}

void removeFrom(QLayout* layout, QWidget* w)
{
    layout->removeWidget(w);
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            removeFrom(inner, w);
}

// A layout of the page's own, above the row of its buttons.
void insertAboveButtons(QVBoxLayout* page, QWidget* ok, QLayout* layout)
{
    int at = page->count();
    for (int i = 0; i < page->count(); ++i)
        if (QLayout* row = page->itemAt(i)->layout(); row && row->indexOf(ok) >= 0)
            at = i;
    page->insertLayout(at, layout);
}

constexpr int kOkId = 1066;
// The template's fixed digit labels "0" to "F" have no id of their own.
constexpr int kDigitLabelBase = 60000;

} // namespace

// ---- systems ----

C5TSystemFrm::C5TSystemFrm(const PageContext& context) : C5TStripPage(context) {}

std::unique_ptr<CRecordStripForm> C5TSystemFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CFiveToneSystemForm>(form, image);
}

std::vector<FormItem> C5TSystemFrm::OwnControls() const
{
    using namespace FiveToneIds::System;
    return {list(IDC_STANDARD, 3001, IDC_STANDARD_LABEL), list(IDC_SPECIAL1, 3003, IDC_SPECIAL1_LABEL),
            list(IDC_SPECIAL2, 3004, IDC_SPECIAL2_LABEL)};
}

void C5TSystemFrm::SetUpOwn()
{
    using namespace FiveToneIds::System;
    // Eight short tabs: the page is as wide as they are, so all of them show.
    Tabs()->setUsesScrollButtons(false);
    for (int id : {IDC_SPECIAL1, IDC_SPECIAL2})
        On(id, [this, id] { Act([this, id] { Own<CFiveToneSystemForm>().OnSpecialDigit(id); }); });
}

// ---- user tone sets ----

CUserDefSys5TFrm::CUserDefSys5TFrm(const PageContext& context) : C5TStripPage(context) {}

std::unique_ptr<CRecordStripForm> CUserDefSys5TFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CUserFiveToneForm>(form, image);
}

std::vector<FormItem> CUserDefSys5TFrm::OwnControls() const
{
    using namespace FiveToneIds::UserSystem;
    static const char* const kDigits[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                            "8", "9", "A", "B", "C", "D", "E", "F"};
    std::vector<FormItem> items = {edit(IDC_DURATION1, 3012, IDC_DURATION1_LABEL, IDC_DURATION1_SPIN, 4),
                                   edit(IDC_DURATION2, 3013, IDC_DURATION2_LABEL, IDC_DURATION2_SPIN, 4),
                                   edit(IDC_DURATION3, 3014, IDC_DURATION3_LABEL, IDC_DURATION3_SPIN, 4)};
    for (int d = 0; d < 16; ++d) {
        FormItem item = edit(kDigitEdits[d], 0, 0, kDigitSpins[d], 4);
        item.label = kDigitLabelBase + d;
        item.literal = kDigits[d];
        items.push_back(item);
    }
    return items;
}

void CUserDefSys5TFrm::SetUpOwn()
{
    using namespace FiveToneIds::UserSystem;
    using F = CUserFiveToneForm;
    const int spins[3] = {IDC_DURATION1_SPIN, IDC_DURATION2_SPIN, IDC_DURATION3_SPIN};
    for (int k = 0; k < 3; ++k)
        SetSpinRange(spins[k], F::kDurationLo[k], F::kDurationHi, F::kDurationStep);
    // The digits stand in four rows of four, as on the radio's keypad.
    auto* grid = new QGridLayout;
    for (int d = 0; d < 16; ++d) {
        const int ids[3] = {kDigitLabelBase + d, kDigitEdits[d], kDigitSpins[d]};
        for (int k = 0; k < 3; ++k)
            if (QWidget* w = ControlWidget(ids[k]) ? ControlWidget(ids[k])
                                                   : findChild<QWidget*>(QString::number(ids[k]))) {
                removeFrom(PageLayout(), w);
                grid->addWidget(w, d / 4, (d % 4) * 3 + k);
            }
    }
    insertAboveButtons(PageLayout(), ControlWidget(kOkId), grid);
    for (int d = 0; d < 16; ++d) {
        SetSpinRange(kDigitSpins[d], F::kFreqLo, F::kFreqHi, 1);
        // Digits 4 and 5 take any character, as their template edits do; the check sets them right.
        if (d != 4 && d != 5)
            if (auto* e = qobject_cast<CSubEdit*>(ControlWidget(kDigitEdits[d])))
                e->SetAllowedChars(QStringLiteral("0123456789"), true);
    }
}

// ---- encode sequences ----

C5TEncodeSeqFrm::C5TEncodeSeqFrm(const PageContext& context) : C5TStripPage(context) {}

std::unique_ptr<CRecordStripForm> C5TEncodeSeqFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CFiveToneSequenceForm>(form, image);
}

std::vector<FormItem> C5TEncodeSeqFrm::OwnControls() const
{
    using namespace FiveToneIds::Sequence;
    return {edit(IDC_DIGITS, 2802, IDC_DIGITS_LABEL, 0, SELCALL_DIGITS_16_BYTES - 1),
            list(IDC_SYSTEM, 2801, IDC_SYSTEM_LABEL),
            edit(IDC_DURATION, 2803, IDC_DURATION_LABEL, IDC_DURATION_SPIN, 4),
            edit(IDC_SECOND, 2804, IDC_SECOND_LABEL, IDC_SECOND_SPIN, 4, 1)};
}

void C5TEncodeSeqFrm::SetUpOwn()
{
    using namespace FiveToneIds::Sequence;
    SetSpinRange(IDC_DURATION_SPIN, 0, 2550, 10);
    fillListSpin(Spin(IDC_SECOND_SPIN), CFiveToneSequenceForm::SecondNoneText(), 10);
    if (auto* e = qobject_cast<CSubEdit*>(ControlWidget(IDC_DIGITS)))
        e->SetAllowedChars(QStringLiteral("0123456789ABCDEFGRST()*#"), false);
    On(IDC_DIGITS, [this] { Act([this] { Own<CFiveToneSequenceForm>().OnDigitsEdited(); }); });
}

void C5TEncodeSeqFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    C5TStripPage::DeclareSnapshot(parts);
    // The system list follows the systems in use.
    parts.Add(Image().m_fiveToneSystems);
}

// ---- encode telegrams ----

C5TEncodeTelFrm::C5TEncodeTelFrm(const PageContext& context) : C5TStripPage(context) {}

std::unique_ptr<CRecordStripForm> C5TEncodeTelFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CFiveToneTelegramForm>(form, image);
}

std::vector<FormItem> C5TEncodeTelFrm::OwnControls() const
{
    using namespace FiveToneIds::Telegram;
    return {list(IDC_SEQ1, 2810, IDC_SEQ1_LABEL),     list(IDC_SEQ2, 2811, IDC_SEQ2_LABEL),
            list(IDC_SEQ3, 2812, IDC_SEQ3_LABEL),     edit(IDC_TIME, 2819, IDC_TIME_LABEL, IDC_TIME_SPIN, 4),
            list(IDC_OPTION, 2813, IDC_OPTION_LABEL), check(IDC_FLAG, 2814)};
}

void C5TEncodeTelFrm::SetUpOwn()
{
    SetSpinRange(FiveToneIds::Telegram::IDC_TIME_SPIN, 0, 2550, 10);
}

void C5TEncodeTelFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    C5TStripPage::DeclareSnapshot(parts);
    parts.Add(Image().m_fiveToneSequences);
}

// ---- decode definitions ----

C5TDecodeDefineFrm::C5TDecodeDefineFrm(const PageContext& context) : C5TStripPage(context) {}

std::unique_ptr<CRecordStripForm> C5TDecodeDefineFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CFiveToneDecodeForm>(form, image);
}

std::vector<FormItem> C5TDecodeDefineFrm::OwnControls() const
{
    using namespace FiveToneIds::Decode;
    std::vector<FormItem> items = {
        list(IDC_TYPE, 2822, IDC_TYPE_LABEL), list(IDC_ID_COUNT, 2823, IDC_ID_COUNT_LABEL),
        list(IDC_SYSTEM, 2838, IDC_SYSTEM_LABEL), list(IDC_ACK1, 2834, IDC_ACK1_LABEL),
        list(IDC_ACK2, 2835, IDC_ACK2_LABEL)};
    const int strings[3] = {2839, 2840, 2841};
    for (int row = 0; row < 3; ++row)
        items.push_back(
            edit(kStringIds[row], strings[row], kStringLabels[row], 0, SELCALL_DIGITS_16_BYTES - 1));
    const int options[7] = {2824, 2825, 2826, 2827, 2830, 2831, 2832};
    for (int k = 0; k < 7; ++k)
        items.push_back(check(kOptionIds[k], options[k]));
    for (int row = 0; row < 3; ++row) {
        items.push_back({.kind = K::Label, .id = kMarkLabels[row], .text = 2842});
        for (int p = 0; p < 16; ++p)
            items.push_back({.kind = K::Check, .id = Mark(row, p), .literal = ""});
    }
    return items;
}

void C5TDecodeDefineFrm::SetUpOwn()
{
    using namespace FiveToneIds::Decode;
    // The marks stand in three rows of 16 under their numbers, below the page's fields.
    auto* grid = new QGridLayout;
    for (int p = 0; p < 16; ++p)
        grid->addWidget(new QLabel(QString::number(p + 1), this), 0, p + 1, Qt::AlignHCenter);
    for (int row = 0; row < 3; ++row) {
        if (QWidget* label = ControlWidget(kMarkLabels[row])) {
            removeFrom(PageLayout(), label);
            grid->addWidget(label, row + 1, 0);
        }
        for (int p = 0; p < 16; ++p)
            if (QWidget* mark = ControlWidget(Mark(row, p))) {
                removeFrom(PageLayout(), mark);
                grid->addWidget(mark, row + 1, p + 1, Qt::AlignHCenter);
            }
    }
    insertAboveButtons(PageLayout(), ControlWidget(kOkId), grid);

    for (int row = 0; row < 3; ++row) {
        if (auto* e = qobject_cast<CSubEdit*>(ControlWidget(kStringIds[row]))) {
            e->SetAllowedChars(QStringLiteral("0123456789ABCDEFGRST()"), false);
            // The marks follow the string as it is typed.
            connect(e, &QLineEdit::textChanged, this, [this, row] {
                Act([this, row] { CFiveToneDecodeForm::UpdateDigitMarks(Form(), row); });
            });
        }
        On(kStringIds[row],
           [this, row] { Act([this, row] { Own<CFiveToneDecodeForm>().OnStringEdited(row); }); });
    }
    On(IDC_ID_COUNT, [this] { Act([this] { Own<CFiveToneDecodeForm>().OnIdCountChanged(); }); });
}

void C5TDecodeDefineFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    C5TStripPage::DeclareSnapshot(parts);
    parts.Add(Image().m_fiveToneSystems);
    parts.Add(Image().m_fiveToneAutoAcks);
}

// ---- auto-acknowledge ----

C5TAutoAckFrm::C5TAutoAckFrm(const PageContext& context) : C5TStripPage(context) {}

std::unique_ptr<CRecordStripForm> C5TAutoAckFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CFiveToneAutoAckForm>(form, image);
}

std::vector<FormItem> C5TAutoAckFrm::OwnControls() const
{
    using namespace FiveToneIds::AutoAck;
    return {list(IDC_TELEGRAM, 3201, IDC_TELEGRAM_LABEL),
            edit(IDC_DELAY, 3202, IDC_DELAY_LABEL, IDC_DELAY_SPIN, 4, 0),
            list(IDC_CHANNEL, 3203, IDC_CHANNEL_LABEL),
            check(IDC_OPTION1, 3204),
            check(IDC_OPTION2, 3205),
            check(IDC_OPTION3, 3206)};
}

void C5TAutoAckFrm::SetUpOwn()
{
    fillListSpin(Spin(FiveToneIds::AutoAck::IDC_DELAY_SPIN), CFiveToneAutoAckForm::DelayOffText(),
                 CFiveToneAutoAckForm::kDelayStep);
}

void C5TAutoAckFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    C5TStripPage::DeclareSnapshot(parts);
    parts.Add(Image().m_fiveToneTelegrams);
}

// ---- status ----

C5TStatusFrm::C5TStatusFrm(const PageContext& context) : C5TStripPage(context) {}

std::unique_ptr<CRecordStripForm> C5TStatusFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CFiveToneStatusForm>(form, image);
}

std::vector<FormItem> C5TStatusFrm::OwnControls() const
{
    using namespace FiveToneIds::Status;
    return {edit(IDC_NAME, 3207, IDC_NAME_LABEL, 0, 16), edit(IDC_CODE, 3210, IDC_CODE_LABEL, 0, 3)};
}

void C5TStatusFrm::SetUpOwn()
{
    using namespace FiveToneIds::Status;
    if (auto* e = qobject_cast<CSubEdit*>(ControlWidget(IDC_CODE))) {
        e->SetAllowedChars(QStringLiteral("0123456789ABCDEF"), false);
        // Letters show in upper case as they are typed, as they are stored.
        e->SetRangeCheck(false, {}, {}, true);
    }
}
