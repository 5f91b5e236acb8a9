#include "gui/pages/analog/mdcstripfrms.h"

#include "core/analog/mdcforms.h"
#include "core/model/machinedata.h"
#include "gui/controls/subedit.h"

#include <QLineEdit>

namespace {

using namespace MdcIds;

FormItem group(int id, int text, const char* literal = nullptr)
{
    return {.kind = FormItemKind::Group, .id = id, .text = text, .literal = literal};
}

// Letters show in upper case as they are typed, pasted ones too.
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

// The message and status entries: the system list follows the systems in use.
StripPageDecl entryPage(StripPageDecl::Rules rules, std::vector<FormItem> rows)
{
    return {
        .rules = std::move(rules),
        .rows = [rows = std::move(rows)](
                    CRecordStripForm&) { return std::vector<StripRow>(rows.begin(), rows.end()); },
        .goToLength = 2,
        .parts = [](CPageSnapshot& parts, CMachineData& image) { parts.Add(image.m_mdcSystems); },
    };
}

} // namespace

// ---- systems ----

StripPageDecl MdcSystemPage(const PageContext& context)
{
    using namespace MdcIds::System;
    using F = CMdcSystemForm;
    // The own and group IDs: hex digits kept in their range, in upper case.
    const auto id = [](int id, int text, int label, const char* allowed, const char* min, const char* max) {
        return Acting<F>(EditItem(id, text,
                                  {.label = label,
                                   .maxLength = int(std::strlen(max)),
                                   .allowed = allowed,
                                   .hexMin = min,
                                   .hexMax = max,
                                   .upper = true}),
                         [id](F& f) { f.OnIdEdited(id); });
    };
    const auto value = [](int id, int text, int label, int spin, int maxLength, double lo, double hi,
                          double step) {
        return EditItem(
            id, text,
            {.label = label, .spin = spin, .maxLength = maxLength, .lo = lo, .hi = hi, .step = step});
    };
    // The list spins' first entry is a word: no limit that would cut it.
    const auto words = [](int k, int text, const QStringList& texts) {
        return EditItem(
            kValues2[k], text,
            {.label = kValues2Labels[k], .spin = kValues2Spins[k], .mode = 1, .spinTexts = texts});
    };
    StripPageDecl decl{
        .rules = StripRules<F>(),
        .rows =
            [id, value, words](CRecordStripForm&) {
                // The fields the template kept below its form join the groups they belong with,
                // the groups in three columns.
                const auto v1 = [&value](int k, int text, int maxLength, double lo, double hi, double step) {
                    return value(kValues1[k], text, kValues1Labels[k], kValues1Spins[k], maxLength, lo, hi,
                                 step);
                };
                const auto v2 = [&value](int k, int text, double lo, double hi, double step) {
                    return value(kValues2[k], text, kValues2Labels[k], kValues2Spins[k], 4, lo, hi, step);
                };
                return std::vector<StripRow>{
                    group(34057, 2282),
                    id(IDC_OWN_ID, 2201, IDC_OWN_ID_LABEL, "0123456789ABCDEabcde", "0001", "DEEE"),
                    id(IDC_GROUP_ID, 2202, IDC_GROUP_ID_LABEL, "0123456789ABCDEFabcdef", "001", "EEE"),
                    StripList(IDC_PTT_ID, 2203, IDC_PTT_ID_LABEL),
                    StripCheck(kFlags1[0], 2204),
                    StripCheck(kFlags1[1], 2205),
                    StripCheck(kFlags1[2], 2206),
                    StripCheck(kFlags1[3], 2207),
                    StripCheck(kFlags1[4], 2208),
                    StripCheck(kFlags1[5], 2209),
                    group(IDC_FLAGS_GROUP, 2222),
                    StripCheck(kFlags23[3], 2223),
                    StripCheck(kFlags23[4], 2224),
                    StripCheck(kFlags23[5], 2225),
                    StripCheck(kFlags23[6], 2226),
                    group(1018, 2280),
                    StripList(IDC_CHOICE10, 2210, IDC_CHOICE10_LABEL),
                    StripList(IDC_CHOICE11, 2281, IDC_CHOICE11_LABEL),
                    StripList(IDC_CHOICE20, 2228, IDC_CHOICE20_LABEL),
                    StripCheck(kFlags23[0], 2219),
                    StripCheck(kFlags23[1], 2220),
                    StripCheck(kFlags23[2], 2221),
                    StripCheck(kFlags23[7], 2227),
                    group(1036, 2284),
                    StripList(IDC_CHOICE27, 2236, IDC_CHOICE27_LABEL),
                    StripList(IDC_TONE_FREQ, 2242, IDC_TONE_FREQ_LABEL),
                    v2(0, 2244, 10, 120, 10),
                    v2(1, 2245, 10, 120, 10),
                    StripCheck(kFlag28, 2241),
                    StripCheck(kFlag30, 2243),
                    group(1037, 2283),
                    v1(0, 2230, 4, 0, 4500, 25),
                    v1(1, 2231, 2, 0, 96, 1),
                    v1(2, 2232, 4, 0, 4500, 25),
                    v1(3, 2233, 4, 0, 4500, 25),
                    v1(4, 2234, 4, 0, 4500, 25),
                    v1(5, 2235, 4, 0, 17, 0.1),
                    group(1034, 0, "DOS"),
                    v2(2, 2246, 0, 4500, 25),
                    v2(3, 2247, 0, 500, 25),
                    group(1035, 0, "RTT"),
                    words(4, 2248, F::RttTimeTexts()),
                    words(5, 2249, F::RttValueTexts()),
                };
            },
        .tabsFit = true,
        .setUp =
            [](CRecordStripPage& page) {
                page.ArrangeGroups({{34057, IDC_FLAGS_GROUP}, {1018, 1036}, {1037, 1034, 1035}});
                for (int id : {IDC_OWN_ID, IDC_GROUP_ID})
                    if (auto* w = qobject_cast<CSubEdit*>(page.ControlWidget(id)))
                        upperAsTyped(w);
            },
    };
    // Models with fewer options hide five of them; their fields still load and save.
    if (context.model.Traits().mdcFewOptions)
        decl.hidden.assign(std::begin(kFewOptionsHidden), std::end(kFewOptionsHidden));
    return decl;
}

// ---- messages and status entries ----

StripPageDecl MdcShortPage(const PageContext&)
{
    using namespace MdcIds::Message;
    return entryPage(
        StripRules<CMdcMessageForm>(),
        {group(IDC_GROUP, 2278), EditItem(IDC_TEXT, 2286, {.label = IDC_TEXT_LABEL, .maxLength = 16}),
         StripList(IDC_SYSTEM, 2262, IDC_SYSTEM_LABEL), StripList(IDC_INDEX, 2287, IDC_INDEX_LABEL),
         StripCheck(IDC_FLAG_A, 2263), StripCheck(IDC_FLAG_B, 2264)});
}

StripPageDecl MdcStatusPage(const PageContext&)
{
    using namespace MdcIds::Status;
    return entryPage(StripRules<CMdcStatusForm>(),
                     {group(IDC_GROUP, 2279),
                      EditItem(IDC_TEXT, 2279, {.label = IDC_TEXT_LABEL, .maxLength = 16}),
                      StripList(IDC_SYSTEM, 2262, IDC_SYSTEM_LABEL), StripCheck(IDC_FLAG_A, 2263),
                      StripCheck(IDC_FLAG_B, 2264)});
}
