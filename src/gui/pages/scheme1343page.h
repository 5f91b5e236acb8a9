#pragma once
// A grid of MPT 1343 scheme blocks over one scheme table: fleet number, first short number, count
// and call type per row. Every accepted edit, add and delete stores the table packed in row order;
// the page that owns the table says which ident form (two or three digits) it uses.

#include "core/pdt/pdt1343scheme.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

#include <functional>

class CScheme1343Page : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kTextFull = 7319;

    void OnAdd() override;
    void OnDelete() override;

protected:
    template <class Entry, size_t N> CScheme1343Page(const PageContext& context, Entry (&table)[N]);

    bool HasFilterRow() const override { return false; }
    void AfterRecordChange() override;
    virtual bool threeDigit() const = 0;

private:
    struct Shown {
        uint16_t fleet;
        uint16_t count;
        uint8_t type;
    };
    void addColumns();
    std::vector<Scheme1343::Block> rows() const { return m_read(); }
    void store(const std::vector<Scheme1343::Block>& rows) { m_write(rows, threeDigit()); }
    int rowOf(int slot);
    // A typed fleet number or count, stored when the rules accept it (a repair is stored too).
    void commitCell(int slot, int column, const QString& text);

    std::function<Shown(int)> m_entry;
    std::function<std::vector<Scheme1343::Block>()> m_read;
    std::function<void(const std::vector<Scheme1343::Block>&, bool)> m_write;
};

namespace Scheme1343 {

// The table's records as the rows show them: in use by record number, ordered by it. Blocks are
// added and deleted by the page's own rules, on the rows.
template <class Entry, size_t N> class CSchemeSource final : public CRecordSource {
public:
    explicit CSchemeSource(Entry (&table)[N]) : m_table(table) {}
    int SlotCount() const override { return int(N); }
    bool InUse(int slot) const override { return m_table[slot].Number >= 1 && m_table[slot].Number <= N; }
    std::vector<int> RowSlots() override
    {
        std::vector<uint16_t> order;
        for (const Entry& e : m_table)
            order.push_back(e.Number);
        return GridOrder::DisplaySlots(order, UsedFlags());
    }
    int Create() override { return -1; }
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override { fillFree(m_table[slot]); }
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(m_table); }

private:
    Entry (&m_table)[N];
};

} // namespace Scheme1343

template <class Entry, size_t N>
CScheme1343Page::CScheme1343Page(const PageContext& context, Entry (&table)[N])
    : CGridPage(context.registration)
{
    SetRecordSource(std::make_unique<Scheme1343::CSchemeSource<Entry, N>>(table));
    m_entry = [&table](int slot) {
        return Shown{table[slot].FirstNumber, table[slot].SizeA, table[slot].Type};
    };
    m_read = [&table] { return Scheme1343::ReadBlocks(table); };
    m_write = [&table](const std::vector<Scheme1343::Block>& r, bool three) {
        Scheme1343::WriteBlocks(table, r, three);
    };
    addColumns();
}
