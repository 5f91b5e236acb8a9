#pragma once
// The string map and the address map of the 1343-E dialling scheme: up to 32 entries each, in
// slot order, with one switch for the whole map above the grid. The data file has no place for
// them: the pages say so.

#include "core/pdt/pdtdial1343e.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class QCheckBox;

class CDial1343eMapPage : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kTextFull = 6552;
    static constexpr int kNotSavedText = 99396;

    CDial1343eMapPage(const PageContext& context, Dial1343e::Map map, int switchId, int switchText);
    QCheckBox* SwitchBox() const { return m_switch; }

protected:
    // A new entry in the first free slot, its row where the slot falls.
    int CreateRecord() override;
    bool HasFilterRow() const override { return false; }
    bool HasCancel() const override { return false; }
    bool HasHelp() const override { return false; }
    int RowNumberWidthTwips() const override { return 1000; }
    void DeclareSnapshot(CPageSnapshot& snapshot) override;
    void OnInitialUpdate() override;
    void Reload() override;
    PDT_PAGE_BLOCKS& Blocks() const { return m_image.m_pdtPageBlocks; }
    // A value column: its number in decimal, a typed text by its leading digits.
    static GridColumn ValueColumn(int header, int widthTwips, std::function<uint16_t(int slot)> get,
                                  std::function<void(int slot, uint16_t value)> set);
    // How a column changes its own field of an entry: the entry read, edited and put back.
    template <class Entry>
    using EntryEdit = std::function<void(int slot, const std::function<void(Entry&)>& edit)>;
    template <class Entry>
    EntryEdit<Entry> EntryChange(Entry (*get)(const PDT_PAGE_BLOCKS&, int),
                                 void (*put)(PDT_PAGE_BLOCKS&, int, const Entry&)) const;
    // The value columns of the entries' values, headers from firstHeader on.
    template <class Entry, size_t N>
    void AddValueColumns(std::vector<GridColumn>& columns, Entry (*get)(const PDT_PAGE_BLOCKS&, int),
                         const EntryEdit<Entry>& change, int firstHeader, const int (&widths)[N]) const;

    CMachineData& m_image;
    Dial1343e::Map m_map;

private:
    void showSwitch();

    QCheckBox* m_switch = nullptr;
};

class CPdtDial1343eStrMapFrm : public CDial1343eMapPage {
    Q_OBJECT
public:
    explicit CPdtDial1343eStrMapFrm(const PageContext& context);
};

class CPdtDial1343eCodeMapFrm : public CDial1343eMapPage {
    Q_OBJECT
public:
    explicit CPdtDial1343eCodeMapFrm(const PageContext& context);
};
