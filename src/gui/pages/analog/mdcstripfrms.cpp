#include "gui/pages/analog/mdcstripfrms.h"

#include "core/model/machinedata.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/controls/subtabctrl.h"

#include <QLineEdit>

namespace {

using K = FormItemKind;
using namespace MdcIds;

FormItem list(int id, int text, int label)
{
    return {.kind = K::List, .id = id, .text = text, .label = label};
}

FormItem check(int id, int text)
{
    return {.kind = K::Check, .id = id, .text = text};
}

FormItem group(int id, int text, const char* literal = nullptr)
{
    return {.kind = K::Group, .id = id, .text = text, .literal = literal};
}

// Letters show in upper case as they are typed.
void upperAsTyped(CSubEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text != text.toUpper()) {
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
        }
    });
}

} // namespace

// ---- systems ----

CMdcSystemFrm::CMdcSystemFrm(const PageContext& context) : CRecordStripPage(context) {}

std::unique_ptr<CRecordStripForm> CMdcSystemFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CMdcSystemForm>(form, image);
}

std::vector<FormItem> CMdcSystemFrm::OwnControls() const
{
    using namespace MdcIds::System;
    // The fields the template kept below its form join the groups they belong with; SetUpOwn
    // sets the groups in three columns.
    return {
        group(34057, 2282),
        EditItem(IDC_OWN_ID, 2201, {.label = IDC_OWN_ID_LABEL, .spin = 0, .maxLength = 4}),
        EditItem(IDC_GROUP_ID, 2202, {.label = IDC_GROUP_ID_LABEL, .spin = 0, .maxLength = 3}),
        list(IDC_PTT_ID, 2203, IDC_PTT_ID_LABEL),
        check(kFlags1[0], 2204),
        check(kFlags1[1], 2205),
        check(kFlags1[2], 2206),
        check(kFlags1[3], 2207),
        check(kFlags1[4], 2208),
        check(kFlags1[5], 2209),
        group(IDC_FLAGS_GROUP, 2222),
        check(kFlags23[3], 2223),
        check(kFlags23[4], 2224),
        check(kFlags23[5], 2225),
        check(kFlags23[6], 2226),
        group(1018, 2280),
        list(IDC_CHOICE10, 2210, IDC_CHOICE10_LABEL),
        list(IDC_CHOICE11, 2281, IDC_CHOICE11_LABEL),
        list(IDC_CHOICE20, 2228, IDC_CHOICE20_LABEL),
        check(kFlags23[0], 2219),
        check(kFlags23[1], 2220),
        check(kFlags23[2], 2221),
        check(kFlags23[7], 2227),
        group(1036, 2284),
        list(IDC_CHOICE27, 2236, IDC_CHOICE27_LABEL),
        list(IDC_TONE_FREQ, 2242, IDC_TONE_FREQ_LABEL),
        EditItem(kValues2[0], 2244, {.label = kValues2Labels[0], .spin = kValues2Spins[0], .maxLength = 4}),
        EditItem(kValues2[1], 2245, {.label = kValues2Labels[1], .spin = kValues2Spins[1], .maxLength = 4}),
        check(kFlag28, 2241),
        check(kFlag30, 2243),
        group(1037, 2283),
        EditItem(kValues1[0], 2230, {.label = kValues1Labels[0], .spin = kValues1Spins[0], .maxLength = 4}),
        EditItem(kValues1[1], 2231, {.label = kValues1Labels[1], .spin = kValues1Spins[1], .maxLength = 2}),
        EditItem(kValues1[2], 2232, {.label = kValues1Labels[2], .spin = kValues1Spins[2], .maxLength = 4}),
        EditItem(kValues1[3], 2233, {.label = kValues1Labels[3], .spin = kValues1Spins[3], .maxLength = 4}),
        EditItem(kValues1[4], 2234, {.label = kValues1Labels[4], .spin = kValues1Spins[4], .maxLength = 4}),
        EditItem(kValues1[5], 2235, {.label = kValues1Labels[5], .spin = kValues1Spins[5], .maxLength = 4}),
        group(1034, 0, "DOS"),
        EditItem(kValues2[2], 2246, {.label = kValues2Labels[2], .spin = kValues2Spins[2], .maxLength = 4}),
        EditItem(kValues2[3], 2247, {.label = kValues2Labels[3], .spin = kValues2Spins[3], .maxLength = 4}),
        group(1035, 0, "RTT"),
        // The list spins' first entry is a word: no limit that would cut it.
        EditItem(kValues2[4], 2248,
                 {.label = kValues2Labels[4], .spin = kValues2Spins[4], .maxLength = 0, .mode = 1}),
        EditItem(kValues2[5], 2249,
                 {.label = kValues2Labels[5], .spin = kValues2Spins[5], .maxLength = 0, .mode = 1}),
    };
}

void CMdcSystemFrm::SetUpOwn()
{
    using namespace MdcIds::System;
    Tabs()->setUsesScrollButtons(false);
    ArrangeGroups({{34057, IDC_FLAGS_GROUP}, {1018, 1036}, {1037, 1034, 1035}});
    struct IdEdit {
        int id;
        const char *chars, *max, *min;
    };
    for (const IdEdit& e : {IdEdit{IDC_OWN_ID, "0123456789ABCDE", "DEEE", "0001"},
                            IdEdit{IDC_GROUP_ID, "0123456789ABCDEF", "EEE", "001"}}) {
        if (auto* w = qobject_cast<CSubEdit*>(ControlWidget(e.id))) {
            w->SetAllowedChars(QLatin1String(e.chars), false);
            w->SetRangeCheck(true, QLatin1String(e.max), QLatin1String(e.min), true);
            upperAsTyped(w);
        }
        const int id = e.id;
        On(id, [this, id] { Act([this, id] { static_cast<CMdcSystemForm&>(Rules()).OnIdEdited(id); }); });
    }
    const double ranges[6][3] = {{0, 4500, 25}, {0, 96, 1},    {0, 4500, 25},
                                 {0, 4500, 25}, {0, 4500, 25}, {0, 17, 0.1}};
    for (int k = 0; k < 6; ++k)
        SetSpinRange(kValues1Spins[k], ranges[k][0], ranges[k][1], ranges[k][2]);
    SetSpinRange(kValues2Spins[0], 10, 120, 10);
    SetSpinRange(kValues2Spins[1], 10, 120, 10);
    SetSpinRange(kValues2Spins[2], 0, 4500, 25);
    SetSpinRange(kValues2Spins[3], 0, 500, 25);
    if (CSubSpin* spin = Spin(kValues2Spins[4]))
        for (const QString& text : CMdcSystemForm::RttTimeTexts())
            spin->AddString(text);
    if (CSubSpin* spin = Spin(kValues2Spins[5]))
        for (const QString& text : CMdcSystemForm::RttValueTexts())
            spin->AddString(text);
    // Models with fewer options hide five of them; their fields still load and save.
    if (Image().Model().Traits().mdcFewOptions)
        for (int id : kFewOptionsHidden) {
            Form().Show(id, false);
            if (auto* w = findChild<QWidget*>(QString::number(id)))
                w->hide();
        }
}

// ---- messages and status entries ----

void CMdcEntryFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    CRecordStripPage::DeclareSnapshot(parts);
    // The system list follows the systems in use.
    parts.Add(Image().m_mdcSystems);
}

CMdcShortFrm::CMdcShortFrm(const PageContext& context) : CMdcEntryFrm(context) {}

std::unique_ptr<CRecordStripForm> CMdcShortFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CMdcMessageForm>(form, image);
}

std::vector<FormItem> CMdcShortFrm::OwnControls() const
{
    using namespace MdcIds::Message;
    return {group(IDC_GROUP, 2278),
            EditItem(IDC_TEXT, 2286, {.label = IDC_TEXT_LABEL, .spin = 0, .maxLength = 16}),
            list(IDC_SYSTEM, 2262, IDC_SYSTEM_LABEL),
            list(IDC_INDEX, 2287, IDC_INDEX_LABEL),
            check(IDC_FLAG_A, 2263),
            check(IDC_FLAG_B, 2264)};
}

CMdcStatusFrm::CMdcStatusFrm(const PageContext& context) : CMdcEntryFrm(context) {}

std::unique_ptr<CRecordStripForm> CMdcStatusFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CMdcStatusForm>(form, image);
}

std::vector<FormItem> CMdcStatusFrm::OwnControls() const
{
    using namespace MdcIds::Status;
    return {group(IDC_GROUP, 2279),
            EditItem(IDC_TEXT, 2279, {.label = IDC_TEXT_LABEL, .spin = 0, .maxLength = 16}),
            list(IDC_SYSTEM, 2262, IDC_SYSTEM_LABEL), check(IDC_FLAG_A, 2263), check(IDC_FLAG_B, 2264)};
}
