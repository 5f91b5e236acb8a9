// The MPT1327 systems end to end: several systems edited through the rules the pages use, saved,
// listed by `datfile dump`, written to the simulated radio and read back unchanged, and loaded
// again into the same systems.

#include <gtest/gtest.h>

#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"
#include "core/mpt/mptcontacts.h"
#include "core/mpt/mptcpspreset.h"
#include "core/mpt/mptctrlchannels.h"
#include "core/mpt/mptflexhunt.h"
#include "core/mpt/mptkeys.h"
#include "core/mpt/mptnumbering.h"
#include "core/mpt/mptstatusmsgs.h"
#include "core/mpt/mptsystems.h"
#include "testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The checksum the file holds against the one the dump recomputed.
bool checksumsAgree(const QString& line)
{
    // A word that is not found gives index -1, so an empty line or one without both words counts
    // as disagreement and never as a match.
    const QStringList words = line.split(u' ');
    const qsizetype stored = words.indexOf(QStringLiteral("checksum"));
    const qsizetype recomputed = words.indexOf(QStringLiteral("recomputed"));
    return stored > 0 && recomputed > 0 && recomputed + 1 < words.size() &&
           words[stored + 1] == words[recomputed + 1];
}

// These are the first, a middle and the last of the six, with gaps between them, so a system
// stored under a neighbour's node shows up as an unexpected or a missing node.
constexpr int kSystems[] = {0, 2, 5};
// Node of each stored system: the first at /21, the others at /25../29.
const char* const kSystemNodes[MPT_SYSTEMS] = {"/21", "/25", "/26", "/27", "/28", "/29"};

// One system filled the way a user fills it on the pages, each system differently.
void FillSystem(CMachineData& m, int system)
{
    using namespace MptContacts;
    // The fill edits the working copy only; it reaches m_mptSystems when the caller next switches
    // to another system.
    MPT_SYSTEM_INFO& w = m.m_mptWork;
    // The numbering has to be settled before contacts are added, because ChangeNumbering starts
    // the contact list again. System 2 runs under MPT 1343, systems 0 and 5 under CPS with
    // different keys.
    if (system == 2) {
        ASSERT_TRUE(MptNumbering::ChangeNumbering(m, MptNumbering::k1343, {}));
    } else {
        const QString key = system == 0 ? QStringLiteral("4610") : QStringLiteral("3810");
        // The key and the scheme table are set from the same text, so CpsIdentLen and SchemeCps
        // stay in step.
        ASSERT_TRUE(MptCps::ParseKey(key, w.System.CpsIdentLen));
        ASSERT_TRUE(MptCps::ExpandPreset(w.SchemeCps, key));
    }
    w.System.OwnAddress = 200000u + uint32_t(system);

    const Numbering numbering = NumberingOf(w.System);
    // This adds 20, 100 and 220 contacts for systems 0, 2 and 5, so the stored tables differ in
    // length as well as in content.
    for (int k = 0; k < 20 + system * 40; ++k) {
        const int slot = AddContact(w, numbering);
        ASSERT_GE(slot, 0);
        // Contacts 1, 4, 7 and so on become individual calls; the rest keep the type AddContact
        // gave them, so both paths end up in the file.
        if (k % 3 == 1)
            ASSERT_EQ(ChangeCallType(w, slot, kIndividual, numbering), Result::Done);
        ASSERT_EQ(SetName(w, slot, QStringLiteral("S%1 contact %2").arg(system).arg(k)), NameResult::Stored);
    }

    // Each system moves both limits inwards by 12.5 kHz per index: system 5 gets 403.075 to
    // 468.925 MHz.
    w.HuntA.LowFreq = 403012500u + uint32_t(system) * 12500u;
    w.HuntA.HighFreq = 468987500u - uint32_t(system) * 12500u;
    w.HuntA.Word14 = uint16_t(600 + system);
    const CMptCtrlChannels ctrl(m);
    for (int k = 0; k < 10 + system; ++k) {
        // Rows are 7 apart and shifted by the system: system 2 gets 7, 14, 21 and so on, and
        // system 5 gets 10, 17, 24.
        ctrl.CommitNumber(k, QString::number(5 + k * 7 + system));
        if (k % 2)
            ctrl.CommitKind(k, 1);
    }

    const CMptFlexHunt flex(m);
    for (int k = 0; k < 2 + system; ++k) {
        const int slot = flex.Add();
        ASSERT_GE(slot, 0);
        // The modulo keeps the code within the step table however many entries are added.
        flex.CommitChoice(slot, CMptFlexHunt::Step1, k % MptFlex::kStepCodes);
    }

    const CMptStatusMsgs status(m);
    for (int k = 0; k < 3 + system; ++k) {
        // The argument is the current row, not the target; the slot to write the text to is the
        // one Add returns.
        const int slot = status.Add(0);
        ASSERT_GE(slot, 0);
        status.Commit(slot, CMptStatusMsgs::Text, QStringLiteral("Status %1.%2").arg(system).arg(k));
    }

    for (const MptKeys::Press& press : MptKeys::Presses()) {
        // What a key press offers depends on the model. A press with no codes is skipped, which
        // also keeps the modulo below from dividing by zero. With four codes, byte 3 in system 5
        // takes index 8 % 4 = 0.
        const std::vector<int> codes = MptKeys::OfferedCodes(press, m.Model());
        if (!codes.empty())
            w.Keys[press.byte] = uint8_t(codes[size_t(press.byte + system) % codes.size()]);
    }
    for (int k = 0; k < 12; ++k) {
        w.Timers[k] = uint8_t(k + system + 1);
        w.Counters[k] = uint8_t(2 * k + system);
    }
}

} // namespace

TEST(MptEndToEnd, SystemsThroughDumpAndSimulatedRadio)
{
    QTemporaryDir dir;
    // The tools below get this directory as their start directory, so the language file has to be
    // in it before they run.
    ASSERT_TRUE(QFile::copy(TestResDir() + QStringLiteral("/language(405).sys"),
                            dir.filePath(QStringLiteral("language(405).sys"))));
    // The simulator is started with the same subtype, 0x32, so the file and the radio describe the
    // same model.
    auto image = DefaultImage(QStringLiteral("VR615"), 0x32);
    ASSERT_TRUE(image->Model().Trunking());
    CMachineData& m = *image;
    for (int system : kSystems) {
        m.m_mptNetworks.InUse[system] = 1;
        const QString name = QStringLiteral("Site %1").arg(system + 1);
        // The whole field is zeroed first: the copy below writes no terminator, and the name list
        // is compared as a whole after the load.
        std::fill(std::begin(m.m_mptNetworks.Names[system]), std::end(m.m_mptNetworks.Names[system]), u'\0');
        std::copy(name.utf16(), name.utf16() + name.size(), m.m_mptNetworks.Names[system]);
        // SwitchTo returns false for the system that is already current, so the first one is
        // filled without a switch.
        if (system != m.MptSystemIndex())
            ASSERT_TRUE(MptSystems::SwitchTo(m, system));
        FillSystem(m, system);
        // A failed ASSERT in FillSystem only leaves that function, so the test has to stop here
        // itself.
        if (HasFatalFailure())
            return;
    }
    // System 5 was filled last and still sits in the working copy alone; this switch stores it and
    // makes system 2 the current one for the save.
    ASSERT_TRUE(MptSystems::SwitchTo(m, 2));
    // The systems differ, so a mix-up of their nodes shows.
    EXPECT_FALSE(m.m_mptSystems[0] == m.m_mptSystems[5]);
    EXPECT_EQ(m.m_mptSystems[2].System.DialScheme, MptNumbering::k1343);

    const QByteArray saved = SavedBytes(m);
    const QString file = dir.filePath(QStringLiteral("mpt.dat"));
    {
        // The block closes the file, and so flushes it, before another process opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(saved);
    }

    const ToolResult dump = RunTestTool("datfile", {QStringLiteral("dump"), file});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QString list = DumpLine(dump.out, QStringLiteral("/2/7"));
    EXPECT_TRUE(list.contains(QStringLiteral("length 240 "))) << dump.out.toStdString();
    EXPECT_TRUE(checksumsAgree(list)) << list.toStdString();
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        // Only /21, /26 and /29 may appear; /25, /27 and /28 belong to systems not in use and must
        // be missing.
        const bool inUse = std::find(std::begin(kSystems), std::end(kSystems), i) != std::end(kSystems);
        EXPECT_EQ(!DumpLine(dump.out, QString::fromLatin1(kSystemNodes[i])).isEmpty(), inUse)
            << kSystemNodes[i];
    }
    // Every node written under a system's node is listed with a sound checksum.
    QStringList written{QStringLiteral("/2/7")};
    for (const QString& line : dump.out.split(u'\n'))
        for (int system : kSystems)
            if (line.startsWith(QString::fromLatin1(kSystemNodes[system]) + u'/') &&
                !line.endsWith(QStringLiteral("(no data written)"))) {
                written.append(line.section(u' ', 0, 0));
                // Runs of spaces are collapsed first, since column padding would split into empty
                // words between a label and its value.
                EXPECT_TRUE(checksumsAgree(line.simplified())) << line.toStdString();
            }
    // The node loops below would pass on an almost empty list, so more than 30 entries are
    // required here.
    EXPECT_GT(written.size(), 3 * 10);

    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(TestTool("radiosim"),
              {QStringLiteral("--socket"), socket, QStringLiteral("--subtype"), QStringLiteral("0x32")});
    ASSERT_TRUE(sim.waitForStarted(kChildStateMs));
    QElapsedTimer timer;
    timer.start();
    // A started process may not be listening yet, so the test polls for the socket file every 10
    // ms until the time limit.
    while (!QFileInfo::exists(socket) && timer.elapsed() < kChildStateMs)
        QThread::msleep(10);
    const QString device = QStringLiteral("unix:") + socket;
    const QString back = dir.filePath(QStringLiteral("back.dat"));
    const ToolResult write = RunTestTool(
        "datfile", {QStringLiteral("write"), device, file, QStringLiteral("--start-dir"), dir.path()});
    // The read goes to the same running simulator, so it returns what the write has just left
    // there.
    const ToolResult read =
        RunTestTool("datfile", {QStringLiteral("read"), device, back, QStringLiteral("--start-dir"), dir.path()});
    // The simulator is stopped before the exit codes are asserted, so a failed tool run does not
    // leave it behind.
    sim.terminate();
    if (!sim.waitForFinished(3000))
        sim.kill();
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();

    QFile got(back);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    const QByteArray readBack = got.readAll();
    // The radio stamps only its identity at the head of the file: from the network list on, the file
    // comes back byte for byte.
    const qsizetype from = list.section(u' ', 2, 2).toLongLong();
    ASSERT_GT(from, 0) << list.toStdString();
    EXPECT_EQ(readBack.size(), saved.size());
    EXPECT_TRUE(readBack.mid(from) == saved.mid(from));
    for (const QString& node : written) {
        const QByteArray path = node.toLatin1();
        // Two missing nodes would compare as equal, so the node must hold data in the saved file
        // first.
        EXPECT_FALSE(NodeData(saved, path.constData()).isEmpty()) << node.toStdString();
        EXPECT_EQ(NodeData(readBack, path.constData()), NodeData(saved, path.constData()))
            << node.toStdString();
    }

    auto loaded = DefaultImage(QStringLiteral("VR615"), 0x32);
    ASSERT_TRUE(loaded->LoadDataBytes(readBack));
    EXPECT_TRUE(loaded->m_mptNetworks == m.m_mptNetworks);
    EXPECT_EQ(loaded->MptSystemIndex(), 2);
    for (int system : kSystems) {
        // The file keeps the 35 units of the messages in use; the rest reads back as a load leaves it.
        MPT_SYSTEM_INFO expected = m.m_mptSystems[system];
        MPT_STATUS_MSG_BLOCK& msgs = expected.StatusMsgs;
        for (int k = 0; k < MPT_STATUS_MSGS; ++k) {
            const char16_t(&stored)[36] = loaded->m_mptSystems[system].StatusMsgs.Texts[k];
            // A used slot takes over only unit 35, so units 0 to 34 are really compared; a free
            // slot takes over all 36, which leaves its text out of the comparison.
            const bool inUse = msgs.Numbers[k] >= 1 && msgs.Numbers[k] <= MPT_STATUS_MSGS;
            std::copy(std::begin(stored) + (inUse ? 35 : 0), std::end(stored),
                      std::begin(msgs.Texts[k]) + (inUse ? 35 : 0));
        }
        EXPECT_TRUE(loaded->m_mptSystems[system] == expected) << system;
    }
    // Saved again, the loaded image writes the same MPT1327 nodes.
    const QByteArray again = SavedBytes(*loaded);
    for (const QString& node : written) {
        const QByteArray path = node.toLatin1();
        EXPECT_EQ(NodeData(again, path.constData()), NodeData(saved, path.constData())) << node.toStdString();
    }
    // Loading also fills the working copy, from the system that was current when the file was
    // saved.
    EXPECT_TRUE(loaded->m_mptWork == loaded->m_mptSystems[2]);
}
