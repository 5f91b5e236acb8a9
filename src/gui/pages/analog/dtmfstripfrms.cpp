#include "gui/pages/analog/dtmfstripfrms.h"

#include "core/analog/dtmfforms.h"
#include "core/analog/personalityform.h"
#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

#include <QGridLayout>
#include <QLabel>

namespace {

using K = FormItemKind;

FormItem edit(int id, int text, int label, int spin, int maxLength, int mode = 0)
{
    return EditItem(id, text, {.label = label, .spin = spin, .maxLength = maxLength, .mode = mode});
}

FormItem list(int id, int text, int label)
{
    return {.kind = K::List, .id = id, .text = text, .label = label};
}

FormItem check(int id, int text)
{
    return {.kind = K::Check, .id = id, .text = text};
}

FormItem column()
{
    return {.kind = K::Column};
}

// The spins of the items take the ranges of the fields they edit.
template <class Rec>
void setSpins(CRecordStripPage& page, const std::vector<FormItem>& items,
              const std::vector<FieldBinding<Rec>>& fields,
              const std::function<void(int, double, double, double)>& set)
{
    for (const FormItem& item : items)
        for (const FieldBinding<Rec>& b : fields)
            if (item.spin != 0 && b.id == item.id && b.kind == FieldKind::Number)
                set(item.spin, b.lo, b.hi, b.step);
}

void allowDigits(QWidget* w, const char* chars)
{
    if (auto* e = qobject_cast<CSubEdit*>(w))
        e->SetAllowedChars(QString::fromLatin1(chars), true);
}

constexpr const char* kNumbers[16] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                      "9", "10", "11", "12", "13", "14", "15", "16"};

} // namespace

std::vector<FormItem> CSignallingStripPage::PageButtons() const
{
    return {{.kind = K::CloseButton, .id = 1066, .text = 90008},
            {.kind = K::HelpButton, .id = 1043, .text = 90040}};
}

// ---- DTMF systems ----

CDtmfSystemFrm::CDtmfSystemFrm(const PageContext& context) : CDtmfSystemFrm(context, false) {}

CDtmfSystemFrm::CDtmfSystemFrm(const PageContext& context, bool fiveToneLayout)
    : CSignallingStripPage(context), m_fiveToneLayout(fiveToneLayout)
{
}

CDtmfSystem5TFrm::CDtmfSystem5TFrm(const PageContext& context) : CDtmfSystemFrm(context, true) {}

std::unique_ptr<CRecordStripForm> CDtmfSystemFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CDtmfSystemForm>(form, image);
}

std::vector<FormItem> CDtmfSystemFrm::OwnControls() const
{
    using namespace DtmfIds::System;
    const FormItem time1 = edit(IDC_TIME1, 5404, IDC_TIME1_LABEL, IDC_TIME1_SPIN, 4);
    const FormItem time2 = edit(IDC_TIME2, 5405, IDC_TIME2_LABEL, IDC_TIME2_SPIN, 4);
    const FormItem longTime = edit(IDC_LONG_TIME, 5410, IDC_LONG_TIME_LABEL, IDC_LONG_TIME_SPIN, 5);
    const FormItem starHash = list(IDC_STAR_HASH, 5408, IDC_STAR_HASH_LABEL);
    // Flags 2 and 3 show in neither layout; every field loads and saves in both.
    if (m_fiveToneLayout)
        return {time1, time2, longTime, starHash};
    return {time1,
            time2,
            edit(IDC_TIME3, 5406, IDC_TIME3_LABEL, IDC_TIME3_SPIN, 4),
            list(IDC_OPTION_A, 5407, IDC_OPTION_A_LABEL),
            starHash,
            list(IDC_OPTION_B, 5409, IDC_OPTION_B_LABEL),
            longTime,
            check(IDC_FLAG1, 5411),
            column(),
            list(IDC_PTT_ID, 2203, IDC_PTT_ID_LABEL),
            edit(IDC_CODE1, 5423, IDC_CODE1_LABEL, 0, 8),
            edit(IDC_CODE2, 5424, IDC_CODE2_LABEL, 0, 8),
            list(IDC_KEY_CODE, 5415, IDC_KEY_CODE_LABEL),
            edit(IDC_COUNT, 5420, IDC_COUNT_LABEL, IDC_COUNT_SPIN, 3),
            list(IDC_OPTION_C, 5421, IDC_OPTION_C_LABEL),
            edit(IDC_TIME4, 5422, IDC_TIME4_LABEL, IDC_TIME4_SPIN, 4)};
}

void CDtmfSystemFrm::SetUpOwn()
{
    using namespace DtmfIds::System;
    setSpins(*this, OwnControls(), Own<CDtmfSystemForm>().Fields(),
             [this](int spin, double lo, double hi, double step) { SetSpinRange(spin, lo, hi, step); });
    for (int id : {IDC_CODE1, IDC_CODE2})
        allowDigits(ControlWidget(id), kDtmfDigitChars);
    On(IDC_PTT_ID, [this] { CDtmfSystemForm::PttIdRule(Form()); });
    On(IDC_KEY_CODE, [this] { Act([this] { Own<CDtmfSystemForm>().OnKeyCodeChange(); }); });
}

// ---- DTMF call list ----

CDtmfCallListFrm::CDtmfCallListFrm(const PageContext& context) : CSignallingStripPage(context) {}

std::unique_ptr<CRecordStripForm> CDtmfCallListFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CDtmfCallListForm>(form, image);
}

std::vector<FormItem> CDtmfCallListFrm::OwnControls() const
{
    using namespace DtmfIds::CallList;
    // The flag and the channel show in no layout; they load and save like the others.
    return {edit(IDC_NAME, 5434, IDC_NAME_LABEL, 0, 16), list(IDC_SYSTEM, 5400, IDC_SYSTEM_LABEL),
            edit(IDC_DIGITS, 5433, IDC_DIGITS_LABEL, 0, 16)};
}

void CDtmfCallListFrm::SetUpOwn()
{
    allowDigits(ControlWidget(DtmfIds::CallList::IDC_DIGITS), kDtmfDigitChars);
}

void CDtmfCallListFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    CSignallingStripPage::DeclareSnapshot(parts);
    // The system list follows the systems in use.
    parts.Add(Image().m_dtmfSystems);
}

// ---- DTMF decode ----

CDtmfDecodeFrm::CDtmfDecodeFrm(const PageContext& context) : CSignallingStripPage(context) {}

std::unique_ptr<CRecordStripForm> CDtmfDecodeFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CDtmfDecodeForm>(form, image);
}

std::vector<FormItem> CDtmfDecodeFrm::OwnControls() const
{
    using namespace DtmfIds::Decode;
    return {edit(IDC_DIGITS, 5433, IDC_DIGITS_LABEL, 0, 16),
            list(IDC_KIND, 5435, IDC_KIND_LABEL),
            list(IDC_OPTION, 5437, IDC_OPTION_LABEL),
            list(IDC_CALL_LIST, 5438, IDC_CALL_LIST_LABEL),
            edit(IDC_TIME, 5439, IDC_TIME_LABEL, IDC_TIME_SPIN, 5, 1),
            check(IDC_FLAG1, 5440),
            check(IDC_FLAG2, 5441),
            check(IDC_FLAG3, 5442)};
}

void CDtmfDecodeFrm::SetUpOwn()
{
    using namespace DtmfIds::Decode;
    using F = CDtmfDecodeForm;
    allowDigits(ControlWidget(IDC_DIGITS), kDtmfDigitChars);
    if (CSubSpin* spin = Spin(IDC_TIME_SPIN)) {
        spin->AddString(F::NoneText());
        for (int ms = F::kTimeStep; ms <= 255 * F::kTimeStep; ms += F::kTimeStep)
            spin->AddString(QString::number(ms));
    }
    On(IDC_KIND, [this] { F::KindRule(Form()); });
    On(IDC_OPTION, [this] { F::OptionRule(Form()); });
    On(IDC_CALL_LIST, [this] { F::CallListRule(Form()); });
}

void CDtmfDecodeFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    CSignallingStripPage::DeclareSnapshot(parts);
    // The call-list list follows the entries in use.
    parts.Add(Image().m_dtmfContacts);
}

// ---- phone-interconnect systems ----

CPhoneSystemFrm::CPhoneSystemFrm(const PageContext& context) : CSignallingStripPage(context) {}

std::unique_ptr<CRecordStripForm> CPhoneSystemFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CPhoneSystemForm>(form, image);
}

std::vector<FormItem> CPhoneSystemFrm::OwnControls() const
{
    using namespace DtmfIds::Phone;
    return {edit(IDC_GATEWAY, 7701, IDC_GATEWAY_LABEL, IDC_GATEWAY_SPIN, 4),
            edit(IDC_VISIT, 7702, IDC_VISIT_LABEL, 0, 8),
            edit(IDC_BREAK, 7703, IDC_BREAK_LABEL, 0, 8),
            edit(IDC_DELAY, 7704, IDC_DELAY_LABEL, IDC_DELAY_SPIN, 4),
            edit(IDC_DURATION, 7705, IDC_DURATION_LABEL, IDC_DURATION_SPIN, 4),
            edit(IDC_INTERVAL, 7706, IDC_INTERVAL_LABEL, IDC_INTERVAL_SPIN, 4),
            edit(IDC_PAUSE, 7707, IDC_PAUSE_LABEL, IDC_PAUSE_SPIN, 4)};
}

std::vector<FormItem> CPhoneSystemFrm::PageButtons() const
{
    return {{.kind = K::CloseButton, .id = DtmfIds::Phone::IDC_CLOSE, .text = 90008},
            {.kind = K::HelpButton, .id = 1043, .text = 90040}};
}

void CPhoneSystemFrm::SetUpOwn()
{
    using namespace DtmfIds::Phone;
    setSpins(*this, OwnControls(), Own<CPhoneSystemForm>().Fields(),
             [this](int spin, double lo, double hi, double step) { SetSpinRange(spin, lo, hi, step); });
    for (int id : {IDC_VISIT, IDC_BREAK})
        allowDigits(ControlWidget(id), kDtmfDigitChars);
    for (int id : {IDC_GATEWAY, IDC_DELAY, IDC_DURATION, IDC_INTERVAL, IDC_PAUSE})
        allowDigits(ControlWidget(id), "0123456789");
}

// ---- signalling personalities ----

CPersonalFrm::CPersonalFrm(const PageContext& context)
    : CSignallingStripPage(context), m_helpTopic(CPersonalityForm::HelpTopicText(context.model)),
      m_fiveTone(context.model.FiveToneSet()), m_dtmfOnly(context.model.Traits().dtmfDecodeOnly)
{
}

std::unique_ptr<CRecordStripForm> CPersonalFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CPersonalityForm>(form, image, m_fiveTone, m_dtmfOnly);
}

std::vector<FormItem> CPersonalFrm::OwnControls() const
{
    using namespace PersonalityIds;
    std::vector<FormItem> items;
    if (m_fiveTone) {
        items = {{.kind = K::Label, .id = IDC_PTT_GROUP, .literal = "PTT"},
                 list(IDC_PTT, 3400, IDC_PTT_LABEL),
                 list(IDC_PTT_TEL1, 3402, IDC_PTT_TEL1_LABEL),
                 list(IDC_PTT_TEL2, 3403, IDC_PTT_TEL2_LABEL),
                 check(IDC_OPTION1, 3416),
                 {.kind = K::Label, .id = IDC_ROWS_GROUP, .text = 3421},
                 {.kind = K::Label, .id = IDC_HEADER1, .text = 3413},
                 {.kind = K::Label, .id = IDC_HEADER2, .text = 3413}};
        for (int r = 0; r < kRows; ++r) {
            items.push_back(list(RowChoice(r), 3404 + r, RowLabel(r)));
            items.push_back(list(RowTelegram(r), 0, 0));
        }
    } else {
        items = {list(IDC_KIND, 3424, IDC_KIND_LABEL)};
    }
    items.push_back({.kind = K::Label, .id = IDC_DECODE_GROUP, .text = 3422});
    for (int i = 0; i < kSelections; ++i)
        items.push_back({.kind = K::Check, .id = Selection(i), .literal = kNumbers[i]});
    return items;
}

void CPersonalFrm::SetUpOwn()
{
    using namespace PersonalityIds;
    using F = CPersonalityForm;
    auto take = [this](int id) {
        QWidget* w = ControlWidget(id) ? ControlWidget(id) : findChild<QWidget*>(QString::number(id));
        if (w != nullptr)
            TakeFromLayout(w);
        return w;
    };
    if (m_fiveTone) {
        // The six rows: the choice and its telegram under their headers.
        auto* rows = new QGridLayout;
        rows->addWidget(take(IDC_ROWS_GROUP), 0, 0);
        rows->addWidget(take(IDC_HEADER1), 0, 1);
        rows->addWidget(take(IDC_HEADER2), 0, 2);
        for (int r = 0; r < kRows; ++r) {
            rows->addWidget(take(RowLabel(r)), r + 1, 0);
            rows->addWidget(take(RowChoice(r)), r + 1, 1);
            rows->addWidget(take(RowTelegram(r)), r + 1, 2);
        }
        InsertAboveButtons(rows);
    }
    // The sixteen selections in two rows of eight under their caption.
    auto* marks = new QGridLayout;
    marks->addWidget(take(IDC_DECODE_GROUP), 0, 0, 1, 8);
    for (int i = 0; i < kSelections; ++i)
        marks->addWidget(take(Selection(i)), 1 + i / 8, i % 8);
    InsertAboveButtons(marks);

    On(IDC_PTT, [this] { F::PttRule(Form()); });
    for (int r = 0; r < kRows; ++r)
        On(RowChoice(r), [this, r] { F::RowRule(Form(), r); });
    On(IDC_KIND, [this] { Own<F>().UpdateDecodeButtons(); });
    for (int i = 0; i < kSelections; ++i)
        On(Selection(i), [this, i] { Act([this, i] { Own<F>().OnSelectionClicked(i); }); });
}

void CPersonalFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    CSignallingStripPage::DeclareSnapshot(parts);
    // The telegram lists and the selections follow the tables they name.
    parts.Add(Image().m_fiveToneTelegrams);
    parts.Add(Image().m_fiveToneDecodeDefs);
    parts.Add(Image().m_twoToneDecodes);
    parts.Add(Image().m_dtmfDecodes);
}
