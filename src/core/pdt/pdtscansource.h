#pragma once
// The record source of a table that the image keeps as one block (the PDT scan tables, the
// quick texts): the block's slots, a page's own test for a slot in use, and its own defaults for a
// new record. Rows follow the slots.

#include "core/pagekit/recordsource.h"

#include <functional>

class CPdtBlockSource : public CRecordSource {
public:
    struct Hooks {
        int slots = 0;
        std::function<bool(int slot)> inUse;
        std::function<void(int slot)> free;
        // A new record in a freed slot; null for a table of fixed rows (nothing is created).
        std::function<void(int slot)> defaults;
        std::function<void(CPageSnapshot&)> parts;
    };
    explicit CPdtBlockSource(Hooks hooks) : m_hooks(std::move(hooks)) {}
    // A table of fixed rows: every slot always there, nothing created, freed or deleted.
    static Hooks FixedRows(int slots, std::function<void(CPageSnapshot&)> parts)
    {
        return {slots, [](int) { return true; }, [](int) {}, nullptr, std::move(parts)};
    }

    int SlotCount() const override { return m_hooks.slots; }
    bool InUse(int slot) const override { return m_hooks.inUse(slot); }
    int Create() override { return m_hooks.defaults ? TakeFreeSlot(m_hooks.defaults) : -1; }
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override
    {
        if (slot >= 0 && slot < SlotCount())
            m_hooks.free(slot);
    }
    void DeclareParts(CPageSnapshot& parts) const override { m_hooks.parts(parts); }

private:
    Hooks m_hooks;
};
