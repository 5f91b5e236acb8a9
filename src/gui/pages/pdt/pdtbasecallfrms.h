#pragma once
// The PDT call keys (five rows) and one-touch calls (ten rows, with a dialled number): one grid
// page over the call table engine. Cells show names and texts; the lists carry contact, mode and
// message numbers, and those numbers are what the records keep.

#include "core/pdt/pdtbasecalls.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

#include <functional>

class CPdtCallTablePage : public CGridPage {
    Q_OBJECT
public:
    CPdtCallTablePage(const PageContext& context, const PdtCalls::Table& table);
    const PdtCalls::Table& CallTable() const { return m_table; }

protected:
    void OnInitialUpdate() override;
    void OnRowsReloaded() override { ShowRowNames(); }
    void AfterRecordChange() override { ShowRowNames(); }
    bool HasFilterRow() const override { return false; }
    bool HasAddDelete() const override { return false; } // fixed rows
    virtual QString RowName(int row) const = 0;
    virtual int RowNameHeader() const = 0;

private:
    void ShowRowNames();
    PdtCalls::Entry Entry(int slot) const { return PdtCalls::Read(m_data, m_table, slot); }
    void Store(int slot, const PdtCalls::Entry& e) { PdtCalls::Write(m_data, m_table, slot, e); }
    QString CellText(const PdtCalls::Choice& c) const;
    std::vector<GridChoice> Choices(const std::vector<PdtCalls::Choice>& list) const;
    // A column whose cell shows a choice of the entry and whose list picks another.
    template <class T> using Of = std::function<T(const PdtCalls::Entry&)>;
    GridColumn ChoiceColumn(int header, int widthTwips, Of<PdtCalls::Choice> cell,
                            Of<std::vector<PdtCalls::Choice>> list, Of<int> value,
                            std::function<void(PdtCalls::Entry&, int)> choose);

    CMachineData& m_data;
    const PdtCalls::Table& m_table;
    uint8_t m_subType;
    PdtQuickText::Layout m_layout;
};

class CPdtBaseOneKeyCallFrm : public CPdtCallTablePage {
    Q_OBJECT
public:
    explicit CPdtBaseOneKeyCallFrm(const PageContext& context)
        : CPdtCallTablePage(context, PdtCalls::kCallKeys)
    {
    }

protected:
    int RowNumberWidthTwips() const override { return 1000; }
    QString RowName(int row) const override { return QString::number(row); }
    int RowNameHeader() const override { return 6102; }
};

class CPdtBaseShortCutFrm : public CPdtCallTablePage {
    Q_OBJECT
public:
    explicit CPdtBaseShortCutFrm(const PageContext& context) : CPdtCallTablePage(context, PdtCalls::kOneTouch)
    {
    }

protected:
    int RowNumberWidthTwips() const override { return 1500; }
    QString RowName(int row) const override;
    int RowNameHeader() const override { return 0; }
};
