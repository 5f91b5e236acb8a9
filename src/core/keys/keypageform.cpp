/*
 * Ties the key press rows to the form model. Two constant tables link each press to its list,
 * label, caption text and KEY_FUNC_INFO member, and the set-up functions walk them to fill each
 * list from the matching function builder and to hide or lock rows. The designated channel and
 * accessory rules read the form's current selection or check, so their result holds only until
 * that state changes.
 */
#include "core/keys/keypageform.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/model/machinetables.h"
#include "core/model/modelcatalog.h"

namespace {

using K = KEY_FUNC_INFO;
using PK = PortableKey;
using MK = MobileKey;

// The key column is a plain int because two enums share the row type: P1 is 4 as a PortableKey but
// 1 as a MobileKey, so a row must be cast to the enum of its own table. The lists 1232 and 1238
// are the ones DesignatedChannelRule reads as IDC_SK1_LONG and IDC_SK2_LONG.
constexpr KeyPressRow kPortable[] = {
    {1230, 1228, 1402, &K::TKShort, int(PK::TK), false},
    {1231, 1229, 1403, &K::TkLong, int(PK::TK), true},
    {1069, 1233, 1404, &K::SK1Short, int(PK::SK1), false},
    {1232, 1234, 1405, &K::SK1Long, int(PK::SK1), true},
    {1235, 1236, 1406, &K::SK2Short, int(PK::SK2), false},
    {1238, 1237, 1407, &K::SK2Long, int(PK::SK2), true},
    {1239, 1241, 1408, &K::SK3Short, int(PK::SK3), false},
    {1240, 1242, 1409, &K::SK3Long, int(PK::SK3), true},
    {1243, 1267, 1551, &K::P1Short, int(PK::P1), false},
    {1244, 1268, 1550, &K::P1Long, int(PK::P1), true},
    {1245, 1269, 1553, &K::P2Short, int(PK::P2), false},
    {1246, 1274, 1552, &K::P2Long, int(PK::P2), true},
    {1247, 1270, 1555, &K::P3Short, int(PK::P3), false},
    {1248, 1275, 1554, &K::P3Long, int(PK::P3), true},
    {1249, 1271, 1565, &K::P4Short, int(PK::P4), false},
    {1250, 1276, 1566, &K::P4Long, int(PK::P4), true},
    {1251, 1272, 1567, &K::P5Short, int(PK::P5), false},
    {1252, 1277, 1568, &K::P5Long, int(PK::P5), true},
    {1253, 1273, 1569, &K::P6Short, int(PK::P6), false},
    {1254, 1278, 1570, &K::P6Long, int(PK::P6), true},
};

// Reuses the portable table's list ids, label ids and fields for the same presses; only the
// caption texts and the key numbers differ.
constexpr KeyPressRow kMobile[] = {
    {1230, 1228, 1525, &K::TKShort, int(MK::TK), false}, {1231, 1229, 1524, &K::TkLong, int(MK::TK), true},
    {1243, 1267, 1410, &K::P1Short, int(MK::P1), false}, {1244, 1268, 1411, &K::P1Long, int(MK::P1), true},
    {1245, 1269, 1412, &K::P2Short, int(MK::P2), false}, {1246, 1274, 1413, &K::P2Long, int(MK::P2), true},
    {1247, 1270, 1414, &K::P3Short, int(MK::P3), false}, {1248, 1275, 1415, &K::P3Long, int(MK::P3), true},
    {1249, 1271, 1416, &K::P4Short, int(MK::P4), false}, {1250, 1276, 1417, &K::P4Long, int(MK::P4), true},
};

bool Shown(PortableKey key, const KeyFacts& facts)
{
    switch (key) {
    case PK::TK:
    case PK::SK1:
    case PK::SK2:
        return true;
    case PK::SK3:
        return facts.Has(KEY_SIDE_KEY3);
    case PK::P1:
    case PK::P2:
    case PK::P3:
        return facts.Has(KEY_ACCESSORY);
    case PK::P4:
    case PK::P5:
    case PK::P6:
        return facts.Has(KEY_SIX_P);
    }
    // Reached only by a value outside the enum, which counts as not shown.
    return false;
}

void ShowRow(CFormModel& form, const KeyPressRow& row, bool shown)
{
    form.Show(row.list, shown);
    form.Show(row.label, shown);
}

} // namespace

std::span<const KeyPressRow> PortableKeyRows()
{
    return kPortable;
}
std::span<const KeyPressRow> MobileKeyRows()
{
    return kMobile;
}

// Keeps the order of the functions. The code becomes the entry's data, which is what
// DesignatedChannelRule later compares, so the text can change without affecting the rules.
void FillKeyFunctionList(CFormModel& form, int id, const std::vector<KeyFunction>& functions)
{
    std::vector<FormEntry> entries;
    entries.reserve(functions.size());
    for (const KeyFunction& f : functions)
        entries.push_back({theUf.LoadLangString(f.text), f.code});
    form.SetEntries(id, std::move(entries));
}

void SetUpPortableKeyForm(CFormModel& form, const KeyListInput& in)
{
    using namespace KeyPageIds;
    const KeyFacts& facts = KeyFactsOf(in.model);
    // Rows of absent keys are filled as well and then hidden.
    for (const KeyPressRow& row : kPortable) {
        FillKeyFunctionList(form, row.list, PortableKeyFunctions(in, PortableKey(row.key), row.longPress));
        ShowRow(form, row, Shown(PortableKey(row.key), facts));
    }
    // The same fact decides the rows of P1..P3, so the switch and the keys it governs appear
    // together.
    const bool accessory = facts.Has(KEY_ACCESSORY);
    form.Show(IDC_ACCESSORY_GROUP, accessory);
    form.Show(IDC_ACCESSORY, accessory);
}

std::vector<FormEntry> DesignatedChannels(const CHANNEL_INFO (&channels)[MAX_CHANNELS])
{
    std::vector<FormEntry> entries;
    // A slot is offered when its own number lies in 1..MAX_CHANNELS, so a slot numbered 0 is
    // skipped. The stored number, not the slot's position, becomes the entry's data.
    for (const CHANNEL_INFO& c : channels)
        if (c.ChannelNumber >= 1 && c.ChannelNumber <= MAX_CHANNELS)
            entries.push_back({RecordNameText(c.Name, RECORD_NAME_UNITS), c.ChannelNumber});
    return entries;
}

void SetUpMobileKeyForm(CFormModel& form, const KeyListInput& in)
{
    for (const KeyPressRow& row : kMobile) {
        FillKeyFunctionList(form, row.list, MobileKeyFunctions(in, MobileKey(row.key), row.longPress));
        // Only the list is locked; its label is left as it was.
        if (MobileKey(row.key) == MobileKey::TK)
            form.Enable(row.list, false);
    }
}

// Tests the code alone, so a selected entry with code 73 shows the row even if it came from fill
// step F4 under another text.
void DesignatedChannelRule(CFormModel& form)
{
    using namespace KeyPageIds;
    const bool sk1 = form.SelData(IDC_SK1_LONG) == kDesignatedChannelCode;
    const bool sk2 = form.SelData(IDC_SK2_LONG) == kDesignatedChannelCode;
    form.Show(IDC_DESIGN_SK1, sk1);
    form.Show(IDC_DESIGN_SK1_LABEL, sk1);
    form.Show(IDC_DESIGN_SK2, sk2);
    form.Show(IDC_DESIGN_SK2_LABEL, sk2);
}

void AccessoryRule(CFormModel& form)
{
    const bool on = form.IsChecked(KeyPageIds::IDC_ACCESSORY);
    for (const KeyPressRow& row : kPortable) {
        // Leaves the six rows of P1..P3, short and long. This relies on P1, P2 and P3 being
        // consecutive in PortableKey; P4..P6 do not depend on the switch.
        if (row.key < int(PK::P1) || row.key > int(PK::P3))
            continue;
        form.Enable(row.list, on);
        form.Enable(row.label, on);
    }
}
