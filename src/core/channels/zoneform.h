/*
 * Declares the zone page's form: a record strip whose hooks read and write the image's zone table,
 * together with the control ids of the strip.
 */
#pragma once
// The zone page's rules on its form model.

#include "core/channels/stripids.h"
#include "core/channels/zonerules.h"

namespace ZoneIds {
constexpr StripIds kStrip = StripNav::Ordered(StripNav::Group(1006, 1390, 1387, 1388, 1008));
constexpr int MoveUp = kStrip.moveUp;
constexpr int MoveDown = kStrip.moveDown;
} // namespace ZoneIds

class CZoneForm : public CRecordStripForm {
public:
    CZoneForm(CFormModel& form, CMachineData& image, const QString& model);

protected:
    // Points into the image's own record, so writing through it changes the stored name.
    char16_t* RecordName(int index) override { return m_image.m_zones[index].Name; }
    std::vector<uint16_t> StoredMembers(int index) const override;
    void StoreRecord(int index, bool inUse, const QString& name,
                     const std::vector<uint16_t>& members) override;
    void OnRecordFreed(int number) override;
    void OnMemberRemoved(int number, uint16_t value) override;
    QString MemberText(int position, uint16_t value) const override;
    int MemberLimit() const override { return m_limit; }

private:
    // Fixed at construction from the model name.
    int m_limit;
};
