// The PDT base settings as the pages leave them: saved, listed node by node, loaded back, and
// written to the simulated radio and read back.
#include <gtest/gtest.h>

#include "core/link/radiotransfer.h"
#include "core/model/modeltestutil.h"
#include "core/model/recfile.h"
#include "core/pdt/pdtbasecalls.h"
#include "core/pdt/pdtbasekeys.h"
#include "core/pdt/pdtbasemessages.h"
#include "datfile/nodedump.h"
#include "simlink.h"

#include <algorithm>

TEST(PdtBaseImage, SavedListedLoadedWrittenAndReadBack)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x12);
    CMachineData& m = *image;
    // The layout is taken from the image once and passed both to the quick text commit and to the
    // mode choice, so both work on the same table.
    const PdtQuickText::Layout layout = PdtQuickText::LayoutOf(m);
    ASSERT_TRUE(PdtQuickText::Commit(m, layout, 2, u"On my way"_qs));
    PdtStatusMsg::Source status(m, [&](int slot) { PdtStatusMsg::InitNew(m, false, slot, u"Status"_qs); });
    const int slot = status.Create();
    // Create() takes the first free slot, so a result of 1 means the default image already uses
    // slot 0.
    ASSERT_EQ(slot, 1);
    PdtStatusMsg::SetText(m, slot, u"Arrived"_qs);
    // The entry is a copy: choices change only the copy until Write() stores it. The contact is
    // chosen before the mode because a change of contact can reset mode and message.
    PdtCalls::Entry key = PdtCalls::Read(m, PdtCalls::kCallKeys, 1);
    PdtCalls::ChooseContact(PdtCalls::kCallKeys, m, key, 1);
    PdtCalls::ChooseMode(m, key, PdtCalls::ModeStatus, layout);
    PdtCalls::Write(m, PdtCalls::kCallKeys, 1, key);
    PdtCalls::Entry call = PdtCalls::Read(m, PdtCalls::kOneTouch, 3);
    PdtCalls::TypeNumber(call, u"1234"_qs);
    PdtCalls::Write(m, PdtCalls::kOneTouch, 3, call);
    m.m_pdtKeys.Bytes[0] = 23;
    m.m_pdtKeys.Bytes[4] = 29;
    // Larger than 2147483647, so it would not survive a path that passes the identity through a
    // signed 32-bit value.
    m.m_pdtSecurity.OwnPdtId = 4000000000u;
    m.m_pdtPositioning.Word10 = 45;
    // Larger than 255, so losing the upper byte on the way would show.
    m.m_pdtPositioning.ReportInterval = 700;

    const QByteArray saved = SavedBytes(m);
    RecFile file;
    file.bytes = saved;
    std::vector<std::string> lines;
    dumpNodes(file, [&](const std::string& line) { lines.push_back(line); });
    for (const char* node : {"/20/1/3", "/20/1/4", "/20/1/10", "/20/1/6", "/20/1/7", "/20/1/8", "/20/1/9"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test on the listed line.
            return l.rfind(node, 0) == 0;
        })) << node;

    CMachineData back;
    ASSERT_TRUE(back.LoadDataBytes(saved));
    EXPECT_TRUE(SameTable(back.m_pdtQuickTexts, m.m_pdtQuickTexts));
    EXPECT_TRUE(SameTable(back.m_pdtStatusMsgs, m.m_pdtStatusMsgs));
    EXPECT_TRUE(SameTable(back.m_pdtCallKeys, m.m_pdtCallKeys));
    EXPECT_TRUE(SameTable(back.m_pdtOneTouchCalls, m.m_pdtOneTouchCalls));
    EXPECT_EQ(back.m_pdtKeys, m.m_pdtKeys);
    EXPECT_EQ(back.m_pdtSecurity, m.m_pdtSecurity);
    EXPECT_EQ(back.m_pdtPositioning.Word10, 45);
    EXPECT_EQ(back.m_pdtPositioning.ReportInterval, 700);
    EXPECT_EQ(back.m_pdtOneTouchCalls[3].Dword8, 1234u);

    RadioSim sim;
    SimLinkTransport link{sim};
    link.retryDelayMs = 1;
    RadioTransfer::Hooks hooks;
    // The hook ignores the bytes passed in and supplies the saved image. It holds saved by
    // reference, so saved must outlive both transfers.
    hooks.prepareImage = [&](const std::vector<uint8_t>&, std::vector<uint8_t>& out) {
        out.assign(saved.begin(), saved.end());
        return 0;
    };
    {
        // The inner block ends the writing transfer before another one is set up on the same link.
        RadioTransfer transfer(link, hooks);
        ASSERT_EQ(transfer.write(nullptr).status, TransferStatus::Done);
    }
    RadioTransfer transfer(link, hooks);
    transfer.identifyPauseMs = 0;
    const TransferResult read = transfer.read(nullptr);
    ASSERT_EQ(read.status, TransferStatus::Done);
    EXPECT_TRUE(read.image == sim.image());
    // The radio announces its length in bytes 24..27; everything else comes back as written, and
    // the image read saves as the one written.
    ASSERT_EQ(read.image.size(), size_t(saved.size()));
    for (size_t i = 0; i < read.image.size(); ++i)
        if (i < 24 || i > 27)
            ASSERT_EQ(read.image[i], uint8_t(saved[qsizetype(i)])) << i;
    CMachineData fromRadio;
    ASSERT_TRUE(fromRadio.LoadDataBytes(
        QByteArray(reinterpret_cast<const char*>(read.image.data()), qsizetype(read.image.size()))));
    // Saving must bring the four length bytes back to their saved values, as here the whole
    // content is compared with nothing left out.
    EXPECT_TRUE(SavedBytes(fromRadio) == saved);
}
