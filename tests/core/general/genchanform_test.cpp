// The channel options page's rules on its form model, without widgets.

#include <gtest/gtest.h>

#include "../channels/channelgroups_fixture.h"
#include "core/general/genchanform.h"

namespace {

using namespace GenChanIds;

// Runs the channel options page's rules on a form model against a small image with four channels
// and two zones. A test opens the page, sets a list as a user would, calls the matching change
// handler and then reads the form, the collected message numbers or the saved record. Setting a
// selection does not run the rules by itself, so the handler call after it is needed. Two channels
// share the name "Twin", which lets the tests tell a clash of names from a clash of channels.
class GenChanFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t = EmptyTables();
        AddChannel(*t, 1, CHANNEL_KIND_DIGITAL, u"One"_qs);
        AddChannel(*t, 2, CHANNEL_KIND_ANALOG, u"Two"_qs);
        AddChannel(*t, 3, CHANNEL_KIND_ANALOG, u"Twin"_qs);
        AddChannel(*t, 4, CHANNEL_KIND_DIGITAL, u"Twin"_qs);
        // Zone 1 mixes channels 2, 1 and 3 with a group member (0x2001) and a gap (0xFFFF), so a
        // channel list has something to leave out and an order to keep.
        zone(0, u"North"_qs, {2, 1, 0x2001, 0xFFFF, 3});
        zone(2, u"South"_qs, {4, 1});
        GEN_CHAN_INFO& c = t->m_generalSettings.Chan;
        c.ChanFlag = 0;
        c.ChanOpt = 3;
        c.ChanByte = 200;
        // A selection is a zone number and a channel number, not indexes: {3, 4} means the zone at
        // index 2. 255 with 0xFFFF stands for none.
        c.Selections[0] = {1, 1};
        c.Selections[1] = {3, 4};
        c.Selections[2] = {255, 0xFFFF};
    }
    // The count includes gaps and group members, so zone 1 has 5. The members must fit z.Channels,
    // as std::copy does not check.
    void zone(int index, const QString& name, std::initializer_list<uint16_t> members)
    {
        ZONE_INFO& z = t->m_zones[index];
        UseRecord(z, name);
        z.ZoneNumber = uint16_t(index + 1);
        z.ChannelCount = uint16_t(members.size());
        std::copy(members.begin(), members.end(), z.Channels);
    }
    // Texts are set before the image is loaded. The page works on the fixture's form and tables,
    // so a test changes the stored values before this call or loads again afterwards.
    CGenChanForm& open()
    {
        page = std::make_unique<CGenChanForm>(form, *t, [this](int text) { messages.push_back(text); });
        page->SetControlTexts();
        page->LoadFromImage();
        return *page;
    }
    std::vector<uint32_t> data(int id) const
    {
        std::vector<uint32_t> out;
        for (const FormEntry& e : form.Find(id)->entries)
            out.push_back(e.data);
        return out;
    }

    // The tables and the form are declared before the page that uses them, so the page is
    // destroyed first.
    std::unique_ptr<CMachineData> t;
    CFormModel form;
    std::unique_ptr<CGenChanForm> page;
    std::vector<int> messages;
};

} // namespace

// Zone lists offer the zones in use by number; a channel list the zone's channels only.
TEST_F(GenChanFormTest, ListsOfferZonesInUseAndTheirChannels)
{
    open();
    // 255 is the none entry. The zone at index 1 was never put to use, so number 2 is missing.
    EXPECT_EQ(data(Zone[0]), (std::vector<uint32_t>{255, 1, 3}));
    EXPECT_EQ(data(Zone[2]), data(Zone[0]));
    EXPECT_EQ(data(Channel[0]), (std::vector<uint32_t>{0xFFFF, 2, 1, 3})); // no group member, no gap
    EXPECT_EQ(form.SelData(Channel[0]), 1u);
    EXPECT_EQ(form.SelData(Zone[1]), 3u);
    EXPECT_EQ(form.SelData(Channel[1]), 4u);
    EXPECT_FALSE(form.IsVisible(Option));
    EXPECT_FALSE(form.IsVisible(Help));

    auto none = EmptyTables();
    CFormModel bare;
    CGenChanForm empty(bare, *none);
    empty.SetControlTexts();
    empty.LoadFromImage();
    for (int id : Zone)
        EXPECT_EQ(bare.EntryCount(id), 1);
}

TEST_F(GenChanFormTest, OpenAndSaveKeepsEveryStoredValue)
{
    GEN_CHAN_INFO& c = t->m_generalSettings.Chan;
    // With the flag set OptionValue is open, and its stored 200 must come through the save as
    // well.
    c.ChanFlag = 1;
    c.Selections[2] = {7, 3}; // a zone that is free: shown as none
    const GEN_CHAN_INFO before = c;
    open();
    EXPECT_EQ(form.CurSel(Zone[2]), 0);
    EXPECT_TRUE(form.IsEnabled(OptionValue));
    page->SaveToImage();
    EXPECT_EQ(c, before);
}

TEST_F(GenChanFormTest, ModeDecidesWhichPairsAreOpen)
{
    open();
    struct Case {
        int mode;
        bool first, second;
    };
    for (const Case& k :
         {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        // Mode 1 opens pair 1, mode 2 opens pair 2, mode 3 both and mode 0 neither. Pair 3 does
        // not depend on the mode.
        form.SetCurSel(Mode, k.mode);
        page->OnModeChange();
        EXPECT_EQ(form.IsEnabled(Zone[0]) && form.IsEnabled(Channel[0]), k.first) << k.mode;
        EXPECT_EQ(form.IsEnabled(Zone[1]) && form.IsEnabled(Channel[1]), k.second) << k.mode;
        EXPECT_TRUE(form.IsEnabled(Zone[2]));
        // A mode change sets both pairs to none, including a pair that the new mode opens.
        for (int id : {Zone[0], Channel[0], Zone[1], Channel[1]})
            EXPECT_EQ(form.CurSel(id), 0);
    }
    form.SetCurSel(Mode, 2);
    page->OnModeChange();
    page->SaveToImage();
    const GEN_CHAN_INFO& c = t->m_generalSettings.Chan;
    EXPECT_EQ(c.ChanOpt, 2);
    EXPECT_EQ(c.Selections[0], (GEN_CHAN_SELECTION{255, 0xFFFF}));
    EXPECT_EQ(c.Selections[1], (GEN_CHAN_SELECTION{255, 0xFFFF}));
}

TEST_F(GenChanFormTest, ZoneAndChannelChoices)
{
    open();
    form.SetCurSel(Zone[2], 1);
    page->OnZoneChange(2);
    EXPECT_EQ(form.SelData(Channel[2]), 2u); // the zone's first channel at once
    // Entry 2 is zone 3, as entry 0 is none and zone 2 is not in use. Unlike pair 3, pair 1 does
    // not take the zone's first channel.
    form.SetCurSel(Zone[0], 2);
    page->OnZoneChange(0);
    EXPECT_EQ(form.CurSel(Channel[0]), 0); // none
    page->SaveToImage();
    const GEN_CHAN_INFO& c = t->m_generalSettings.Chan;
    EXPECT_EQ(c.Selections[0], (GEN_CHAN_SELECTION{255, 0xFFFF})); // a zone without channel is none
    EXPECT_EQ(c.Selections[2], (GEN_CHAN_SELECTION{1, 2}));

    // For pair 3, choosing no channel also takes the zone back to none.
    form.SetCurSel(Channel[2], 0);
    page->OnChannelChange(2);
    EXPECT_EQ(form.CurSel(Zone[2]), 0);
}

// Pairs 1 and 2 never show the same name, even for two channels; pair 3 may repeat pair 1.
TEST_F(GenChanFormTest, PairsOneAndTwoRefuseTheSameName)
{
    open();
    form.SetCurSel(Zone[0], 1);
    page->OnZoneChange(0);
    form.SelectByData(Channel[0], 3); // "Twin" (3) while pair 2 shows "Twin" (4)
    page->OnChannelChange(0);
    EXPECT_EQ(messages, std::vector<int>{80021});
    EXPECT_EQ(form.SelData(Channel[0]), 1u); // back to its last accepted channel

    form.SelectByData(Channel[0], 2);
    page->OnChannelChange(0);
    EXPECT_EQ(messages.size(), 1u);
    // Pair 1 now shows "Two", so pair 2 may take "One". That makes "One" the name pair 1 is
    // refused in the next step.
    form.SelectByData(Channel[1], 1); // back to zone 3's channel 1: accepted
    page->OnChannelChange(1);
    form.SelectByData(Channel[0], 1);
    page->OnChannelChange(0);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(form.SelData(Channel[0]), 2u); // back to the last accepted

    form.SetCurSel(Zone[2], 1);
    page->OnZoneChange(2);
    form.SelectByData(Channel[2], 2); // the same channel as pair 1
    page->OnChannelChange(2);
    EXPECT_EQ(messages.size(), 2u);
}

// Another page changed the zones: the lists follow the image, unsaved choices go.
TEST_F(GenChanFormTest, RefillFromTheImage)
{
    open();
    form.SetCurSel(Zone[2], 2);
    page->OnZoneChange(2);
    // 0xFF marks zone 3 as free. Pair 3 had chosen it without saving, so the reload returns that
    // pair to the stored none.
    t->m_zones[2].InUse = 0xFF;
    t->m_generalSettings.Chan.Selections[1] = {255, 0xFFFF};
    page->LoadFromImage();
    EXPECT_EQ(data(Zone[1]), (std::vector<uint32_t>{255, 1}));
    EXPECT_EQ(form.CurSel(Zone[1]), 0);
    EXPECT_EQ(form.CurSel(Zone[2]), 0);
    EXPECT_EQ(form.CurSel(Mode), 3);
}
