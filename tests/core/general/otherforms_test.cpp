// The network radio's basic settings, the analog call overview's rows and the CPS dial-scheme
// lengths, without widgets.

#include <gtest/gtest.h>

#include "../model/modeltestutil.h"
#include "core/general/calllistsource.h"
#include "core/general/cpsschemelength.h"
#include "core/general/pocbasicform.h"
#include "core/model/bytefield.h"
#include "generalforms_fixture.h"

// Addresses are one number, first field most significant; ports are signed.
TEST(PocBasicForm, AddressesAndPorts)
{
    using namespace PocBasicIds;
    EXPECT_EQ(PocAddressValue(u"192.168.1.100"_qs), 0xC0A80164u);
    EXPECT_EQ(PocAddressText(0xC0A80164u), u"192.168.1.100");
    EXPECT_EQ(PocAddressValue(u""_qs), 0u);
    EXPECT_EQ(PocAddressText(0), u"") << "blank fields again";
    // A blank field and the missing fourth one count as 0, and a field above 255 counts as 255, so
    // the four bytes are 10, 0, 255 and 0.
    EXPECT_EQ(PocAddressValue(u"10..300"_qs), 0x0A00FF00u);
    struct Case {
        const char* typed;
        int32_t stored;
    };
    // A port is read as a signed 32-bit number and not held to the range of real ports: 70000
    // stays. Text without a leading number gives 0, and a too large number stops at INT32_MAX.
    for (const Case& c : {Case{"abc", 0}, Case{"-1", -1}, Case{"70000", 70000}, Case{"12ab", 12},
                          Case{"99999999999", INT32_MAX}, Case{"", 0}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(int32_t(PocPortValue(QString::fromLatin1(c.typed))), c.stored);
    }

    POC_DEVICE_INFO p;
    p.BusinessIP = 0x01020304;
    p.LogPort = uint32_t(-5);
    p.Account = u"me"_qs;
    TableForm<POC_DEVICE_INFO> f(PocBasicTable());
    f.load(p);
    EXPECT_EQ(f.form.Text(Address[0]), u"1.2.3.4");
    EXPECT_EQ(f.form.Text(Port[3]), u"-5");
    f.type(Address[1], u"8.8.4.4"_qs);
    f.type(Port[0], u"x"_qs);
    f.type(Password, u"pw"_qs);
    f.save(p);
    EXPECT_EQ(p.NetworkIP, 0x08080404u);
    EXPECT_EQ(p.BusinessPort, 0u);
    EXPECT_EQ(p.Password, u"pw");
    EXPECT_EQ(p.Account, u"me");
    // A negative port that nobody edits comes through load and save unchanged.
    EXPECT_EQ(int32_t(p.LogPort), -5);
}

namespace {
// Fills one MDC slot. The number alone decides whether the contact is in use: 1 to 512 count, 0
// and 513 do not.
void mdc(CMachineTables& t, int slot, uint16_t number, const char16_t* name)
{
    t.m_mdcContacts[slot].contactNumber = number;
    setName(t.m_mdcContacts[slot].name, name);
}
} // namespace

// The rows by signalling set: MDC calls, then 2-tone, then DTMF; contacts not in use are left out.
TEST(CallListSource, RowsBySignallingSet)
{
    auto image = DefaultImage(u"VR615"_qs, 0x04);
    CMachineTables& t = *image;
    // Every contact starts as not in use, so only those set below can give rows. MDC and 2-tone
    // contacts mark this by their number, DTMF contacts by a flag where 0 means in use.
    for (auto& c : t.m_mdcContacts)
        c.contactNumber = 0xFFFF;
    for (auto& c : t.m_twoToneContacts)
        c.contactNumber = 0xFFFF;
    for (auto& c : t.m_dtmfContacts)
        c.inUse = 1;
    mdc(t, 0, 1, u"Alpha");
    mdc(t, 4, 5, u"Bravo");
    mdc(t, 9, 512, u"Charlie");
    mdc(t, 10, 0, u"Zero");    // not in use
    mdc(t, 11, 513, u"Above"); // not in use
    t.m_dtmfContacts[3].inUse = 0;
    setName(t.m_dtmfContacts[3].name, u"Delta");
    t.m_dtmfContacts[7].inUse = 0;

    CCallListSource four(t, 4);
    // Three MDC and two DTMF contacts give five rows, so row 2 is the last MDC call and row 3 the
    // first DTMF call. KindOf and Name take the slot value from this list, not the row index.
    const std::vector<int> rows = four.RowSlots();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(CCallListSource::KindText(four.KindOf(rows[2])), u"MDC Call");
    EXPECT_EQ(four.Name(rows[2]), u"Charlie");
    EXPECT_EQ(CCallListSource::KindText(four.KindOf(rows[3])), u"DTMF Call");
    EXPECT_EQ(four.Name(rows[3]), u"Delta");

    t.m_twoToneContacts[0].contactNumber = 1;
    struct Case {
        int set;
        size_t rows;
    };
    // Set 3 gives 4 rows, three MDC and one 2-tone, and set 4 adds the two DTMF contacts for 6.
    // Sets 0 and 2 list nothing, although contacts of all three kinds are in use.
    for (const Case& c : {Case{1, 3}, Case{2, 0}, Case{3, 4}, Case{4, 6}, Case{0, 0}}) {
        SCOPED_TRACE(c.set);
        CCallListSource source(t, c.set);
        EXPECT_EQ(source.RowSlots().size(), c.rows);
        // Creating a row is refused with -1 for each of the sets.
        EXPECT_EQ(source.Create(), -1);
    }
}

// A full image: 1536 rows.
TEST(CallListSource, FullTables)
{
    auto image = DefaultImage(u"VR615"_qs, 0x04);
    for (int i = 0; i < 512; ++i) {
        // Numbers run from 1 to 512, the highest that counts as in use, so all 3 * 512 slots give
        // a row.
        image->m_mdcContacts[i].contactNumber = uint16_t(i + 1);
        image->m_twoToneContacts[i].contactNumber = uint16_t(i + 1);
        image->m_dtmfContacts[i].inUse = 0;
    }
    CCallListSource source(*image, 4);
    EXPECT_EQ(source.RowSlots().size(), 1536u);
}

namespace {
struct FakeCpsPage : CpsPresetExpander {
    // Notes the key it was asked for and accepts only the presets the test put in known.
    bool ExpandPreset(const QString& key) override
    {
        asked = key;
        return known.contains(key);
    }
    QStringList known;
    QString asked;
};
} // namespace

// The key of the lengths, and lengths stored only when the page knows their preset.
TEST(CpsSchemeLength, KeysAndFailure)
{
    struct Case {
        int l, m, s;
        const char* key;
    };
    // The lengths are joined up to and including the first 10: 2, 10, 5 gives 210, and 10, 3, 4
    // gives just 10. A 0 is written like the other digits and does not end the key.
    for (const Case& c : {Case{3, 4, 10, "3410"}, Case{2, 10, 5, "210"}, Case{10, 3, 4, "10"},
                          Case{4, 10, 7, "410"}, Case{0, 0, 0, "000"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CpsPresetKey(c.l, c.m, c.s), QString::fromLatin1(c.key));
    }
    FakeCpsPage page;
    page.known = {u"410"_qs};
    uint8_t lengths[3] = {10, 10, 10};
    EXPECT_TRUE(ApplyCpsLengths(lengths, 4, 10, 7, page));
    EXPECT_EQ(page.asked, u"410");
    EXPECT_EQ(lengths[0], 4);
    EXPECT_EQ(lengths[1], 10);
    EXPECT_EQ(lengths[2], 7) << "S is stored although it does not count";
    // These lengths give the key 3410, which the page does not know, so the stored 4, 10, 7 must
    // survive.
    EXPECT_FALSE(ApplyCpsLengths(lengths, 3, 4, 10, page));
    EXPECT_EQ(lengths[0], 4) << "no preset: nothing changes";
    EXPECT_EQ(lengths[2], 7);
}
