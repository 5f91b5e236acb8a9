/*
 * Builds the form for the repeater's common settings record and keeps the two in step. The row
 * table binds most controls straight to record fields; what a plain binding can't do is left to
 * the rule methods, which fill the lists once, refresh dependent controls after each load, correct
 * the form before a store and write the time zone back. The module switches are read once, at
 * construction, and steer both the rows and the setup. The zone table must be filled during setup,
 * before a load or a store looks anything up in it.
 */
#include "gui/pages/repeater/repeatercommonpage.h"

#include <QLineEdit>

namespace {

using Common = REPEATER_COMMON_INFO;
constexpr double kMaxId = 16777215;
constexpr int kPasswordLength = 8;
constexpr char kDigits[] = "0123456789";

// The five hang times are elements of one array, which a member pointer can't name, so each row
// gets a getter and a setter that carry the index by value. The first row, with index 0 and lo 0,
// edits hangtimes[0] from 0 to 7000 in steps of 500.
PageControl<Common> hangRow(int id, int label, int spin, int index, double lo)
{
    return Number<Common>(id, 0,
                          BindWith<Common>(
                              id, FieldKind::Number,
                              [index](const Common& r) { return int64_t(r.hangtimes[index]); },
                              [index](Common& r, int64_t v) { r.hangtimes[index] = int32_t(v); }),
                          {.label = label, .spin = spin, .maxLength = 4, .allowed = kDigits}, lo, 7000, 500);
}

} // namespace

CCommonSet::CCommonSet(const RepeaterPageContext& context)
    : CRepeaterDocPage(context), m_switches(ReadCommonSwitches())
{
}

std::vector<RepeaterRow<Common>> CCommonSet::Rows() const
{
    // With addpdt the list chooses DMR or PDT, stored as the repeater type; else the work mode.
    int32_t Common::*mode = m_switches.addpdt ? &Common::type_of_repeater : &Common::workmode;
    // The frequency coefficient is kept in thousandths: the shown range 0.8 to 1.2 stands for 800
    // to 1200 in digital_mod_coef, and one spin step of 0.01 for 10. The password edit has no
    // length here because RulesAfterLoad() sets it after the text is in. The time zone list is
    // bound to no field, so RulesAfterLoad() selects its entry and SaveRules() stores it.
    return {
        {Number<Common>(3000, 0, &Common::bs_id, {.label = 3237, .maxLength = 8, .allowed = kDigits}, 1,
                        kMaxId),
         "device_id"},
        {TextEdit<Common>(3245, 0,
                          BindText<Common>(
                              3245, [](const Common& r) { return r.alias; },
                              [](Common& r, const QString& text) { r.alias = text; }),
                          {.label = 3246, .maxLength = 16}),
         "alias"},
        {List<Common>(3006, 0, BindField(3006, FieldKind::ListIndex, mode), {.label = 3238}), "workmode"},
        {List<Common>(3007, 0, &Common::type_of_vocoder, {.label = 3244}, {}), "type_of_vocoder"},
        {hangRow(3002, 3240, 3043, 0, 0), "ghangtime"},
        {hangRow(3003, 3241, 3046, 1, 0), "phangtime"},
        {hangRow(3004, 3242, 3047, 2, 0), "ehangtime"},
        {hangRow(kCommonCallHangEdit, 3243, 3048, 3, kCallHangMin), "changtime"},
        {hangRow(3008, 3247, 3049, 4, 0), "anahangtime"},
        {Number<Common>(3602, 0, &Common::min_access_msid,
                        {.label = 3601, .maxLength = 8, .allowed = kDigits}, 0, kMaxId),
         "radioidmin"},
        {Number<Common>(1006, 0, &Common::max_access_msid,
                        {.label = 3603, .maxLength = 8, .allowed = kDigits}, 0, kMaxId),
         "radioidmax"},
        {Number<Common>(kCommonFskEdit, 0, &Common::digital_mod_coef,
                        {.label = 3257, .spin = 3256, .maxLength = 4}, 0.8, 1.2, 0.01, 1000),
         "fskfmdev"},
        {Check<Common>(kCommonPasswordCheck, 834, &Common::enable_rw_password).OnChange(ApplyPasswordBox),
         nullptr},
        {TextEdit<Common>(kCommonPasswordEdit, 0,
                          BindText<Common>(
                              kCommonPasswordEdit, [](const Common& r) { return r.password; },
                              [](Common& r, const QString& text) { r.password = text; }),
                          {.allowed = "0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM"}),
         nullptr},
        {Check<Common>(kCommonTimeSyncCheck, 0, &Common::enable_net_time_sync).OnChange(ApplyTimeSyncBox),
         "en_time_sync"},
        {Number<Common>(kCommonPeriodEdit, 0, &Common::time_broadcast_period,
                        {.label = 3608, .spin = 3607, .maxLength = 3, .allowed = kDigits}, 15, 240),
         "bs_period"},
        {OwnList<Common>(kCommonTimeZoneList, 0, {.label = 3610}), "timezones"},
    };
}

void CCommonSet::SetUpRules()
{
    FillCommonLists(Form(), m_switches);
    ApplyCommonSwitches(Form(), m_switches);
    m_zones = RepeaterTimeZones();
    std::vector<FormEntry> entries;
    // Entry i of the list stands for m_zones[i], so a selection can be used directly as an index
    // into m_zones. Sorting or filtering one without the other would store the wrong zone.
    for (size_t i = 0; i < m_zones.size(); ++i)
        entries.push_back({m_zones[i].display, uint32_t(i)});
    Form().SetEntries(kCommonTimeZoneList, std::move(entries));
    // Only the display is masked; the form still holds the password as plain text.
    if (auto* password = qobject_cast<QLineEdit*>(ControlWidget(kCommonPasswordEdit)))
        password->setEchoMode(QLineEdit::Password);
}

void CCommonSet::RulesAfterLoad(const Common& rec)
{
    // The scope marks the changes below as part of loading. SaveRules() relies on this: it writes
    // the zone only when the list counts as edited by the user.
    const CFormModel::LoadScope loading(Form());
    // A longer stored password is shown whole; a password typed anew keeps to eight characters.
    SetTextLimit(kCommonPasswordEdit, kPasswordLength);
    // Both functions otherwise run when their check box changes, so they are called here to bring
    // the dependent controls in line with the loaded record.
    ApplyPasswordBox(Form());
    ApplyTimeSyncBox(Form());
    // A zone this system does not list leaves the list as it was, and the stored zone is kept.
    if (const int zone = FindTimeZone(m_zones, rec.tz_stand_name); zone >= 0)
        Form().SetCurSel(kCommonTimeZoneList, zone);
}

bool CCommonSet::CheckBeforeStore(bool validating)
{
    // Text that is empty or no number converts to 0 and is treated like any other value below the
    // minimum. The value is corrected instead of refused, so this check never stops a store.
    if (validating && Form().Text(kCommonCallHangEdit).toUInt() < uint(kCallHangMin))
        Form().SetText(kCommonCallHangEdit, QString::number(kCallHangMin));
    return true;
}

void CCommonSet::SaveRules(Common& rec)
{
    // The selection is negative when nothing is chosen, hence the range test before it is used as
    // an index.
    const int zone = Form().CurSel(kCommonTimeZoneList);
    if (Form().IsEdited(kCommonTimeZoneList) && zone >= 0 && zone < int(m_zones.size())) {
        // The key and the name must change together: the record holds both, while the next load
        // finds the zone by its name alone.
        rec.time_zone = uint32_t(m_zones[size_t(zone)].key);
        rec.tz_stand_name = m_zones[size_t(zone)].name;
    }
}
