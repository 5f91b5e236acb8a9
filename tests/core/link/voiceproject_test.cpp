// The voice project: its file, the group moves, the voice data, and a download of several groups.
#include "core/link/voiceproject.h"
#include "simlink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills the first 44 bytes with 0x11 and sets byte i after them to i * 3 + seed, cut to 8 bits. A
// sample in the built data therefore tells which file byte it came from: with seed 5, byte 44 is
// 137.
QString writeWave(const QTemporaryDir& dir, const QString& name, size_t size, uint8_t seed)
{
    QByteArray bytes(qsizetype(size), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i < 44 ? 0x11 : uint8_t(i * 3 + seed));
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QString numbers(const std::vector<VoiceCategory>& rows)
{
    QString out;
    for (const VoiceCategory& row : rows)
        out += row.number;
    return out;
}

// A project with the given categories chosen and slot 0 of each group naming its group.
VoiceProject withGroups(const QString& chosen)
{
    VoiceProject p;
    for (QChar number : chosen) {
        // The rows are read again for each number because AddGroup takes its row out of the source
        // list and the rows behind it move up. For "375", 3 is at row 2, then 7 at row 5 of
        // "12456789", then 5 at row 3.
        const auto source = p.Source();
        for (size_t i = 0; i < source.size(); ++i)
            if (source[i].number == QString(number))
                p.AddGroup(int(i));
    }
    // Here g is the place in the download list, which keeps the order of choosing: "375" puts /g3
    // in place 0.
    for (int g = 0; g < int(chosen.size()); ++g)
        p.SetItem(g, 0, {QStringLiteral("/g") + chosen[g], QStringLiteral("1"), QStringLiteral("ok")});
    return p;
}

} // namespace

TEST(VoiceProject, FreshProjectAndSaveReopen)
{
    QTemporaryDir dir;
    VoiceProject p = withGroups(QStringLiteral("375"));
    EXPECT_EQ(numbers(p.Source()), QStringLiteral("124689"));
    EXPECT_EQ(numbers(p.Downloads()), QStringLiteral("375"));
    // Path and status are longer than their fields, 600 against 512 and 40 against 32. They must
    // be cut when set, not just when saved, or the reopened project would not equal this one.
    p.SetItem(2, 15, {QString(600, QLatin1Char('p')), QStringLiteral("123"), QString(40, QLatin1Char('s'))});
    EXPECT_EQ(p.Item(2, 15).path.size(), 512); // cut to its field
    EXPECT_EQ(p.Item(2, 15).status.size(), 32);
    const QString path = dir.filePath(QStringLiteral("a.asd"));
    ASSERT_TRUE(p.Save(path));
    EXPECT_EQ(QFile(path).size(), qint64(VOICE_PROJECT_SIZE));
    VoiceProject back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_TRUE(back == p);
    EXPECT_EQ(back.Item(0, 0).path, QStringLiteral("/g3"));

    // Bytes after a field's terminator survive an edit that leaves the text as it was.
    std::vector<uint8_t> odd = p.Bytes();
    odd[648 + 8 + 60] = 0x77; // inside the name field of the first download entry, after its text
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(odd.data()), qsizetype(odd.size()));
    f.close();
    ASSERT_TRUE(back.Load(path));
    // Writes back the values just read. If the name field were cleared before its text is copied
    // in, the 0x77 would be lost and the compare below would fail.
    back.SetDownloads(back.Downloads());
    back.SetItem(0, 0, back.Item(0, 0));
    EXPECT_EQ(back.Bytes(), odd);

    // Short and missing files leave the project as it was.
    QFile shortFile(dir.filePath(QStringLiteral("short.asd")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(1000, 'x'));
    shortFile.close();
    EXPECT_FALSE(back.Load(shortFile.fileName()));
    EXPECT_FALSE(back.Load(dir.filePath(QStringLiteral("none.asd"))));
    EXPECT_EQ(back.Bytes(), odd);
}

TEST(VoiceProject, AddAndRemoveGroups)
{
    VoiceProject p = withGroups(QStringLiteral("1234"));
    // Removing the second of four: groups three and four move up, place four is empty.
    EXPECT_EQ(p.RemoveGroup(1), 1);
    EXPECT_EQ(numbers(p.Downloads()), QStringLiteral("134"));
    // The group taken out goes to the end of the source list, not back to its sorted place.
    EXPECT_EQ(numbers(p.Source()), QStringLiteral("567892"));
    EXPECT_EQ(p.Item(1, 0).path, QStringLiteral("/g3"));
    EXPECT_EQ(p.Item(2, 0).path, QStringLiteral("/g4"));
    EXPECT_EQ(p.Item(3, 0), VoiceItem{});
    // No selection: the last row goes back.
    EXPECT_EQ(p.RemoveGroup(-1), 2);
    EXPECT_EQ(p.Item(2, 0), VoiceItem{});
    EXPECT_EQ(numbers(p.Downloads()), QStringLiteral("13"));

    VoiceProject full = withGroups(QStringLiteral("123456789"));
    EXPECT_FALSE(full.AddGroup(0)); // a tenth group is refused
    VoiceProject empty;
    // With no row to remove the result is -1; the removals above returned the index of the row
    // that went.
    EXPECT_EQ(empty.RemoveGroup(-1), -1);
    EXPECT_EQ(empty, VoiceProject());
    EXPECT_FALSE(empty.AddGroup(12));
    EXPECT_TRUE(empty.AddGroup(-1)); // no selection takes the first row
    EXPECT_EQ(numbers(empty.Downloads()), QStringLiteral("1"));
    EXPECT_EQ(empty.GroupCode(0), 0);
    // The code follows the group's number, not its place: group 3 at place 1 gives 2.
    EXPECT_EQ(withGroups(QStringLiteral("73")).GroupCode(1), 2);
}

TEST(VoiceProject, VoiceData)
{
    QTemporaryDir dir;
    VoiceProject p = withGroups(QStringLiteral("12"));
    std::vector<uint8_t> data;
    QString bad;
    EXPECT_EQ(BuildVoiceData(VoiceProject(), data, &bad), 7431);
    // Both groups need a file in each item, because one empty path is enough to fail the build, as
    // the cases below show. The seed k makes the items differ.
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < VOICE_ITEMS; ++k)
            p.SetItem(g, k,
                      {writeWave(dir, QStringLiteral("%1_%2.wav").arg(g).arg(k), 10000, uint8_t(k)), {}, {}});
    p.SetItem(1, 3, {writeWave(dir, QStringLiteral("big.wav"), 100000, 9), {}, {}});
    ASSERT_EQ(BuildVoiceData(p, data, &bad), 0);
    ASSERT_EQ(data.size(), VOICE_DATA_BYTES);
    // 10000 bytes: 9956 samples and 22044 zeros; 100000 bytes: 31956 samples.
    const uint8_t* item = data.data() + 0 * VOICE_SLOT_BYTES + 5 * VOICE_ITEM_BYTES;
    EXPECT_EQ(item[0], uint8_t(44 * 3 + 5));
    EXPECT_EQ(item[9955], uint8_t(9999 * 3 + 5));
    EXPECT_TRUE(std::all_of(item + 9956, item + VOICE_ITEM_BYTES, [](uint8_t b) { return b == 0; }));
    const uint8_t* big = data.data() + VOICE_SLOT_BYTES + 3 * VOICE_ITEM_BYTES;
    EXPECT_EQ(big[31955], uint8_t(31999 * 3 + 9));
    // The limit of 32000 bytes counts the 44 that are skipped: file bytes 44 to 31999 become
    // samples 0 to 31955, and zeros follow.
    EXPECT_EQ(big[31956], 0);
    EXPECT_TRUE(
        std::all_of(data.begin() + 2 * VOICE_SLOT_BYTES, data.end(), [](uint8_t b) { return b == 0; }));

    struct Case {
        QString path;
        int text;
    } cases[] = {
        {QString(), 7430},
        {dir.filePath(QStringLiteral("gone.wav")), 7431},
        {writeWave(dir, QStringLiteral("tiny.wav"), 20, 0), 7436},
    };
    // Each case breaks one item in a copy of the good project, and the build must name that item's
    // path. The 20-byte file ends before the 44 bytes that are skipped.
    for (const Case& c : cases) {
        VoiceProject q = p;
        q.SetItem(1, 7, {c.path, {}, {}});
        EXPECT_EQ(BuildVoiceData(q, data, &bad), c.text);
        EXPECT_EQ(bad, c.path);
    }
}

// Three groups, the second failing at the radio: the third still goes out.
TEST(VoiceProject, DownloadGroups)
{
    RadioSim sim;
    SimLinkTransport link(sim);
    link.retryDelayMs = 0;
    LinkSession session(link);
    std::vector<uint8_t> data(VOICE_DATA_BYTES);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 5 + i / VOICE_SLOT_BYTES);
    BulkStreamOptions options;
    options.secondStatusWaitMs = 0;
    std::vector<bool> ok;
    for (int g = 0; g < 3; ++g) {
        sim.download().setConfig({.firstStatus = uint8_t(g == 1 ? 3 : 0)});
        const VoiceGroupResult r =
            DownloadVoiceGroup(session, uint8_t(6 - g), data.data() + size_t(g) * VOICE_SLOT_BYTES, options);
        // The group that fails is prepared too: its status of 3 makes the stream fail, which comes
        // after the prepare step.
        EXPECT_TRUE(r.prepared);
        ok.push_back(r.stream.outcome == BulkOutcome::Confirmed);
    }
    EXPECT_EQ(ok, (std::vector<bool>{true, false, true}));
    const auto records = sim.download().records();
    // The failed group leaves a record as well, so record g belongs to group g and the codes read
    // 6, 5, 4.
    ASSERT_EQ(records.size(), 3u);
    for (size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(records[g].command, 0x0050);
        EXPECT_EQ(records[g].prepareData, std::vector<uint8_t>{uint8_t(6 - g)});
        EXPECT_EQ(records[g].blocks, 1000);
        EXPECT_TRUE(std::equal(records[g].data.begin(), records[g].data.end(),
                               data.begin() + long(g * VOICE_SLOT_BYTES)));
    }
}
