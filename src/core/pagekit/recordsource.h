#pragma once
// Where a grid or strip page takes its records from: how many slots the table has, which are in
// use, in which order the rows show them, and how a record is created, freed and deleted. A table
// the image declares on the record-table kit answers all of it from that declaration (CTableSource);
// the channel lists answer from the channel table. Pages restate none of it.

#include "core/model/machinedata.h"
#include "core/model/recordtable.h"
#include "core/pagekit/gridorder.h"
#include "core/pagekit/pagesnapshot.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

class CRecordSource {
public:
    virtual ~CRecordSource() = default;

    virtual int SlotCount() const = 0;
    virtual bool InUse(int slot) const = 0;
    // The slots in use, in row order; slot order unless the table keeps an order of its own.
    virtual std::vector<int> RowSlots();
    // A record newly in use in the lowest free slot, with its defaults, as the last row; -1 when
    // every slot is in use.
    virtual int Create() = 0;
    // The same at display position `position` (1-based): the rows from there on move down one.
    // A table without an order list puts it where its slot falls.
    virtual int Insert(int /*position*/) { return Create(); }
    // The record out of the rows and freed.
    virtual void Delete(int slot) = 0;
    // The record freed where it lies (rows that follow an order list are not touched).
    virtual void Free(int slot) = 0;
    // The rows back in slot order.
    virtual void Renumber() {}
    // The parts of the image the records (and their order) live in: the page's baseline.
    virtual void DeclareParts(CPageSnapshot& parts) const = 0;

    std::vector<bool> UsedFlags() const;
    int UsedCount() const;
    // The slots in use in slot order: the rows of a table without an order list.
    std::vector<int> SlotOrderRows() const;

protected:
    // The lowest free slot freed and given the page's defaults (if any); -1 when every slot is in use.
    int TakeFreeSlot(const std::function<void(int slot)>& defaults);
};

// A table the image declares on the record-table kit, its records at Member. Rows follow the
// table's order list when it has one, slot order otherwise. A new record starts freed, then takes
// the defaults the page gives (its own rule).
template <auto Member> class CTableSource final : public CRecordSource {
public:
    using Defaults = std::function<void(int slot)>;
    CTableSource(CMachineData& image, const RecordTable& table, Defaults defaults = {})
        : m_image(image), m_table(table), m_defaults(std::move(defaults))
    {
    }

    auto& Records() const { return m_image.*Member; }

    int SlotCount() const override { return std::min(m_table.maxRecords, int(std::size(m_image.*Member))); }
    bool InUse(int slot) const override { return m_table.inUse(m_image, slot); }
    std::vector<int> RowSlots() override
    {
        if (m_table.orderList)
            return GridOrder::DisplaySlots(m_table.orderList(m_image), UsedFlags());
        return SlotOrderRows();
    }
    int Create() override
    {
        const int count = UsedCount();
        const int slot = TakeFreeSlot(m_defaults);
        if (slot >= 0 && m_table.orderList)
            GridOrder::Append(m_table.orderList(m_image), slot, count);
        return slot;
    }
    int Insert(int position) override
    {
        if (!m_table.orderList)
            return Create();
        const std::vector<int> rows = RowSlots();
        const int slot = TakeFreeSlot(m_defaults);
        if (slot >= 0)
            GridOrder::InsertAt(m_table.orderList(m_image), rows, slot, position);
        return slot;
    }
    void Delete(int slot) override
    {
        if (m_table.orderList)
            GridOrder::Remove(m_table.orderList(m_image), UsedFlags(), slot);
        Free(slot);
    }
    void Free(int slot) override
    {
        if (slot >= 0 && slot < SlotCount())
            fillFree((m_image.*Member)[slot]);
    }
    void Renumber() override
    {
        if (m_table.orderList)
            GridOrder::RenumberBySlot(m_table.orderList(m_image), UsedFlags());
    }
    void DeclareParts(CPageSnapshot& parts) const override
    {
        parts.Add(m_image.*Member);
        // The order too: clearing a filter reorders the rows, which the file keeps.
        if (m_table.orderList) {
            const std::span<uint16_t> order = m_table.orderList(m_image);
            parts.AddSpan(order.data(), order.size());
        }
    }

private:
    CMachineData& m_image;
    const RecordTable& m_table;
    Defaults m_defaults;
};

// A table the image keeps as one block, its records at Member (inside a record of the image: at
// Inner of it): a slot is in use by the record's own test (records without one always exist), and
// the slots are the block's records, the rows in slot order.
template <auto Member, auto... Inner> class CArraySource final : public CRecordSource {
public:
    explicit CArraySource(CMachineData& image) : m_image(image) {}

    int SlotCount() const override { return int(std::size(Records())); }
    bool InUse(int slot) const override
    {
        const auto& record = Records()[slot];
        if constexpr (requires { record.isUsed(); })
            return record.isUsed();
        else
            return true;
    }
    int Create() override { return -1; }
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override
    {
        if (slot >= 0 && slot < SlotCount())
            fillFree(Records()[slot]);
    }
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(Records()); }

private:
    auto& Records() const { return ((m_image.*Member).*....*Inner); }

    CMachineData& m_image;
};
