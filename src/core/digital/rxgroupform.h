#pragma once
// The DMR RX group lists on the record-strip rules: 32 lists of up to 16 members picked from the
// group and special contacts, kept in the user's order. A list with no member left is free, and
// the channels that received it lose it.

#include "core/pdt/trunklistform.h"

namespace RxGroupIds {
// The trunking layouts share the page and its control ids.
constexpr StripIds kStrip = StripNav::Ordered(TrunkListIds::kStrip);
constexpr int MoveUp = kStrip.moveUp;
constexpr int MoveDown = kStrip.moveDown;
} // namespace RxGroupIds

const StripParams& RxGroupStrip();

class CRxGroupListForm : public CRecordStripForm {
public:
    CRxGroupListForm(CFormModel& form, CMachineData& image);

protected:
    char16_t* RecordName(int index) override { return m_image.m_rxGroupLists[index].name; }
    std::vector<uint16_t> StoredMembers(int index) const override;
    void StoreRecord(int index, bool inUse, const QString& name,
                     const std::vector<uint16_t>& members) override;
    void OnRecordFreed(int number) override;
};

// The same page over the trunking group lists: the PDT group lists (region 1), whose members are
// PDT group contacts and monitor lists (1025..1056), or the MPT1327 group lists of the working
// system (region 2). A list that goes free leaves the group-list selection.
class CRxTrunkGroupForm : public CTrunkListForm {
public:
    static constexpr int kRegionPdt = 1;
    static constexpr int kRegionMpt = 2;
    CRxTrunkGroupForm(CFormModel& form, CMachineData& image, int region);

    int Region() const { return m_region; }

protected:
    bool Offered(uint16_t value) const override;
    void OnRecordFreed(int number) override;

private:
    int m_region;
};
