// The AT-command assistant dialog: its lists, its commands and the end of its reader thread.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/app/ufui.h"
#include "gui/link/assistanttooldlg.h"
#include "langfixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// What the links have written, kept apart from them because the dialog owns its link while a test
// still needs to read the bytes. Hold the mutex for access as long as a dialog with a running
// reader is alive.
struct Wire {
    std::mutex mutex;
    std::vector<QByteArray> written;
};

class RecordingLink : public LinkTransport {
public:
    explicit RecordingLink(Wire& wire) : m_wire(wire) { retryDelayMs = 0; }
    // Stores one entry per call, so a test compares whole blocks rather than a joined stream, and
    // reports success with 0.
    int writeBlock(const uint8_t* block, size_t length) override
    {
        std::lock_guard lock(m_wire.mutex);
        m_wire.written.push_back(QByteArray(reinterpret_cast<const char*>(block), qsizetype(length)));
        return 0;
    }
    // Leaves the buffer untouched and returns 0, so the reader runs without receiving a reply.
    int readBlock(uint8_t*, size_t) override { return 0; }

private:
    Wire& m_wire;
};

class AssistantDlgTest : public ShippedTextsFixture {
protected:
    void SetUp() override
    {
        ShippedTextsFixture::SetUp();
        if (HasFatalFailure())
            return;
        useImage("VR615", 0x04, 1, 400, 470);
        // InUse counts the other way round here: 1 takes a zone out of the lists and 0 puts it in,
        // which leaves index 11 as the single zone offered.
        for (ZONE_INFO& zone : m_image->m_zones)
            zone.InUse = 1;
        ZONE_INFO& zone = m_image->m_zones[11];
        zone.InUse = 0;
        std::fill(std::begin(zone.Channels), std::end(zone.Channels), uint16_t(0));
        // The channel list is keyed by position, not content: index 2 is offered as 3, and the
        // stored 7 only marks the place as filled.
        zone.Channels[2] = 7;
    }
    // Every call makes a new link over the same wire. The lambda keeps a pointer to the fixture,
    // so a dialog has to end before the fixture does.
    AtAssistant::Opener opener()
    {
        return [this]() -> std::unique_ptr<LinkTransport> { return std::make_unique<RecordingLink>(wire); };
    }
    QString text(int number) { return theUf.LoadLangString(number); }

    Wire wire;
};

TEST_F(AssistantDlgTest, SetChannelSendsTheZonePositionAndTheSlot)
{
    CAssistantToolDlg dlg(nullptr, opener());
    auto* zones = dlg.findChild<QComboBox*>(QStringLiteral("3845"));
    auto* channels = dlg.findChild<QComboBox*>(QStringLiteral("3846"));
    ASSERT_EQ(zones->count(), 1);
    EXPECT_EQ(zones->currentData().toInt(), 12);
    ASSERT_EQ(channels->count(), 1);
    EXPECT_EQ(channels->currentData().toInt(), 3);
    EXPECT_EQ(dlg.findChild<QComboBox*>(QStringLiteral("1069"))->currentText(), QStringLiteral("4"));
    EXPECT_TRUE(dlg.Assistant().IsReaderRunning());

    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("3854")), Qt::LeftButton);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("3855")), Qt::LeftButton);
    // One message per click, both with text 1069; the same number names the level combo box looked
    // up above.
    EXPECT_EQ(m_messages, (QStringList{text(1069), text(1069)}));
    // Declared after the dialog and therefore released before its destructor runs, so a write
    // during teardown could still take the mutex.
    std::lock_guard lock(wire.mutex);
    QList<QByteArray> raw;
    for (const QByteArray& block : wire.written)
        if (block.startsWith("AT+"))
            raw << block;
    // Zone index 11 goes out as 12 and channel index 2 as 3, the zone ahead of the channel; the
    // level is the 4 its list shows.
    EXPECT_EQ(raw, (QList<QByteArray>{"AT+CZONE=12\r\n", "AT+CCH=3\r\n", "AT+CLVL=4\r\n"}));
}

TEST_F(AssistantDlgTest, NoRadioSendsNothingAndEveryCloseStopsTheReader)
{
    {
        CAssistantToolDlg dlg(nullptr, [] { return std::unique_ptr<LinkTransport>(); });
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("3855")), Qt::LeftButton);
        EXPECT_EQ(m_messages, QStringList{text(80016)});
    }
    // With no zone in use there is nothing to switch to: nothing is sent.
    for (ZONE_INFO& zone : m_image->m_zones)
        zone.InUse = 1;
    {
        CAssistantToolDlg dlg(nullptr, opener());
        EXPECT_EQ(dlg.findChild<QComboBox*>(QStringLiteral("3845"))->count(), 0);
        EXPECT_EQ(dlg.findChild<QComboBox*>(QStringLiteral("3846"))->count(), 0);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("3854")), Qt::LeftButton);
    }
    // Needs no lock, as both dialogs above are already destroyed.
    EXPECT_TRUE(wire.written.empty());
    for (int way = 0; way < 3; ++way) {
        CAssistantToolDlg dlg(nullptr, opener());
        dlg.show();
        ASSERT_TRUE(dlg.Assistant().IsReaderRunning());
        if (way == 0)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else if (way == 1)
            dlg.close();
        else
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1048")), Qt::LeftButton);
        // Checked while the dialog object still exists, so it is the closing that has stopped the
        // reader and not the destructor.
        EXPECT_FALSE(dlg.Assistant().IsReaderRunning()) << way;
        EXPECT_FALSE(dlg.isVisible()) << way;
    }
}

} // namespace
