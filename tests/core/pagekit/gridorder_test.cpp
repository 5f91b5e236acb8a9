#include "core/app/twotonecontactrules.h"
#include "core/model/machinetables.h"
#include "core/pagekit/gridorder.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr uint16_t F = GridOrder::kFree;

std::vector<bool> usedOf(const std::vector<uint16_t>& order)
{
    std::vector<bool> used;
    for (uint16_t p : order)
        used.push_back(p != F);
    return used;
}

} // namespace

// Rows follow the positions; a damaged list still shows each record in use exactly once.
TEST(GridOrder, DisplaySlots)
{
    struct Case {
        std::vector<uint16_t> order;
        std::vector<bool> used;
        std::vector<int> rows;
    } cases[] = {
        {{2, F, 1, 3}, {}, {2, 0, 3}},
        {{}, {}, {}},
        // A repeated position, one beyond the count and a zero: those follow, in slot order.
        {{1, 1, 9, 0, 2}, {}, {0, 4, 1, 2, 3}},
        // A slot in use whose position says free is still shown; a free slot with a position is not.
        {{F, 1, 2}, {true, true, false}, {1, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<bool> used = c.used.empty() ? usedOf(c.order) : c.used;
        EXPECT_EQ(GridOrder::DisplaySlots(c.order, used), c.rows);
    }
}

// Add goes last; delete closes the gap; clearing the filter puts the rows in slot order.
TEST(GridOrder, AddDeleteRenumber)
{
    std::vector<uint16_t> order{3, F, 1, 2, F};
    std::vector<bool> used = usedOf(order);
    EXPECT_EQ(GridOrder::FirstFreeSlot(used), 1);
    GridOrder::Append(order, 1, 3);
    used[1] = true;
    EXPECT_EQ(order, (std::vector<uint16_t>{3, 4, 1, 2, F}));

    // Deleting the record at position 2 moves every later one up.
    GridOrder::Remove(order, used, 3);
    used[3] = false;
    EXPECT_EQ(order, (std::vector<uint16_t>{2, 3, 1, F, F}));
    EXPECT_EQ(GridOrder::DisplaySlots(order, used), (std::vector<int>{2, 0, 1}));

    // A slot whose position was already free changes no other position.
    std::vector<uint16_t> broken{1, F, 2};
    GridOrder::Remove(broken, {true, true, true}, 1);
    EXPECT_EQ(broken, (std::vector<uint16_t>{1, F, 2}));

    GridOrder::RenumberBySlot(order, used);
    EXPECT_EQ(order, (std::vector<uint16_t>{1, 2, 3, F, F}));

    EXPECT_EQ(GridOrder::FirstFreeSlot({true, true}), -1);
}

TEST(TwoToneContactRules, ToneTexts)
{
    struct Case {
        const char16_t* typed;
        const char16_t* clamped;
        uint16_t field;
    } cases[] = {
        {u"99999", u"3106", 31060},
        {u"12", u"288.5", 2885},
        {u"1000.5", u"1000.5", 10005},
        {u"1000.59", u"1000.59", 10005},
        {u"", u"288.5", 2885},
        {u"abc", u"288.5", 2885},
        {u"3106.01", u"3106", 31060},
        {u"3106.0", u"3106.0", 31060},
        {u"288.49", u"288.5", 2885},
        {u"1000,5", u"1000,5", 10005}, // the user's decimal separator
        {u"99999999999999999999", u"3106", 31060},
    };
    for (const Case& c : cases) {
        const QString clamped = TwoToneContact::ClampToneText(QString::fromUtf16(c.typed), u',');
        EXPECT_EQ(clamped, QString::fromUtf16(c.clamped)) << clamped.toStdString();
        EXPECT_EQ(TwoToneContact::ToneFromText(clamped, u','), c.field) << clamped.toStdString();
    }
    EXPECT_EQ(TwoToneContact::ToneText(5000), u"500.0"_qs);
    EXPECT_EQ(TwoToneContact::ToneText(10005), u"1000.5"_qs);
}

TEST(TwoToneContactRules, Names)
{
    using TwoToneContact::NameFault;
    const std::vector<QString> others{u"Call 1"_qs, u"ABCDEFGHIJK99"_qs};
    struct Case {
        const char16_t* name;
        int record;
        NameFault fault;
    } cases[] = {
        {u"", 5, NameFault::Empty},
        {u"Call 1", 5, NameFault::Duplicate},
        {u"call 1", 5, NameFault::None},             // exact comparison
        {u"ABCDEFGHIJK99", 5, NameFault::Duplicate}, // the duplicate message wins
        {u"ABCDEFGHIJK98", 5, NameFault::NumberAboveRecord},
        {u"ABCDEFGHIJK98", 120, NameFault::None},
        {u"ABCDEFGHIJK98", 98, NameFault::None},
        {u"ABCDEFGHIJKX99", 5, NameFault::None},            // a letter after the eleventh: never this rule
        {u"ABCDEFGHIJ99", 5, NameFault::NumberAboveRecord}, // the twelfth character on: "9"
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwoToneContact::CheckName(QString::fromUtf16(c.name), c.record, others), c.fault)
            << QString::fromUtf16(c.name).toStdString() << " on " << c.record;
}

// Keys in 2-tone mode that called the deleted contact call the first contact left; keys in other
// modes keep the number; with no contact left they are freed.
TEST(TwoToneContactRules, ReassignKeyReferences)
{
    auto t = std::make_unique<CMachineTables>();
    for (auto& c : t->m_twoToneContacts)
        c.contactNumber = 0xFFFF;
    t->m_twoToneContacts[2].contactNumber = 3;
    t->m_twoToneContacts[9].contactNumber = 10;
    t->m_callKeys.CallMode[1] = CALL_MODE_2TONE;
    t->m_callKeys.CallList[1] = 7;
    t->m_callKeys.CallMode[2] = 1; // digital
    t->m_callKeys.CallList[2] = 7;
    t->m_shortcutKeys.CallMode[3] = CALL_MODE_2TONE;
    t->m_shortcutKeys.CallList[3] = 7;
    auto changes = TwoToneContact::ReassignKeyReferences(*t, 7);
    EXPECT_TRUE(changes.callKeys && changes.shortcuts);
    EXPECT_EQ(t->m_callKeys.CallList[1], 3);
    EXPECT_EQ(t->m_callKeys.CallList[2], 7);
    EXPECT_EQ(t->m_shortcutKeys.CallList[3], 3);
    EXPECT_EQ(t->m_shortcutKeys.CallMode[3], CALL_MODE_2TONE);

    changes = TwoToneContact::ReassignKeyReferences(*t, 7); // nothing calls 7 any more
    EXPECT_FALSE(changes.callKeys || changes.shortcuts);

    t->m_twoToneContacts[2].contactNumber = 0xFFFF;
    t->m_twoToneContacts[9].contactNumber = 0xFFFF;
    TwoToneContact::ReassignKeyReferences(*t, 3);
    EXPECT_EQ(t->m_callKeys.CallMode[1], 0);
    EXPECT_EQ(t->m_callKeys.CallType[1], 0xFF);
    EXPECT_EQ(t->m_callKeys.TextMsg[1], 0x00FF);
    EXPECT_EQ(t->m_callKeys.CallList[1], 0xFFFF);
    EXPECT_EQ(t->m_shortcutKeys.CallList[3], 0xFFFF);
}
