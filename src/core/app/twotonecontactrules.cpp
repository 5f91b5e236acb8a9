/*
 * Reads typed tones as tenths of a hertz, checks contact names and moves key references off a
 * deleted contact. ClampToneText and ToneFromText share one reader, so the text left in the field
 * and the number stored for it follow the same limits. Nothing is kept between calls, and
 * ReassignKeyReferences works on the tables it is handed.
 */
#include "core/app/twotonecontactrules.h"

#include "core/app/callkeyrefs.h"
#include "core/model/machinetables.h"

#include <algorithm>

namespace TwoToneContact {

namespace {

// The leading decimal number of a text, as a C library reader would take it: blanks, digits, one
// separator, digits. Whole part capped so that no text can overflow it.
struct Decimal {
    long long whole = 0;
    int firstDecimal = 0;
    bool anyDecimal = false; // a non-zero digit after the separator
};

// There is no failure result: a text that starts with anything else, a minus sign included, reads
// as 0, and whatever follows the number is ignored.
Decimal readDecimal(const QString& text, QChar decimalSep)
{
    Decimal d;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // The cap is applied at each digit, so tenthsOf gives at most 10000009 however long the text
    // is.
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        d.whole = std::min(d.whole * 10 + (text.at(i).unicode() - u'0'), 1000000LL);
    if (i < text.size() && (text.at(i) == u'.' || text.at(i) == decimalSep)) {
        bool first = true;
        for (++i; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
            const int digit = text.at(i).unicode() - u'0';
            if (first)
                d.firstDecimal = digit;
            first = false;
            d.anyDecimal = d.anyDecimal || digit != 0;
        }
    }
    return d;
}

long long tenthsOf(const Decimal& d)
{
    return d.whole * 10 + d.firstDecimal;
}

} // namespace

QString ToneText(uint16_t tenths)
{
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString ClampToneText(const QString& text, QChar decimalSep)
{
    const Decimal d = readDecimal(text, decimalSep);
    const long long tenths = tenthsOf(d);
    // Above 3106 counts every decimal: 3106.01 is above the range.
    if (tenths > kMaxTone || (tenths == kMaxTone && d.anyDecimal))
        return QStringLiteral("3106");
    // 288.49 gives 2884 tenths and is raised to 288.5, as decimals after the first are cut off.
    if (tenths < kMinTone)
        return QStringLiteral("288.5");
    return text;
}

uint16_t ToneFromText(const QString& text, QChar decimalSep)
{
    return uint16_t(std::clamp<long long>(tenthsOf(readDecimal(text, decimalSep)), kMinTone, kMaxTone));
}

NameFault CheckName(const QString& name, int recordNumber, const std::vector<QString>& otherNames)
{
    if (name.isEmpty())
        return NameFault::Empty;
    // Tested before the number rule, so a name that breaks both is reported as a duplicate.
    if (std::find(otherNames.begin(), otherNames.end(), name) != otherNames.end())
        return NameFault::Duplicate;
    if (name.size() > 11) {
        // For record 5, eleven characters followed by 6 are refused, while 5 or 05 pass; a tail
        // with a non-digit in it is not checked.
        const QString tail = name.mid(11);
        const bool digits =
            std::all_of(tail.begin(), tail.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (digits && tail.toLongLong() > recordNumber)
            return NameFault::NumberAboveRecord;
    }
    return NameFault::None;
}

KeyChanges ReassignKeyReferences(CMachineTables& tables, int contactNumber)
{
    // Contact numbers count from 1, which leaves 0 to mean that none is in use. The deleted
    // contact must already be marked unused here, or it could be picked as its own replacement.
    int first = 0;
    for (int i = 0; i < MAX_TWO_TONE_CONTACTS && first == 0; ++i)
        if (tables.m_twoToneContacts[i].isUsed())
            first = i + 1;
    return CallKeyRefs::Reassign(tables, CALL_MODE_2TONE, contactNumber, first);
}

} // namespace TwoToneContact
