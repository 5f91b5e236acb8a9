/*
 * Describes the scan parameters page as a table of controls bound to the record, and applies the
 * rules that depend on the switches and the sub-type. Table ties each edit to its bytes or flag
 * bits, SetUpControls decides what is visible, and applySwitches decides what is enabled. The same
 * applySwitches serves loading and clicking, with loading wrapped in a scope. Level edits are
 * cleaned as text in the form, while the table's binding converts them to stored bytes.
 */
#include "core/pdt/pdtscanparamform.h"

#include "core/app/ufapp.h"
#include "core/pdt/pdtscanrules.h"

#include <algorithm>

using namespace PdtScanParamIds;
using P = PDT_SCAN_PARAM_INFO;
using Row = PageControl<P>;

namespace {

constexpr int kTextSiteGroup = 6540;
constexpr int kTextSiteGroupWide = 6695;
constexpr int kTextExtendedList = 6697;

// Binds an edit to one raw byte of the record, so offset depends on the record's exact layout.
// With bias 150 a level of -130 is stored as 20 and -60 as 90; bias 0 stores the value itself.
FieldBinding<P> byteAt(int offset, int bias)
{
    return BindWith<P>(
        0, FieldKind::Number,
        [offset, bias](const P& p) { return int64_t(reinterpret_cast<const uint8_t*>(&p)[offset]) - bias; },
        [offset, bias](P& p, int64_t v) {
            reinterpret_cast<uint8_t*>(&p)[offset] = uint8_t((v + bias) & 0xFF);
        });
}
// The four switches share Flags, so setting one must leave the other bits alone: bit 0 is hunt, 1
// site, 2 roam and 3 roam low.
FieldBinding<P> flagBit(int bit)
{
    return BindWith<P>(
        0, FieldKind::Check, [bit](const P& p) { return int64_t((p.Flags >> bit) & 1); },
        [bit](P& p, int64_t v) { p.Flags = uint8_t(v ? p.Flags | (1 << bit) : p.Flags & ~(1 << bit)); });
}

Row level(int id, int text, int label, int spin, int offset)
{
    return Number<P>(id, text, byteAt(offset, 150), {.label = label, .spin = spin, .maxLength = 4},
                     PdtScanParams::kMinLevel, PdtScanParams::kMaxLevel);
}
Row value(int id, int text, int label, int spin, int offset, int lo, int hi, int maxLength)
{
    return Number<P>(id, text, byteAt(offset, 0), {.label = label, .spin = spin, .maxLength = maxLength}, lo,
                     hi);
}

} // namespace

int PdtScanParams::CleanLevel(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return kMaxLevel;
    // "-200" becomes -130 and "-45" becomes -60, the same value an empty text gets above.
    return std::clamp(v, kMinLevel, kMaxLevel);
}

int PdtScanParams::StepLevel(int level, int delta)
{
    // Only the sign of delta counts, so a delta of 5 still moves one dB; a delta of 0 moves down.
    return std::clamp(level + (delta > 0 ? 1 : -1), kMinLevel, kMaxLevel);
}

std::vector<Row> CPdtScanParamForm::Table(bool wide)
{
    // The dB value of the site group is one edit over two bytes: shown from +14 on the wide
    // sub-types, +21 otherwise; saved into both.
    FieldBinding<P> siteMargin = BindWith<P>(
        0, FieldKind::Number, [wide](const P& p) { return int64_t(wide ? p.Time : p.Values20[1]); },
        [](P& p, int64_t v) { p.Time = p.Values20[1] = uint8_t(v); });
    // The last numbers of a value row are its byte in the record, its lowest and highest value,
    // and its length in characters: HuntMargin is byte 20, 5..30, two characters. A level row ends
    // with its byte only, as its range is shared.
    return {
        Group<P>(ScanGroup, 6531),
        List<P>(ScanKind, 6531, &P::Byte0, {.label = ScanKindLabel}, {6543, 6542}),
        List<P>(ChannelList, 6685, &P::Mode, {.label = ChannelListLabel}, {6671, 6520}),
        Group<P>(HuntGroup, 6537),
        Check<P>(HuntSwitch, 6537, flagBit(0)),
        level(HuntLevel, 6538, 1905, 1907, 6),
        value(HuntTime, 6539, 1908, 1910, 7, 1, 10, 2),
        value(HuntMargin, 6632, 1912, 1918, 20, 5, 30, 2),
        level(HuntLeave, 6633, 1920, 1936, 23),
        level(HomeLevel, 6710, HomeLevelLabel, HomeLevelSpin, 15),
        Column<P>(),
        Group<P>(RoamGroup, 6541),
        Check<P>(RoamSwitch, 6541, flagBit(2)),
        level(RoamLevel, 6538, 1930, 1932, 12),
        value(RoamTime, 6539, 1933, 1935, 13, 1, 10, 2),
        value(RoamMargin, 6632, 1947, 1949, 22, 5, 30, 2),
        Check<P>(RoamLowSwitch, 6635, flagBit(3)),
        level(RoamLow, 6636, 1944, 1946, 25),
        Group<P>(SiteGroup, wide ? kTextSiteGroupWide : kTextSiteGroup),
        Check<P>(SiteSwitch, 6540, flagBit(1)),
        level(SiteLevel, 6538, 1923, 1925, 8),
        Number<P>(SiteTime, 6539,
                  BindWith<P>(
                      0, FieldKind::Number, [](const P& p) { return int64_t(p.Word10); },
                      [](P& p, int64_t v) { p.Word10 = uint16_t(v); }),
                  {.label = 1926, .spin = 1928, .maxLength = 3}, 1, 600),
        Number<P>(SiteMargin, 6632, siteMargin, {.label = 1937, .spin = 1939, .maxLength = 2}, 5, 30),
        value(SiteCount, 6634, 1940, 1942, 24, 2, 7, 1),
        CloseButton<P>(Close),
        HelpButton<P>(Help),
    };
}

// Table is static and takes its own wide argument, which must agree with this sub-type; otherwise
// the site margin is shown from the wrong one of its two bytes.
CPdtScanParamForm::CPdtScanParamForm(CFormModel& form, uint8_t subType)
    : m_form(form), m_subType(subType), m_wide(subType == 50 || subType == 52)
{
}

void CPdtScanParamForm::SetUpControls()
{
    // The wide sub-types get this entry on top of the two the table lists.
    if (m_wide)
        m_form.AddEntry(ChannelList, theUf.LoadLangString(kTextExtendedList), 2);
    const bool home = m_subType != 18 && m_subType != 20;
    for (int id : {HomeLevelLabel, HomeLevel, HomeLevelSpin})
        m_form.Show(id, home);
    for (int id : {ChannelList, ChannelListLabel})
        m_form.Show(id, m_wide);
    // SiteMargin and its spin are left out here because they stay visible on the wide sub-types.
    for (int id : {SiteSwitch, 1923, SiteLevel, 1925, 1926, SiteTime, 1928, 1940, SiteCount, 1942})
        m_form.Show(id, !m_wide);
}

// Recomputes every dependent control from the current switches, so it can be called at any time
// and in any state.
void CPdtScanParamForm::applySwitches()
{
    const bool hunt = m_form.IsChecked(HuntSwitch);
    for (int id :
         {HuntLevel, 1907, HuntTime, 1910, HuntMargin, 1918, HuntLeave, 1936, HomeLevel, HomeLevelSpin})
        m_form.Enable(id, hunt);
    // The wide sub-types hide SiteSwitch, so the margin they still show must not depend on it.
    const bool site = m_wide || m_form.IsChecked(SiteSwitch);
    for (int id : {SiteLevel, 1925, SiteTime, 1928, SiteMargin, 1939, SiteCount, 1942})
        m_form.Enable(id, site);
    const bool roam = m_form.IsChecked(RoamSwitch);
    for (int id : {RoamLevel, 1932, RoamTime, 1935, RoamMargin, 1949, RoamLowSwitch})
        m_form.Enable(id, roam);
    // Roam low cannot stay on without roam. It is cleared before it is read below, so its level
    // edit is disabled in the same pass.
    if (!roam && m_form.IsChecked(RoamLowSwitch)) {
        m_form.SetChecked(RoamLowSwitch, false);
        m_form.Touch(RoamLowSwitch);
    }
    const bool low = m_form.IsChecked(RoamLowSwitch);
    for (int id : {RoamLow, 1946})
        m_form.Enable(id, low);
}

void CPdtScanParamForm::RulesAfterLoad()
{
    // The scope must stay open while applySwitches runs, because that may clear and touch
    // RoamLowSwitch, and a load must not count as an edit.
    const CFormModel::LoadScope loading(m_form);
    applySwitches();
}

void CPdtScanParamForm::OnSwitch(int)
{
    applySwitches();
}

void CPdtScanParamForm::OnLevelLeft(int id)
{
    const QString clean = QString::number(PdtScanParams::CleanLevel(m_form.Text(id)));
    // The text is set only when cleaning changed it, so leaving an edit that already holds a clean
    // level does not write to the form.
    if (clean != m_form.Text(id))
        m_form.SetText(id, clean);
}

void CPdtScanParamForm::OnLevelStep(int id, int delta)
{
    bool ok = false;
    const int now = m_form.Text(id).trimmed().toInt(&ok);
    // An unreadable text steps from -60: down gives -61, up stays at -60.
    m_form.SetText(id, QString::number(PdtScanParams::StepLevel(ok ? now : PdtScanParams::kMaxLevel, delta)));
}
