/*
 * Edits the two 1343-E maps in the page blocks of the image, each as a grid of entries with a
 * switch above it. CMapSource lets the grid create, free and list entries of the map it was given.
 * The columns hold no data: each reads its entry anew and writes back through EntryChange, which
 * replaces the whole entry with one field changed. The switch lies outside the grid, so the page
 * refreshes it after the first update and after each reload.
 */
#include "gui/pages/pdt/pdtdial1343emapfrms.h"

#include "core/app/ufapp.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridcolumns.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

using namespace Dial1343e;

namespace {

class CMapSource final : public CRecordSource {
public:
    CMapSource(CMachineData& image, Map map) : m_image(image), m_map(map) {}
    int SlotCount() const override { return kEntries; }
    bool InUse(int slot) const override { return Dial1343e::InUse(m_image.m_pdtPageBlocks, m_map, slot); }
    int Create() override { return NewEntry(m_image.m_pdtPageBlocks, m_map); }
    // Deleting and freeing an entry are the same step here.
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override { FreeEntry(m_image.m_pdtPageBlocks, m_map, slot); }
    void DeclareParts(CPageSnapshot& parts) const override
    {
        // Only the map on show is declared, so an edit to the other map does not count as a change
        // here.
        if (m_map == Map::Strings)
            parts.Add(m_image.m_pdtPageBlocks.Dial1343eStrMap);
        else
            parts.Add(m_image.m_pdtPageBlocks.Dial1343eCodeMap);
    }

private:
    CMachineData& m_image;
    Map m_map;
};

// A choice column over one byte of an entry: the texts in value order.
GridColumn choiceColumn(int header, std::vector<int> texts, std::function<uint8_t(int)> get,
                        std::function<void(int, uint8_t)> set)
{
    GridColumn c = GridCol::Headed({header, 1400}, GridEditor::Choice);
    c.opensEmpty = true;
    c.text = [texts, get](int s) {
        const uint8_t v = get(s);
        // A stored value past the texts shows an empty cell: with three texts, 3 has none.
        return v < texts.size() ? LangText(texts[v]) : QString();
    };
    c.choices = [texts] {
        std::vector<GridChoice> choices;
        // The value of a choice is its place in the list, so picking the third text stores 2.
        // Reordering the texts would change what is stored.
        for (size_t i = 0; i < texts.size(); ++i)
            choices.push_back({LangText(texts[i]), int(i)});
        return choices;
    };
    c.choiceValue = [get](int s) { return int(get(s)); };
    c.commitChoice = [set](int s, int v) { set(s, uint8_t(v)); };
    return c;
}

} // namespace

CDial1343eMapPage::CDial1343eMapPage(const PageContext& context, Map map, int switchId, int switchText)
    : CGridPage(context.registration), m_image(context.image), m_map(map)
{
    SetRecordSource(std::make_unique<CMapSource>(m_image, map));
    auto* top = new QVBoxLayout;
    auto* note = new QLabel(LangText(kNotSavedText), this);
    note->setObjectName(QStringLiteral("1983"));
    note->setWordWrap(true);
    top->addWidget(note);
    m_switch = new QCheckBox(LangText(switchText), this);
    m_switch->setObjectName(QString::number(switchId));
    top->addWidget(m_switch);
    // Index 0 puts the note and the switch above everything the base page has laid out.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, top);
    // clicked comes from the user only, not from setChecked, so showing the stored state does not
    // write it back.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) { SetSwitch(Blocks(), m_map, on); });
}

GridColumn CDial1343eMapPage::ValueColumn(int header, int widthTwips, std::function<uint16_t(int slot)> get,
                                          std::function<void(int slot, uint16_t value)> set)
{
    GridColumn c = GridCol::Headed({header, widthTwips}, GridEditor::Text);
    c.maxLength = 10;
    c.opensEmpty = true;
    c.text = [get](int s) { return QString::number(get(s)); };
    // ValueOf turns the typed text into the 16-bit number to store; the text itself is not kept.
    c.commitText = [set](int s, const QString& t) { set(s, ValueOf(t)); };
    return c;
}

void CDial1343eMapPage::DeclareSnapshot(CPageSnapshot& snapshot)
{
    Records().DeclareParts(snapshot);
}

void CDial1343eMapPage::OnInitialUpdate()
{
    // The base page is updated first, then the switch is set from the image.
    CGridPage::OnInitialUpdate();
    showSwitch();
}

void CDial1343eMapPage::showSwitch()
{
    // Keeps the box from signalling a change while it is only being brought into line with the
    // image.
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(SwitchOn(Blocks(), m_map));
}

void CDial1343eMapPage::Reload()
{
    CGridPage::Reload();
    showSwitch();
}

int CDial1343eMapPage::CreateRecord()
{
    const int slot = Records().Create();
    // A negative slot means that no entry was free; the message names the limit, and the caller
    // still gets the negative value.
    if (slot < 0)
        theUi.ShowMessage(LangText(kTextFull).arg(kEntries));
    return slot;
}

template <class Entry>
CDial1343eMapPage::EntryEdit<Entry> CDial1343eMapPage::EntryChange(Entry (*get)(const PDT_PAGE_BLOCKS&, int),
                                                                   void (*put)(PDT_PAGE_BLOCKS&, int,
                                                                               const Entry&)) const
{
    // The entry is read at the moment of the edit, so fields changed earlier through other columns
    // survive. The function keeps a pointer to the page and must not outlive it.
    return [this, get, put](int s, const std::function<void(Entry&)>& edit) {
        Entry e = get(Blocks(), s);
        edit(e);
        put(Blocks(), s, e);
    };
}

template <class Entry, size_t N>
void CDial1343eMapPage::AddValueColumns(std::vector<GridColumn>& columns,
                                        Entry (*get)(const PDT_PAGE_BLOCKS&, int),
                                        const EntryEdit<Entry>& change, int firstHeader,
                                        const int (&widths)[N]) const
{
    // The number of widths sets the number of columns, so an entry must have at least that many
    // values. The index is captured by value, which ties each column to its own element after the
    // loop ends.
    for (int i = 0; i < int(N); ++i)
        columns.push_back(ValueColumn(
            firstHeader + i, widths[i], [this, get, i](int s) { return get(Blocks(), s).values[i]; },
            [change, i](int s, uint16_t v) { change(s, [i, v](Entry& e) { e.values[i] = v; }); }));
}

// ---- the string map ----

CPdtDial1343eStrMapFrm::CPdtDial1343eStrMapFrm(const PageContext& context)
    : CDial1343eMapPage(context, Map::Strings, 1981, 6577)
{
    // Each column changes its own field of the entry.
    const auto change = EntryChange(StringEntry, PutStringEntry);
    // The first column's three texts stand for the kinds 0, 1 and 2.
    std::vector<GridColumn> columns;
    columns.push_back(choiceColumn(
        6578, {6584, 6585, 6586}, [this](int s) { return StringEntry(Blocks(), s).kind; },
        [change](int s, uint8_t v) { change(s, [v](StringMapEntry& e) { e.kind = v; }); }));
    // Five widths give five columns, with headers 6579 to 6583 over values[0] to values[4].
    AddValueColumns(columns, StringEntry, change, 6579, {1200, 1200, 1200, 1200, 1800});
    SetColumns(std::move(columns));
}

// ---- the address map ----

CPdtDial1343eCodeMapFrm::CPdtDial1343eCodeMapFrm(const PageContext& context)
    : CDial1343eMapPage(context, Map::Addresses, 1982, 6556)
{
    const auto change = EntryChange(AddressEntry, PutAddressEntry);
    // Stored 1 is the second text; anything else shows the first.
    const auto choice = [this](int s, uint8_t AddressMapEntry::*field) {
        // Only the display is narrowed: a stored 5 shows the first text and stays 5 until the user
        // picks a choice, which writes 0 or 1.
        return uint8_t(AddressEntry(Blocks(), s).*field == 1 ? 1 : 0);
    };
    std::vector<GridColumn> columns;
    columns.push_back(choiceColumn(
        6578, {6591, 6592}, [choice](int s) { return choice(s, &AddressMapEntry::choice1); },
        [change](int s, uint8_t v) { change(s, [v](AddressMapEntry& e) { e.choice1 = v; }); }));
    columns.push_back(choiceColumn(
        6587, {2270, 2271}, [choice](int s) { return choice(s, &AddressMapEntry::choice2); },
        [change](int s, uint8_t v) { change(s, [v](AddressMapEntry& e) { e.choice2 = v; }); }));
    // Three widths give headers 6588 to 6590, following the two choice columns.
    AddValueColumns(columns, AddressEntry, change, 6588, {1400, 1600, 1400});
    SetColumns(std::move(columns));
}
