/*
 * Turns the record positions stored in a telemetry entry into pick lists, a selected choice and a
 * shown text. Two predicates decide whether a position names a contact or channel that may be
 * offered, and the lists, choices and texts all rest on them, so a reference that could not be
 * picked also shows as none. The tables are only read here: a stale position stays stored.
 */
#include "core/digital/telemetryrules.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/model/recordrefs.h"

namespace Telemetry {

namespace {

bool contactListed(const CMachineTables& t, int position)
{
    return position >= 1 && position <= MAX_DIGITAL_CONTACTS && t.m_digitalContacts[position - 1].isUsed();
}

bool channelListed(const CMachineTables& t, int position)
{
    // The range test must come first, since the position is a stored value and 0 stands for none;
    // position 1 is array index 0.
    if (position < 1 || position > MAX_CHANNELS)
        return false;
    const CHANNEL_INFO& ch = t.m_channels[position - 1];
    return ch.isUsed() && ChannelKindOf(ch) == CHANNEL_KIND_DIGITAL && ch.FlagC4 == 0;
}

QString contactName(const CMachineTables& t, int position)
{
    // There is no range test here, so callers pass only positions that contactListed has accepted.
    const DIGITAL_CONTACT_INFO& c = t.m_digitalContacts[position - 1];
    return RecordNameText(c.name, int(std::size(c.name)));
}

} // namespace

std::vector<FormEntry> ContactChoices(const CMachineTables& t)
{
    std::vector<FormEntry> out{{theUf.LoadLangString(kNoneContactText), 0}};
    for (int p = 1; p <= MAX_DIGITAL_CONTACTS; ++p)
        if (contactListed(t, p))
            out.push_back({contactName(t, p), uint32_t(p)});
    return out;
}

std::vector<FormEntry> ChannelChoices(const CMachineTables& t)
{
    std::vector<FormEntry> out{{theUf.LoadLangString(kNoneChannelText), 0}};
    for (int p = 1; p <= MAX_CHANNELS; ++p)
        if (channelListed(t, p))
            out.push_back({RecordNameText(t.m_channels[p - 1].Name, RECORD_NAME_UNITS), uint32_t(p)});
    return out;
}

int ContactChoice(const CMachineTables& t, int entry)
{
    const int p = t.m_telemetry.entries[entry].contactNumber;
    return contactListed(t, p) ? p : 0;
}

int ChannelChoice(const CMachineTables& t, int entry)
{
    const int p = t.m_telemetry.entries[entry].channelNumber;
    return channelListed(t, p) ? p : 0;
}

QString ContactText(const CMachineTables& t, int entry)
{
    const int p = ContactChoice(t, entry);
    return p == 0 ? theUf.LoadLangString(kNoneContactText) : contactName(t, p);
}

QString ChannelText(const CMachineTables& t, int entry)
{
    const int p = ChannelChoice(t, entry);
    return p == 0 ? theUf.LoadLangString(kNoneChannelText)
                  : RecordNameText(t.m_channels[p - 1].Name, RECORD_NAME_UNITS);
}

QString OptionAText(uint32_t value)
{
    // Stored values 0 and 1 give texts 5640 and 5641; 2 and above give an empty string.
    return value < kOptionACount ? theUf.LoadLangString(kOptionAText + int(value)) : QString();
}

QString OptionBText(uint32_t value)
{
    return value < kOptionBCount ? theUf.LoadLangString(kOptionBText + int(value)) : QString();
}

} // namespace Telemetry
