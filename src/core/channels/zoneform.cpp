/*
 * Ties the generic record-strip form to the image's zone table. The overrides pass their work on
 * to the zone rules: a zone's members are read through them, an edited zone is written back
 * through them, and settings that point at a zone or member being removed are cleared.
 */
#include "core/channels/zoneform.h"

#include "core/channels/channelrefs.h"
#include "core/model/imagetables.h"

#include <algorithm>

CZoneForm::CZoneForm(CFormModel& form, CMachineData& image, const QString& model)
    : CRecordStripForm(
          form, image, std::make_unique<CTableSource<&CMachineTables::m_zones>>(image, ImageTables::Zones()),
          ZoneStrip(), ZoneIds::kStrip,
          // Channels in use; a T3 group member is named by its PDT contact.
          EligibleFrom<&CMachineTables::m_channels, &CMachineTables::m_pdtContacts>(
              [](const CMachineTables& t) {
                  return ChannelNumbersWhere(t, [](const CHANNEL_INFO& ch) { return ch.isUsed(); });
              },
              ZoneMemberName)),
      m_limit(ZoneMemberLimit(model))
{
}

std::vector<uint16_t> CZoneForm::StoredMembers(int index) const
{
    return ZoneListedMembers(m_image, m_image.m_zones[index]);
}

QString CZoneForm::MemberText(int position, uint16_t value) const
{
    return ZoneMemberText(m_image, position, value);
}

void CZoneForm::StoreRecord(int index, bool inUse, const QString& name, const std::vector<uint16_t>& members)
{
    StoreZone(m_image.m_zones[index], index, inUse, name, members);
}

void CZoneForm::OnRecordFreed(int number)
{
    // Value 0 stands for every member of the zone and also resets the audio values that name it.
    ClearZoneReferences(m_image.m_generalSettings, number, 0);
}

void CZoneForm::OnMemberRemoved(int number, uint16_t value)
{
    ClearZoneReferences(m_image.m_generalSettings, number, value);
}
