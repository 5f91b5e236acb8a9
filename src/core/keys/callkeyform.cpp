/*
 * Turns stored call key records into rows of linked choice lists and reads them back. The list
 * builders give each entry the value the record holds, so a row is filled by selecting on that
 * value and read by taking the selected one. The target list depends on mode and type, so the
 * change handlers refill the dependent lists before they select in them. Each handler ends by
 * marking its row as edited, directly or through the handler it calls, and Save copies just the
 * marked rows. Load must run first; it refills the lists and clears the marks.
 */
#include "core/keys/callkeyform.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/model/machinetables.h"

#include <array>

namespace {

// Row r has the same controls on both pages; only its group box and the box's text differ.
struct RowControls {
    // The field order matters: kRowControls fills this struct by position, so a swapped pair would
    // compile and address the wrong controls.
    int mode, type, target, message, preview;
    int modeLabel, typeLabel, targetLabel, messageLabel;
};
// The shortcut page uses all nine rows, the call key page the first six.
constexpr RowControls kRowControls[] = {
    {1296, 1290, 1291, 1069, 1332, 1292, 1293, 1295, 1294},
    {1303, 1297, 1300, 1070, 1006, 1302, 1304, 1299, 1298},
    {1305, 1307, 1310, 1071, 1007, 1301, 1306, 1309, 1308},
    {1312, 1314, 1317, 1072, 1008, 1311, 1313, 1316, 1315},
    {1319, 1321, 1324, 1073, 1009, 1318, 1320, 1323, 1322},
    {1326, 1328, 1331, 1074, 1010, 1325, 1327, 1330, 1329},
    {1334, 1336, 1339, 1075, 1011, 1333, 1335, 1338, 1337},
    {1341, 1343, 1346, 1076, 1012, 1340, 1342, 1345, 1344},
    {1348, 1350, 1353, 1077, 1013, 1347, 1349, 1352, 1351},
};

// N rows whose group boxes and texts count up from the first ones.
template <size_t N> constexpr std::array<CallKeyRowIds, N> rowsOf(int firstGroup, int firstText)
{
    // N may be at most the nine rows of kRowControls. For firstGroup 2004 and firstText 1464, row
    // 2 gets group box 2006 and text 1466.
    std::array<CallKeyRowIds, N> rows{};
    for (size_t r = 0; r < N; ++r) {
        const RowControls& c = kRowControls[r];
        // Filled by position, in the field order of CallKeyRowIds: the group box and its text come
        // first, then the controls, then the labels.
        rows[r] = {firstGroup + int(r), firstText + int(r), c.mode,      c.type,      c.target,
                   c.message,           c.preview,          c.modeLabel, c.typeLabel, c.targetLabel,
                   c.messageLabel};
    }
    return rows;
}
// Group boxes 2004 to 2009 with texts 1464 to 1469; the shortcut rows take 1967 to 1975 with 1507
// to 1515.
constexpr auto kCallKeyRows = rowsOf<6>(2004, 1464);
constexpr auto kShortcutRows = rowsOf<9>(1967, 1507);

QString Numbered(int text, int n)
{
    return theUf.LoadLangString(text) + QStringLiteral(" %1").arg(n);
}

// The types that call a private contact. The two left out below 8 are 2, the group call, and 3,
// the message, which CallContactEntries handles itself.
bool PrivateType(uint32_t t)
{
    return t == 0 || t == 1 || (t >= 4 && t <= 7);
}

} // namespace

std::span<const CallKeyRowIds> CallKeyRows()
{
    return kCallKeyRows;
}
std::span<const CallKeyRowIds> ShortcutRows()
{
    return kShortcutRows;
}

// Signalling system 2 offers modes 0 and 1, plus 2 where the page kind allows it; any other system
// offers 0, 1, 3, 4 and 5, so mode 2 is never listed beside 3 to 5.
std::vector<FormEntry> CallModeEntries(const CallKeyKind& kind, int signalSystem)
{
    std::vector<uint32_t> modes;
    if (signalSystem == 2)
        modes = kind.fiveToneMode ? std::vector<uint32_t>{0, 1, 2} : std::vector<uint32_t>{0, 1};
    else
        modes = {0, 1, 3, 4, 5};
    std::vector<FormEntry> entries;
    // Mode 0 has a text number of its own; the others count from 1515, so mode 3 shows text 1518.
    for (uint32_t m : modes)
        entries.push_back({theUf.LoadLangString(m == 0 ? 1437 : int(1515 + m)), m});
    return entries;
}

// A private or group type is offered only when a contact of that kind is in use. The kind met
// first in the contact table is listed first, so the position of a type varies and callers must
// look it up by its data.
std::vector<FormEntry> CallTypeEntries(const CallKeyKind& kind, const CMachineTables& image)
{
    std::vector<FormEntry> entries;
    bool privateSeen = false, groupSeen = false;
    for (const DIGITAL_CONTACT_INFO& c : image.m_digitalContacts) {
        if (privateSeen && groupSeen)
            break;
        if (!c.isUsed())
            continue;
        if (c.callType == CALL_TYPE_PRIVATE && !privateSeen) {
            privateSeen = true;
            entries.push_back({theUf.LoadLangString(1526), 0});
            entries.push_back({theUf.LoadLangString(1527), 1});
            // The text numbers do not run in the order of the types, hence the explicit pairs.
            if (kind.extraCallTypes)
                for (auto [text, data] : {std::pair{1612, 4}, {1615, 5}, {1614, 6}, {1613, 7}})
                    entries.push_back({theUf.LoadLangString(text), uint32_t(data)});
        } else if (c.callType == CALL_TYPE_GROUP && !groupSeen) {
            groupSeen = true;
            entries.push_back({theUf.LoadLangString(1528), 2});
        }
    }
    // Added even without contacts, so the list is never empty and OnModeChanged can select index
    // 0.
    entries.push_back({theUf.LoadLangString(1523), kCallTypeMessage});
    return entries;
}

// The data is the contact's number, not its place in the table, so a key still finds its contact
// after the table is reordered. A call type above 7 fits nothing and gives an empty list.
std::vector<FormEntry> CallContactEntries(const CMachineTables& image, uint32_t callType)
{
    std::vector<FormEntry> entries;
    for (const DIGITAL_CONTACT_INFO& c : image.m_digitalContacts) {
        if (!c.isUsed())
            continue;
        const bool fits = (PrivateType(callType) && c.callType == CALL_TYPE_PRIVATE) ||
                          (callType == 2 && c.callType == CALL_TYPE_GROUP) ||
                          (callType == kCallTypeMessage &&
                           (c.callType == CALL_TYPE_PRIVATE || c.callType == CALL_TYPE_GROUP));
        if (fits)
            entries.push_back({RecordNameText(c.name, 18), c.contactNumber});
    }
    return entries;
}

std::vector<FormEntry> CallListEntries(const CMachineTables& image, uint32_t mode)
{
    std::vector<FormEntry> entries;
    // Records with an in-use byte of 0, as "<text> n", valued from first on.
    const auto numbered = [&](const auto& records, int text, uint32_t first) {
        // The value counts from the record's index, not from its place in the list: with first 1,
        // record index 4 is shown as 5 and valued 5 even if earlier records are unused.
        for (int i = 0; i < int(std::size(records)); ++i)
            if (records[i].inUse == 0)
                entries.push_back({Numbered(text, i + 1), first + uint32_t(i)});
    };
    switch (mode) {
    case CALL_MODE_5TONE:
        numbered(image.m_fiveToneTelegrams, 2855, 1);
        break;
    case CALL_MODE_MDC:
        numbered(image.m_mdcStatus, 1720, 1);
        // Short messages start at 129 to stay apart from the status values in the same list; the
        // third one has the value 131.
        numbered(image.m_mdcShortMsgs, 2278, 129);
        break;
    case CALL_MODE_2TONE:
        for (int i = 0; i < MAX_TWO_TONE_CONTACTS; ++i)
            if (image.m_twoToneContacts[i].isUsed())
                entries.push_back({RecordNameText(image.m_twoToneContacts[i].name, 17), uint32_t(i + 1)});
        break;
    case CALL_MODE_DTMF:
        numbered(image.m_dtmfContacts, 5401, 1);
        break;
    // Modes without a signalling table, and a missing selection, get an empty list.
    default:
        break;
    }
    return entries;
}

std::vector<FormEntry> CallMessageEntries(const CMachineTables& image)
{
    std::vector<FormEntry> entries;
    for (int i = 0; i < MAX_QUICK_TEXTS; ++i)
        if (image.m_quickTexts[i].text[0] != 0 && image.m_quickTexts[i].text[0] != 0xFFFF)
            entries.push_back({Numbered(1521, i + 1), uint32_t(i + 1)});
    // The value comes from the status number held in the slot, not from the slot's index: number 5
    // in slot 0 gives 128 + 5 = 133. Numbers out of range are passed over.
    for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i) {
        const int k = image.m_dmrStatusNumbers[i];
        if (k >= 1 && k <= MAX_DMR_STATUS_MSGS)
            entries.push_back({Numbered(1522, k), uint32_t(128 + k)});
    }
    return entries;
}

// Quick texts start at 1 and status messages at 129; 0 and the gap between the two ranges name no
// message.
bool IsCallMessageValue(uint32_t message)
{
    return (message >= 1 && message <= MAX_QUICK_TEXTS) ||
           (message >= 129 && message <= 128 + MAX_DMR_STATUS_MSGS);
}

QString CallMessageText(const CMachineTables& image, uint32_t message)
{
    // Only values that name a message are looked up: 11..128 name none (and would reach before
    // the first status message).
    if (message >= 1 && message <= MAX_QUICK_TEXTS)
        return RecordNameText(image.m_quickTexts[message - 1].text, 71);
    if (message >= 129 && message <= 128 + MAX_DMR_STATUS_MSGS) {
        // Undoes the 128 + k of CallMessageEntries: 133 looks for the slot holding number 5. If
        // two slots hold it the first one wins, and if none does the text is empty.
        const int k = int(message) - 128;
        for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i)
            if (image.m_dmrStatusNumbers[i] == k)
                return RecordNameText(image.m_dmrStatusMsgs[i].text, 36);
    }
    return {};
}

// The row ids are copied, but the form and the image are kept by reference and must outlive this
// object.
CCallKeyForm::CCallKeyForm(CFormModel& form, const CMachineTables& image, std::span<const CallKeyRowIds> rows,
                           CallKeyKind kind, int signalSystem)
    : m_form(form), m_image(image), m_rows(rows.begin(), rows.end()), m_kind(kind),
      m_signalSystem(signalSystem), m_edited(rows.size(), false)
{
}

// Only the four controls the user chooses in are matched; a group box, label or preview id gives
// -1.
int CCallKeyForm::RowOf(int id) const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const CallKeyRowIds& ids = m_rows[r];
        if (id == ids.mode || id == ids.type || id == ids.target || id == ids.message)
            return int(r);
    }
    return -1;
}

void CCallKeyForm::Load(std::span<const CallKeyValues> stored)
{
    const CFormModel::LoadScope loading(m_form);
    // Stops at the shorter of the two, so rows without a stored value are not touched.
    for (size_t r = 0; r < m_rows.size() && r < stored.size(); ++r) {
        const CallKeyRowIds& ids = m_rows[r];
        const CallKeyValues& v = stored[r];
        m_form.SetEntries(ids.mode, CallModeEntries(m_kind, m_signalSystem));
        m_form.SelectByData(ids.mode, v.mode);
        m_form.SetEntries(ids.type, CallTypeEntries(m_kind, m_image));
        m_form.SelectByData(ids.type, v.type);
        if (v.mode > CALL_MODE_DIGITAL) {
            // Built for the mode the list now has selected, which need not be the stored one if
            // that mode is not offered.
            m_form.SetEntries(ids.target, CallListEntries(m_image, m_form.SelData(ids.mode)));
        } else {
            const uint32_t type = m_form.SelData(ids.type);
            m_form.SetEntries(ids.target, type == kNoSelection ? std::vector<FormEntry>{}
                                                               : CallContactEntries(m_image, type));
        }
        m_form.Enable(ids.target, m_form.EntryCount(ids.target) > 0);
        m_form.SelectByData(ids.target, v.target);
        m_form.SetEntries(ids.message, CallMessageEntries(m_image));
        // The stored message is shown only if the type is a message and the value is still in the
        // list; a text emptied since then leaves the box without a selection.
        const bool withMessage = m_form.SelData(ids.type) == kCallTypeMessage &&
                                 m_form.EntryCount(ids.message) > 0 &&
                                 m_form.FindData(ids.message, v.message) >= 0;
        if (withMessage) {
            m_form.SelectByData(ids.message, v.message);
            m_form.Enable(ids.message, true);
            ShowMessage(int(r));
        } else {
            m_form.SetCurSel(ids.message, -1);
            m_form.Enable(ids.message, false);
            m_form.SetText(ids.preview, QString());
        }
        // Must follow the filling, because it judges by the selections and the entry count. For a
        // message type it enables the message box again even when the stored message was not
        // found, so another can be chosen.
        ApplyRowState(int(r));
        m_edited[r] = false;
    }
}

void CCallKeyForm::ShowMessage(int row)
{
    const CallKeyRowIds& ids = m_rows[size_t(row)];
    const uint32_t d = m_form.SelData(ids.message);
    // Without a selection the preview keeps its text; callers that need it empty clear it
    // themselves.
    if (d == kNoSelection)
        return;
    const bool names = IsCallMessageValue(d & 0xFFFF);
    m_form.SetText(ids.preview, names ? CallMessageText(m_image, d & 0xFFFF) : QString());
    m_form.Enable(ids.preview, names);
}

// Enables or clears the controls according to the selected mode and type. It fills no list, so the
// callers do that first.
void CCallKeyForm::ApplyRowState(int row)
{
    const CallKeyRowIds& ids = m_rows[size_t(row)];
    const uint32_t mode = m_form.SelData(ids.mode);
    // Drops the selection but leaves the entries in the list.
    auto clear = [this](int id) {
        m_form.Enable(id, false);
        m_form.SetCurSel(id, -1);
    };
    if (mode == CALL_MODE_NONE || mode == kNoSelection) {
        clear(ids.type);
        clear(ids.target);
        clear(ids.message);
        m_form.SetText(ids.preview, QString());
    } else if (mode >= CALL_MODE_5TONE) {
        clear(ids.type);
        clear(ids.message);
        m_form.SetText(ids.preview, QString());
        if (m_form.EntryCount(ids.target) > 0)
            m_form.Enable(ids.target, true);
        else
            clear(ids.target);
    } else {
        m_form.Enable(ids.type, true);
        const uint32_t type = m_form.SelData(ids.type);
        if (type == kCallTypeMessage) {
            m_form.Enable(ids.target, true);
            m_form.Enable(ids.message, true);
            m_form.Enable(ids.preview, true);
        } else if (type != kNoSelection) {
            m_form.Enable(ids.target, true);
            clear(ids.message);
            m_form.Enable(ids.preview, false);
            m_form.SetText(ids.preview, QString());
        }
    }
}

void CCallKeyForm::OnModeChanged(int row)
{
    const CallKeyRowIds& ids = m_rows[size_t(row)];
    const uint32_t mode = m_form.SelData(ids.mode);
    if (mode == CALL_MODE_DIGITAL) {
        m_form.SetEntries(ids.type, CallTypeEntries(m_kind, m_image));
        m_form.SetCurSel(ids.type, 0);
        m_form.Enable(ids.type, true);
        // Prefers the group call to the first type. With types listed as 0, 1, 2, 3 this selects
        // index 2; without a group contact index 0 stays.
        if (const int group = m_form.FindData(ids.type, 2); group >= 0)
            m_form.SetCurSel(ids.type, group);
        // Fills the target and message controls for the new type and marks the row, so this branch
        // returns without a Touch of its own.
        OnTypeChanged(row);
        return;
    }
    // The target list is replaced before ApplyRowState, which disables the target when its list is
    // empty.
    if (mode != CALL_MODE_NONE && mode != kNoSelection) {
        m_form.SetEntries(ids.target, CallListEntries(m_image, mode));
        m_form.SetCurSel(ids.target, m_form.EntryCount(ids.target) > 0 ? 0 : -1);
    }
    ApplyRowState(row);
    if (mode == CALL_MODE_NONE)
        m_form.Enable(ids.preview, false);
    Touch(row);
}

void CCallKeyForm::OnTypeChanged(int row)
{
    const CallKeyRowIds& ids = m_rows[size_t(row)];
    // The old targets may not fit the new type, so the list is rebuilt and its first contact
    // selected.
    m_form.SetEntries(ids.target, CallContactEntries(m_image, m_form.SelData(ids.type)));
    m_form.SetCurSel(ids.target, m_form.EntryCount(ids.target) > 0 ? 0 : -1);
    m_form.Enable(ids.target, true);
    if (m_form.SelData(ids.type) == kCallTypeMessage) {
        m_form.Enable(ids.message, true);
        m_form.Enable(ids.preview, true);
        m_form.SetEntries(ids.message, CallMessageEntries(m_image));
        m_form.SetCurSel(ids.message, m_form.EntryCount(ids.message) > 0 ? 0 : -1);
        ShowMessage(row);
    } else {
        m_form.Enable(ids.message, false);
        m_form.Enable(ids.preview, false);
        m_form.SetCurSel(ids.message, -1);
        m_form.SetText(ids.preview, QString());
    }
    Touch(row);
}

void CCallKeyForm::OnMessageChanged(int row)
{
    ShowMessage(row);
    Touch(row);
}

void CCallKeyForm::Touch(int row)
{
    // Changes made while the form is loading are not the user's and must not cause the stored row
    // to be overwritten.
    if (!m_form.IsLoading())
        m_edited[size_t(row)] = true;
}

CallKeyValues CCallKeyForm::Shown(int row) const
{
    const CallKeyRowIds& ids = m_rows[size_t(row)];
    CallKeyValues v;
    const uint32_t mode = m_form.SelData(ids.mode);
    v.mode = mode == kNoSelection ? uint8_t(CALL_MODE_NONE) : uint8_t(mode);
    // A key that does nothing gets the defaults, type 0xFF, message 0 and target 0xFFFF, whatever
    // the other controls still hold.
    if (v.mode == CALL_MODE_NONE)
        return v;
    const uint32_t target = m_form.SelData(ids.target);
    v.target = target == kNoSelection ? 0xFFFF : uint16_t(target);
    // The signalling modes have no type or message: entry 4 of such a table gives type 0xFF,
    // message 0 and target 4.
    if (v.mode == CALL_MODE_DIGITAL) {
        const uint32_t type = m_form.SelData(ids.type);
        v.type = type == kNoSelection ? 0xFF : uint8_t(type);
        const uint32_t message = m_form.SelData(ids.message);
        v.message = v.type == kCallTypeMessage && message != kNoSelection ? uint16_t(message) : 0;
    }
    return v;
}

// A row the user left alone keeps even values that its lists no longer offer, since it is not read
// back from the controls.
void CCallKeyForm::Save(std::span<CallKeyValues> values)
{
    for (size_t r = 0; r < m_rows.size() && r < values.size(); ++r)
        if (m_edited[r])
            values[r] = Shown(int(r));
    std::fill(m_edited.begin(), m_edited.end(), false);
}
