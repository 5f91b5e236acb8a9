/*
 * Supplies a grid page whose records sit in a plain table owned by the caller, so that page
 * behaviour can be exercised at full size. The table keeps the records and, separately, the order
 * in which they are shown, as a list of record numbers. The record source creates, deletes and
 * orders records for the page, while the column lambdas read and write the same records directly.
 * Source, page and lambdas all refer to that one table, so it must outlive the page. Record and
 * order list have to change together: a new record is filled before it is appended, and a deleted
 * one leaves the list before its slot is freed.
 */
#pragma once
// A grid page over a table of 1,024 records of its own, the size of the largest tables of the
// image: a name, a value that is read-only while the record's mode is 1, and the mode as a choice.
// The GUI tests and the benchmark open it.

#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/pagekit/gridorder.h"
#include "gui/pages/gridpage.h"

#include <cstring>
#include <memory>

struct BigRecord {
    // One unit more than the 16 characters the name column accepts.
    char16_t name[17];
    uint16_t value;
    uint8_t mode;    // 0 or 1
    uint16_t number; // 1..1024 = slot + 1 in use, 0xFFFF free
    bool operator==(const BigRecord&) const = default;
};

struct BigTable {
    static constexpr int kSlots = 1024;
    BigRecord records[kSlots];
    uint16_t order[kSlots];

    // The first `used` slots in use, shown in reverse slot order.
    static std::unique_ptr<BigTable> Make(int used)
    {
        auto t = std::make_unique<BigTable>();
        // Filling with 0xFF makes every number 0xFFFF, which InUse() takes as free; the loop then
        // claims the first slots. `used` must not exceed kSlots.
        std::memset(t->records, 0xFF, sizeof t->records);
        std::memset(t->order, 0xFF, sizeof t->order);
        for (int s = 0; s < used; ++s) {
            setName(t->records[s].name, QStringLiteral("Rec %1").arg(s + 1));
            // From slot 1000 on this starts at 10000 or more, above the 9999 that typed values are
            // held to.
            t->records[s].value = uint16_t(s * 10);
            t->records[s].mode = uint8_t(s % 2);
            t->records[s].number = uint16_t(s + 1);
            // With used = 3 the list reads 3, 2, 1, which shows slots 2, 1, 0.
            t->order[s] = uint16_t(used - s);
        }
        return t;
    }
};

// The table as a record source: rows by its order list, a new record with the defaults below.
class BigTableSource final : public CRecordSource {
public:
    explicit BigTableSource(BigTable& table) : m_t(table) {}
    int SlotCount() const override { return BigTable::kSlots; }
    bool InUse(int s) const override { return m_t.records[s].number >= 1 && m_t.records[s].number <= 1024; }
    std::vector<int> RowSlots() override { return GridOrder::DisplaySlots(m_t.order, UsedFlags()); }
    int Create() override
    {
        // Counted before the new record gets its number, so it is the length of the order list
        // that Append() extends. A full table returns -1 with nothing changed.
        const int count = UsedCount();
        const int s = GridOrder::FirstFreeSlot(UsedFlags());
        if (s < 0)
            return -1;
        setName(m_t.records[s].name, QStringLiteral("New %1").arg(s + 1));
        m_t.records[s].value = 7;
        m_t.records[s].mode = 0;
        m_t.records[s].number = uint16_t(s + 1);
        GridOrder::Append(m_t.order, s, count);
        return s;
    }
    void Delete(int s) override
    {
        // Has to come before Free(), because the flags passed here must still show slot s as used.
        GridOrder::Remove(m_t.order, UsedFlags(), s);
        Free(s);
    }
    // Clears the record alone; the order list is left to the caller, as Delete() does.
    void Free(int s) override { std::memset(&m_t.records[s], 0xFF, sizeof m_t.records[s]); }
    void Renumber() override { GridOrder::RenumberBySlot(m_t.order, UsedFlags()); }
    // Both arrays belong in the snapshot, since records restored without their order list would no
    // longer match it.
    void DeclareParts(CPageSnapshot& parts) const override
    {
        parts.Add(m_t.records);
        parts.Add(m_t.order);
    }

private:
    BigTable& m_t;
};

class CBigTablePage : public CGridPage {
public:
    static inline const PageRegistration kRow{"CBigTablePage", 2600, 0, {}};
    explicit CBigTablePage(BigTable& table) : CGridPage(kRow), m_t(table)
    {
        SetRecordSource(std::make_unique<BigTableSource>(table));
        BigRecord* r = m_t.records;
        GridColumn name;
        name.header = 2606;
        name.widthTwips = 1900;
        name.editor = GridEditor::Text;
        name.maxLength = 16;
        name.isName = true;
        name.text = [r](int s) { return nameOf(r[s]); };
        name.commitText = [r](int s, const QString& text) { setName(r[s].name, text); };
        GridColumn value;
        value.header = 2607;
        value.widthTwips = 1200;
        value.editor = GridEditor::Number;
        value.maxLength = 5;
        value.text = [r](int s) { return QString::number(r[s].value); };
        value.readOnly = [r](int s) { return r[s].mode == 1; };
        // Text that is no number becomes 0, and 12345, which fits the five characters, becomes
        // 9999.
        value.clamp = [](const QString& t) { return QString::number(std::min(t.toInt(), 9999)); };
        value.commitText = [r](int s, const QString& text) { r[s].value = uint16_t(text.toInt()); };
        GridColumn mode;
        mode.header = 2609;
        mode.widthTwips = 1600;
        mode.editor = GridEditor::Choice;
        const std::vector<GridChoice> modes{{theUf.LoadLangString(2601), 0}, {theUf.LoadLangString(2602), 1}};
        // Any mode other than 0 picks the second text, so the 0xFF of a free record cannot index
        // past the two entries.
        mode.text = [r, modes](int s) { return modes[r[s].mode ? 1 : 0].text; };
        mode.choices = [modes] { return modes; };
        mode.choiceValue = [r](int s) { return int(r[s].mode); };
        mode.commitChoice = [r](int s, int data) { r[s].mode = uint8_t(data); };
        SetColumns({name, value, mode});
    }

    std::vector<QString> deleted; // reference upkeep calls, by record number
    int dependentRefreshes = 0;

protected:
    // An empty result accepts the name, a text refuses it. Only emptiness is tested, so equal
    // names pass.
    QString CheckName(int, int, const QString& name) const override
    {
        return name.isEmpty() ? theUf.LoadLangString(80029) : QString();
    }
    void OnRecordDeleted(int number) override { deleted.push_back(QString::number(number)); }
    void AfterRecordChange() override { ++dependentRefreshes; }

private:
    // The size is given in bytes, 34 for the 17 units.
    static QString nameOf(const BigRecord& r) { return theUf.WideFieldToString(r.name, int(sizeof r.name)); }
    BigTable& m_t;
};
