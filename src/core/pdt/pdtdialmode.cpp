/*
 * Checks and commits the own number and carries out a change of dial mode. The checks depend on
 * the mode stored in the image, so ChangeDialMode stores the new mode before it commits a starting
 * number and resets the contacts. After the contacts come the lists built on them, and last the
 * references to contacts that are no longer in use. The contacts and the three lists are each
 * announced through an optional callback just before they are replaced.
 */
#include "core/pdt/pdtdialmode.h"

#include "core/model/bytefield.h"
#include "core/model/recordrefs.h"
#include "core/pdt/pdtcontactrefs.h"
#include "core/pdt/pdtdialnumber.h"
#include "core/pdt/pdtnumbers.h"

#include <QByteArray>
#include <algorithm>
#include <set>

namespace PdtDialMode {

namespace {

using PdtNumbers::AllDigits;
using PdtNumbers::DigitsAt;
using PdtNumbers::InRange;

bool usesPdtProtocol(const CMachineData& image)
{
    return IsPdtProtocol(image.m_signalDigital);
}

} // namespace

bool DmrNumberingSubType(uint8_t subType)
{
    return subType == 50 || subType == 52;
}

// Value 0 is the same stored mode under two texts. Modes 3 and 4 are offered only with DMR
// numbering, mode 11 only without it.
std::vector<FormEntry> ModeEntries(uint8_t subType)
{
    if (DmrNumberingSubType(subType))
        return {{QStringLiteral("DMR Part 4 Annex E"), kModeCpsP},
                {QStringLiteral("MPT 1343"), kMode1343},
                {QStringLiteral("DMR Flat"), kModeFlat},
                {QStringLiteral("DMR Air"), kModeAir}};
    return {{QStringLiteral("CPS-P"), kModeCpsP},
            {QStringLiteral("MPT 1343"), kMode1343},
            {QStringLiteral("ZHE JIANG"), kModeZheJiang}};
}

int NumberLength(uint8_t mode, bool threeDigit)
{
    if (mode == kMode1343)
        return threeDigit ? 10 : 9;
    return mode == kModeFlat ? 7 : 8;
}

// These numbers must pass IsValidDialNumber where CommitOwnNumber applies it; otherwise the number
// of the previous mode would stay. 80020200, for example, splits into 800, 20 and 200, all within
// range.
uint32_t NumberForMode(uint8_t mode, bool threeDigit)
{
    switch (mode) {
    case kMode1343:
        return threeDigit ? 2002001200u : 200200120u;
    case kModeFlat:
    case kModeAir:
        return 1;
    case kModeZheJiang:
        return 57000001;
    default:
        return 80020200;
    }
}

QString NumberText(uint8_t mode, uint32_t number)
{
    // The three-digit flag has no effect in these modes. Number 1 shows as 0000001 in mode 3 and
    // 00000001 in mode 4.
    if (mode == kModeFlat || mode == kModeAir)
        return QStringLiteral("%1").arg(number, NumberLength(mode, true), 10, QLatin1Char('0'));
    return QString::number(number);
}

bool IsValidDialNumber(const QString& text, uint8_t mode, bool threeDigit)
{
    // Every character a digit: a letter inside a group would otherwise end its number early.
    if (!AllDigits(text))
        return false;
    if (mode == kMode1343) {
        if (text.size() != (threeDigit ? 10 : 9))
            return false;
        // The ident takes whatever follows the first seven digits: 200200120 reads as 200, 2001
        // and 20, and 2002001200 as 200, 2001 and 200.
        const int ident = DigitsAt(text, 8, threeDigit ? 3 : 2);
        return InRange(DigitsAt(text, 1, 3), 200, 327) && InRange(DigitsAt(text, 4, 4), 2001, 6050) &&
               (threeDigit ? InRange(ident, 200, 899) : InRange(ident, 20, 89));
    }
    if (text.size() != 8)
        return false;
    const int p = DigitsAt(text, 1, 3), f = DigitsAt(text, 4, 2), i = DigitsAt(text, 6, 3);
    if (mode == kModeZheJiang) {
        if (!InRange(p, 570, 581))
            return false;
        // Group 30 is cut short after 20 numbers: 57030019 passes and 57030020 does not. This
        // matches the limit of 30019 on five-digit numbers in pdtdialnumber.cpp.
        if (f == 30)
            return i <= 19;
        return f < 30 || f == 90 || f == 95 || f == 97 || f == 98 || f == 99;
    }
    // Fleets above 41 have a shorter ident range, so 80041899 is valid and 80042550 is not.
    // IndividualIdentCode relies on the same split.
    return InRange(p, 328, 806) && InRange(f, 20, 89) &&
           (f <= 41 ? InRange(i, 200, 899) : InRange(i, 200, 549));
}

uint32_t LeadingNumber(const QString& text)
{
    uint32_t v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + uint32_t(c.unicode() - u'0'); // wraps: the low 32 bits are kept
    }
    return v;
}

bool ThreeDigit(const CMachineData& image)
{
    return image.Model().pdtNumbering == 1;
}

QString CommitOwnNumber(CMachineData& image, const QString& text)
{
    PDT_DIAL_MODE_INFO& d = image.m_pdtDialMode;
    const bool anyText = d.DialMode == kModeFlat || d.DialMode == kModeAir;
    QString shown = text;
    // Refused text is replaced by the stored number's own text, so the parse below writes the same
    // BaseId back. In modes 3 and 4 nothing is refused: "12ab" stores 12 and stays on show.
    if (!anyText && !IsValidDialNumber(text, d.DialMode, ThreeDigit(image)))
        shown = NumberText(d.DialMode, d.BaseId);
    d.BaseId = LeadingNumber(shown);
    if (d.DialMode != kMode1343 && usesPdtProtocol(image))
        image.m_signalDigital.radioId = d.BaseId;
    return shown;
}

QString IdLabelText(const CMachineData& image, const QString& typed)
{
    const PDT_DIAL_MODE_INFO& d = image.m_pdtDialMode;
    const uint8_t subType = image.Model().radioSubType;
    // Here the label follows the typed digits instead of the stored radio ID. Only the first eight
    // characters count and fewer give 0; 80020200 shows 16515073.
    if (d.DialMode == 1 && (subType == 18 || subType == 20)) {
        const QByteArray digits = typed.toLatin1();
        return QString::number(PdtDial::DialNumberToAddress(
            std::string_view(digits.constData(), digits.size()), 8, d.DialMode, d.BaseId));
    }
    const uint32_t id = image.m_signalDigital.radioId;
    if (d.DialMode == kModeFlat || d.DialMode == kModeAir)
        return NumberText(d.DialMode, id);
    return QString::number(id);
}

void ResetPdtGroupLists(CMachineTables& t)
{
    for (TRUNK_GROUP_LIST_INFO& l : t.m_pdtGroupLists)
        fillFree(l);
    // Built on the freshly freed record, so the members after the first keep the free fill. It
    // names contact 1, which is why ResetPdtContactTables sets up the contacts beforehand.
    TRUNK_GROUP_LIST_INFO& first = t.m_pdtGroupLists[0];
    first.inUse = 0;
    setName(first.name, QStringLiteral("List 1"));
    first.members[0] = 1;
    first.memberCount = 1;
    first.listNumber = 1;
}

void DropGoneContacts(CMachineTables& t)
{
    // The numbers are gathered before anything is removed, since RemoveContactReferences is handed
    // the same tables these loops walk. The set also makes each contact come up once.
    std::set<int> named;
    // A zone place stands for a contact only when it lies above kZoneContactBase; the contact
    // number is the distance from that base.
    for (const ZONE_INFO& z : t.m_zones)
        if (z.isUsed())
            for (uint16_t place : z.Channels)
                if (place > PdtRefs::kZoneContactBase &&
                    place <= PdtRefs::kZoneContactBase + MAX_PDT_CONTACTS)
                    named.insert(place - PdtRefs::kZoneContactBase);
    for (const PDT_COMMON_CONTACT& e : t.m_pdtCommonContacts)
        named.insert(e.contact);
    for (const PDT_ONE_TOUCH_ENTRY& e : t.m_pdtOneTouchCalls)
        named.insert(e.Contact);
    for (const PDT_CALL_KEY_ENTRY& e : t.m_pdtCallKeys)
        named.insert(e.Contact);
    // The entries gathered above were not range-checked, so the bounds test must come before the
    // array access. Contact k lives in slot k - 1.
    for (int k : named)
        if (k >= 1 && k <= MAX_PDT_CONTACTS && !t.m_pdtContacts[k - 1].isUsed())
            PdtRefs::RemoveContactReferences(t, k);
}

void ResetPdtContactTables(CMachineData& image, const BeforeReset& before)
{
    if (before)
        before(Table::PdtContacts);
    image.InitPdtContacts(image.m_pdtDialMode.DialMode);
    ResetPdtContactLists(image, before);
}

void ResetPdtContactLists(CMachineData& image, const BeforeReset& before)
{
    const auto announce = [&before](Table table) {
        if (before)
            before(table);
    };
    announce(Table::PdtGroupLists);
    ResetPdtGroupLists(image);
    announce(Table::MonitorLists);
    image.ClearPdtMonitorGroupLists();
    announce(Table::GroupListSel);
    image.InitPdtGroupListSel();
    // This must follow the reset of the contacts, because it tests which of them are in use now.
    DropGoneContacts(image);
}

bool ChangeDialMode(CMachineData& image, uint8_t mode, const BeforeReset& before,
                    SwitchProtocolFn switchProtocol)
{
    PDT_DIAL_MODE_INFO& d = image.m_pdtDialMode;
    if (mode == d.DialMode)
        return false;
    // Stored first because CommitOwnNumber checks the text against the stored mode and the contact
    // reset is given it too.
    d.DialMode = mode;
    CommitOwnNumber(image, NumberText(mode, NumberForMode(mode, ThreeDigit(image))));
    ResetPdtContactTables(image, before);
    // Without a switch function the two announcements still go out and the protocol stays. The
    // return value reports only that the mode changed.
    if (mode == kMode1343 && usesPdtProtocol(image)) {
        if (before) {
            before(Table::DmrContacts);
            before(Table::RxGroupLists);
        }
        if (switchProtocol)
            switchProtocol(image, PROTOCOL_DMR);
    }
    return true;
}

} // namespace PdtDialMode
