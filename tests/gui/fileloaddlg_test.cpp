// The file download dialog against the simulated radio in this process.
#include "core/app/dibimage.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/exchange/exchangetestutil.h"
#include "downloadfixture.h"
#include "gui/app/eightbittiequestion.h"
#include "gui/link/fileloaddlg.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture that puts a simulated radio behind the dialog's link factory, so a test drives the real
// widgets and then reads what arrived in m_sim. The usual path is TakeFile, then run(), then a
// look at the records and at m_messages.
class FileLoadDlgTest : public DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // Dialogs created in a test obtain their link here. The lambda reads m_noRadio and
        // m_delayUs when a link is requested, so a test must set them before it clicks Start. A
        // null link stands for a radio that cannot be reached.
        CFileLoadDlg::SetLinkFactoryForTests([this](QString*) -> std::unique_ptr<LinkTransport> {
            if (m_noRadio)
                return nullptr;
            return std::make_unique<SlowSimLink>(m_sim, m_delayUs);
        });
    }
    void TearDown() override
    {
        // The factory captures this fixture and is held by a static setter, so it has to be
        // removed before the fixture and its m_sim are gone.
        CFileLoadDlg::SetLinkFactoryForTests(nullptr);
        DownloadFixture::TearDown();
    }

    // Start, then wait for the end of the download; its result text.
    int run(CFileLoadDlg& dlg, const std::function<void()>& whileRunning = nullptr)
    {
        // The spy is attached before the click so that a finish signalled early is still recorded.
        QSignalSpy finished(&dlg, &CFileLoadDlg::DownloadFinished);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1757")), Qt::LeftButton);
        bool stopped = false;
        // The condition is evaluated repeatedly while waiting. The first pass that finds the
        // dialog busy calls whileRunning, and the flag set afterwards keeps later passes from
        // calling it again.
        EXPECT_TRUE(waitFor([&] {
            if (whileRunning && !stopped && dlg.IsBusy()) {
                whileRunning();
                stopped = true;
            }
            return !finished.isEmpty();
        }));
        // The second signal argument carries the result text number. If the wait ends without a
        // signal, -1 is returned, which matches none of the text numbers the tests expect.
        return finished.isEmpty() ? -1 : finished.at(0).at(1).toInt();
    }
    // For tests that expect exactly one download on the radio. With no record it returns a default
    // one, so the caller's checks fail normally instead of reading from an empty list.
    SimDownloadRecord only()
    {
        const auto records = m_sim.download().records();
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? SimDownloadRecord{} : records.back();
    }

    RadioSim m_sim;
    int m_delayUs = 0;
    bool m_noRadio = false;
};

} // namespace

TEST_F(FileLoadDlgTest, ModesTitlesAndControls)
{
    struct Case {
        int mode;
        QString title;
        bool note, notice, loader, preview;
    } cases[] = {
        {FILE_LOAD_FIRMWARE, text(24) + " " + text(28), false, false, false, false},
        {FILE_LOAD_PICTURE, text(27) + " " + text(28), true, false, false, true},
        {FILE_LOAD_MPT, "MPT1327 " + text(28), false, false, false, false},
        {FILE_LOAD_STRINGS, text(31) + " " + text(28), false, true, true, false},
        {FILE_LOAD_ALERT_TONE, text(4055) + " " + text(28), false, false, false, false},
    };
    for (const Case& c : cases) {
        CFileLoadDlg dlg(c.mode);
        // isVisible() is false for the children of a window that has not been shown, so without
        // this call the expected true values could not be met.
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), c.title);
        EXPECT_EQ(dlg.findChild<QWidget*>("3507")->isVisible(), c.note) << c.mode;
        EXPECT_EQ(dlg.findChild<QWidget*>("3754")->isVisible(), c.notice) << c.mode;
        EXPECT_EQ(dlg.findChild<QWidget*>("1010")->isVisible(), c.loader) << c.mode;
        EXPECT_EQ(dlg.findChild<QWidget*>("3463")->isVisible(), c.preview) << c.mode;
    }
    // With this language base the title parts are joined without the space that the titles above
    // have. The expected strings are built after the assignment, so text() runs under the same
    // base.
    g_nLangBase = 100000;
    EXPECT_EQ(CFileLoadDlg::TitleOfMode(FILE_LOAD_LANGUAGE), text(25) + text(28));
    EXPECT_EQ(CFileLoadDlg::TitleOfMode(FILE_LOAD_MPT), "MPT1327" + text(28));
}

TEST_F(FileLoadDlgTest, FirmwareArrivesWithoutItsTrailer)
{
    // The simulated radio reports V1.23.105A. Against it, the image ending in K1230 is accepted
    // and the one ending in K1220 is refused.
    m_sim.setConfig([] {
        RadioSim::Config c;
        c.identity = MakeRadioIdentity("VR615", "V1.23.105A", "HW", 400, 470, 2);
        return c;
    }());
    const QByteArray image = pattern(5000);
    // The trailer is ten bytes: four zeros, 0x21 and the five characters K1230. The explicit
    // length is needed because the literal starts with zeros and would otherwise be taken as
    // empty. The radio must see 5000 bytes, not 5010.
    const QString path = writeFile("fw.bin", image + QByteArray("\0\0\0\0\x21K1230", 10));
    CFileLoadDlg dlg(FILE_LOAD_FIRMWARE);
    ASSERT_TRUE(dlg.TakeFile(path));
    EXPECT_EQ(run(dlg), 90045);
    EXPECT_EQ(m_messages, QStringList{text(90045)});
    const SimDownloadRecord record = only();
    EXPECT_EQ(record.headerLength, 5000u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record.data.data()), qsizetype(record.data.size())),
              image);
    // 5000 bytes are nine full blocks of 512 plus 392 bytes, and the expected maximum is 9, not
    // 10.
    EXPECT_EQ(dlg.findChild<QProgressBar*>("1481")->maximum(), 9);
    EXPECT_TRUE(dlg.findChild<QPushButton*>("1757")->isEnabled());

    // A version the radio does not run: refused before any data, the dialog idle again.
    m_messages.clear();
    CFileLoadDlg other(FILE_LOAD_FIRMWARE);
    other.TakeFile(writeFile("old.bin", image + QByteArray("\0\0\0\0\x21K1220", 10)));
    EXPECT_EQ(run(other), 80087);
    // The refused attempt leaves a record of its own, with no header. If it left none, back()
    // would be the first download's record, which holds data, and the next check would fail.
    EXPECT_FALSE(m_sim.download().records().back().headerSeen);
    EXPECT_TRUE(m_sim.download().records().back().data.empty());
    EXPECT_FALSE(other.IsBusy());
}

TEST_F(FileLoadDlgTest, FileErrorsStopBeforeTheRadio)
{
    struct Case {
        int mode;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {FILE_LOAD_FIRMWARE, QByteArray("\0\0\0\0\x21K1230", 10), text(90051)},
        {FILE_LOAD_MPT, pattern(100) + QByteArray(10, '\0'), text(90049)},
        // A text of 51 characters, CR and LF removed.
        {FILE_LOAD_STRINGS, QByteArray(), text(80076)},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        CFileLoadDlg dlg(c.mode);
        QString path;
        if (c.mode == FILE_LOAD_STRINGS) {
            // The list is written as UTF-16, low byte first, behind its byte-order mark. A
            // constant zero high byte is enough because the content is plain ASCII. The lone CR
            // sits inside the text, so the row counts 25 + 26 = 51 characters once it is removed.
            QByteArray csv("\xFF\xFE", 2);
            const QString content = "No\tText\r\n1\t" + QString(25, 'x') + "\r" + QString(26, 'x') + "\r\n";
            for (QChar ch : content)
                csv.append(char(ch.unicode())).append('\0');
            path = writeFile("s.CSV", csv);
        } else {
            path = writeFile("f.bin", c.bytes);
        }
        // TakeFile accepts these files; their content is judged at Start. The error is raised
        // within the click itself, so the test need not wait for DownloadFinished.
        ASSERT_TRUE(dlg.TakeFile(path));
        QTest::mouseClick(dlg.findChild<QPushButton*>("1757"), Qt::LeftButton);
        EXPECT_FALSE(dlg.IsBusy());
        EXPECT_EQ(m_messages, QStringList{c.message}) << c.mode;
    }
    // A file gone before the download starts: the language pack has its own text, firmware
    // names the file after a colon and a space.
    const QString gone = m_dir.filePath("gone.bin");
    const std::pair<int, QString> unreadable[] = {
        {FILE_LOAD_LANGUAGE, QStringLiteral("The language pack file could not be opened or read.")},
        {FILE_LOAD_FIRMWARE, QStringLiteral("This file cannot be opened: ") + gone},
        {FILE_LOAD_MPT, QStringLiteral("This file cannot be opened: ") + gone},
    };
    for (const auto& [mode, message] : unreadable) {
        m_messages.clear();
        CFileLoadDlg dlg(mode);
        // The file is written anew on each pass because the previous pass removed it. It must
        // exist for TakeFile to succeed, and be gone by the time Start reads it.
        ASSERT_TRUE(dlg.TakeFile(writeFile("gone.bin", pattern(100))));
        ASSERT_TRUE(QFile::remove(gone));
        QTest::mouseClick(dlg.findChild<QPushButton*>("1757"), Qt::LeftButton);
        EXPECT_EQ(m_messages, QStringList{message}) << mode;
    }
    // Neither a download nor a single command reached the radio, so these errors come before any
    // exchange with it.
    EXPECT_TRUE(m_sim.download().records().empty());
    EXPECT_TRUE(m_sim.commands().empty());
}

TEST_F(FileLoadDlgTest, PictureSmallAndLarge)
{
    // Wrong depth: text 251, and Start does nothing until a good picture is chosen.
    CFileLoadDlg dlg(FILE_LOAD_PICTURE);
    EXPECT_FALSE(dlg.TakeFile(writeFile("p32.bmp", bitmap(160, 128, 32))));
    EXPECT_EQ(m_messages, QStringList{text(251)});
    // A refused picture must not stay behind as the chosen file, otherwise Start would go on with
    // it.
    EXPECT_TRUE(dlg.Path().isEmpty());
    QTest::mouseClick(dlg.findChild<QPushButton*>("1757"), Qt::LeftButton);
    EXPECT_FALSE(dlg.IsBusy());
    EXPECT_TRUE(m_sim.commands().empty());
    // The list already holds text 251 from the refusal, hence last() and not a comparison of the
    // whole list.
    EXPECT_EQ(m_messages.last(), text(99308)); // no file yet: say so, not "cannot be opened"

    // The byte count is width x height x 2, and the prepare data is that count with the low byte
    // first. 160 x 128 x 2 = 40960 = 0xA000 gives 00 A0; 320 x 240 x 2 = 153600 = 0x25800 gives 00
    // 58 02 00, in four bytes instead of two.
    struct Case {
        const char* model;
        int width, height, bytes;
        std::vector<uint8_t> prepare;
    } cases[] = {{"VR615", 160, 128, 40960, {0x00, 0xA0}},
                 {"VR625Max", 320, 240, 153600, {0x00, 0x58, 0x02, 0x00}}};
    for (const Case& c : cases) {
        g_strModelName = QString::fromLatin1(c.model);
        CFileLoadDlg picture(FILE_LOAD_PICTURE);
        ASSERT_TRUE(picture.TakeFile(writeFile("p.bmp", bitmap(c.width, c.height))));
        EXPECT_FALSE(picture.findChild<QLabel*>("3463")->pixmap().isNull());
        // Both cases share one simulated radio, so its records add up. The test checks for one
        // more than before, not for a fixed count.
        const size_t before = m_sim.download().records().size();
        EXPECT_EQ(run(picture), 90045);
        const auto records = m_sim.download().records();
        ASSERT_EQ(records.size(), before + 1);
        const SimDownloadRecord& record = records.back();
        EXPECT_EQ(record.prepareData, c.prepare);
        ASSERT_EQ(record.data.size(), size_t(c.bytes));
        // Top row first, left to right, low byte first.
        for (auto [x, y] :
             {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 7}, std::pair{c.width - 1, c.height - 1}}) {
            // Two bytes per pixel and no padding between rows: in the 160-wide picture, pixel (0,
            // 7) starts at (7 * 160 + 0) * 2 = 2240.
            const size_t at = size_t(y * c.width + x) * 2;
            const uint16_t pixel = uint16_t(record.data[at] | record.data[at + 1] << 8);
            // The expected colour is computed from the position: x, y and x ^ y, cut to eight
            // bits. For the last pixel of the large picture, x = 319 gives 63, y is 239 and x ^ y
            // = 464 gives 208. A flipped or mirrored image would put other values there.
            EXPECT_EQ(pixel, ToRgb565(unsigned(x) & 0xFF, unsigned(y), unsigned(x ^ y) & 0xFF))
                << x << "," << y;
        }
    }
}

TEST_F(FileLoadDlgTest, StringListArrivesWithTheCapacityNotice)
{
    QByteArray csv("\xFF\xFE", 2);
    // The last row has text but no number, and the expected image below leaves it out. There is no
    // heading row here, so the first row already counts as an entry.
    const QString content = QStringLiteral("1\tAlpha\r\n2\tBeta\r\n3\tGamma\r\n\tlater\r\n");
    for (QChar ch : content)
        csv.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    CFileLoadDlg dlg(FILE_LOAD_STRINGS);
    ASSERT_TRUE(dlg.TakeFile(writeFile("list.csv", csv)));
    EXPECT_EQ(run(dlg), 90045);
    std::vector<uint8_t> expected;
    // The expected bytes come from the same builder that makes string images, so this test covers
    // reading the file and sending it, not the image layout.
    ASSERT_TRUE(BuildStringListImage({"Alpha", "Beta", "Gamma"}, &expected));
    EXPECT_EQ(only().data, expected);
    EXPECT_EQ(dlg.findChild<QLabel*>("3754")->text(), text(90065));
}

// A string file saved by a Chinese spreadsheet (GBK) or an editor (UTF-8) downloads the names it
// holds; a tie is asked first; text that reads neither way is refused naming its line.
TEST_F(FileLoadDlgTest, StringListSavedAs8BitText)
{
    QStringList questions;
    // The callback captures this variable by reference, so a later change alters the reply to the
    // next question. An empty value stands for Cancel.
    std::optional<EightBitTie> answer = EightBitTie::Utf8;
    SetEightBitTieAnswerForTests([&](const QString& q) {
        questions << q;
        return answer;
    });
    const auto tieList = [](const QString& name) { return (u"1\t" + name + u"\n").toUtf8(); };
    // A name picked so that the bytes of its list raise the encoding question. With the answer
    // UTF-8, the same name must arrive at the radio.
    const QString tie = TieName(tieList);
    const struct {
        const char* form;
        QByteArray bytes;
        QStringList items;
        int asked;
    } cases[] = {
        {"GBK", olvy::unicodeToGbk(QStringLiteral("1\t台站\r\n2\t石狮\r\n")), {"台站", "石狮"}, 0},
        {"UTF-8", QStringLiteral("1\t台站\n2\t中继台\n").toUtf8(), {"台站", "中继台"}, 0},
        {"a tie", tieList(tie), {tie}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        questions.clear();
        CFileLoadDlg dlg(FILE_LOAD_STRINGS);
        ASSERT_TRUE(dlg.TakeFile(writeFile("list.csv", c.bytes)));
        EXPECT_EQ(run(dlg), 90045);
        std::vector<uint8_t> expected;
        ASSERT_TRUE(BuildStringListImage(c.items, &expected));
        // back() on an empty list is undefined, so the test stops here if nothing was recorded.
        ASSERT_FALSE(m_sim.download().records().empty());
        EXPECT_EQ(m_sim.download().records().back().data, expected);
        EXPECT_EQ(questions.size(), c.asked);
    }

    // Cancel, or Latin-1: nothing reaches the radio.
    const size_t sent = m_sim.download().records().size();
    answer.reset();
    CFileLoadDlg cancelled(FILE_LOAD_STRINGS);
    ASSERT_TRUE(cancelled.TakeFile(writeFile("list.csv", tieList(tie))));
    QTest::mouseClick(cancelled.findChild<QPushButton*>("1757"), Qt::LeftButton);
    EXPECT_FALSE(cancelled.IsBusy());
    // The callback refers to locals of this test, so it is removed before they go out of scope.
    SetEightBitTieAnswerForTests({});
    m_messages.clear();
    CFileLoadDlg latin1(FILE_LOAD_STRINGS);
    // 0xFC followed by CR is neither a UTF-8 sequence nor a GBK pair, so the second line fails
    // both readings. The message shows the tab as two spaces, the bad byte as the replacement
    // character, and the CP1252 reading with its u-umlaut.
    const QString path = writeFile("list.csv", QByteArray("1\tOne\r\n2\tZ\xFC\r\n"));
    ASSERT_TRUE(latin1.TakeFile(path));
    QTest::mouseClick(latin1.findChild<QPushButton*>("1757"), Qt::LeftButton);
    EXPECT_EQ(m_messages,
              QStringList{path + QStringLiteral(" was not read: line 2 (\"2  Z\uFFFD\") reads neither "
                                                "as UTF-8 nor as GBK text. Save the file as Unicode "
                                                "text (UTF-16 with a byte-order mark), as UTF-8 or as "
                                                "GBK, and try again. It may be in another encoding, "
                                                "such as CP1252, where it reads \"2  Z\u00FC\".")});
    // TakeFile had accepted the path; the failed read at Start clears it again.
    EXPECT_TRUE(latin1.Path().isEmpty());
    EXPECT_EQ(m_sim.download().records().size(), sent);
}

// A legacy workbook's sheet "Item" downloads like the text list.
TEST_F(FileLoadDlgTest, StringListFromAWorkbook)
{
    NEED_PYTHON_MODULE("xlwt");
    const QString xls = m_dir.filePath("list.xls");
    // Row 0 holds the headings and is not downloaded. The blanks around Beta are there to be
    // trimmed, as the expected list has the bare word, and the last entry covers text outside
    // ASCII.
    RunPython(
        QStringLiteral("import sys, xlwt\n"
                       "wb = xlwt.Workbook(); ws = wb.add_sheet('Item')\n"
                       "ws.write(0, 0, 'No'); ws.write(0, 1, 'Text')\n"
                       "for i, t in enumerate(['Alpha', ' Beta ', '\u7532']): ws.write(i + 1, 0, i + 1); "
                       "ws.write(i + 1, 1, t)\n"
                       "wb.save(sys.argv[1])\n"),
        {xls});
    CFileLoadDlg dlg(FILE_LOAD_STRINGS);
    ASSERT_TRUE(dlg.TakeFile(xls));
    EXPECT_EQ(run(dlg), 90045);
    std::vector<uint8_t> expected;
    ASSERT_TRUE(BuildStringListImage({"Alpha", "Beta", QStringLiteral("\u7532")}, &expected));
    EXPECT_EQ(only().data, expected);
}

TEST_F(FileLoadDlgTest, AlertToneChecksAndCap)
{
    CFileLoadDlg dlg(FILE_LOAD_ALERT_TONE);
    // Three refusals: a rate of 44100 gives text 7436, while a wave that is too short and a file
    // that does not exist both give 99302. None of them may leave a path behind.
    EXPECT_FALSE(dlg.TakeFile(writeFile("cd.wav", wave(1000, 44100))));
    EXPECT_FALSE(dlg.TakeFile(writeFile("short.wav", wave(40))));
    EXPECT_FALSE(dlg.TakeFile(m_dir.filePath("none.wav")));
    EXPECT_EQ(m_messages, (QStringList{text(7436), text(99302), text(99302)}));
    EXPECT_TRUE(dlg.Path().isEmpty());
    const QByteArray big = wave(300000);
    ASSERT_TRUE(dlg.TakeFile(writeFile("big.wav", big)));
    EXPECT_EQ(run(dlg), 90045);
    const SimDownloadRecord record = only();
    // The cap is 250000 bytes = 0x3D090, sent low byte first as 90 D0 03 00. The announced size is
    // the capped one, not the file's.
    EXPECT_EQ(record.prepareData, (std::vector<uint8_t>{0x90, 0xD0, 0x03, 0x00}));
    // The data is the start of the file itself, so the wave header is sent too and counts towards
    // the cap.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record.data.data()), qsizetype(record.data.size())),
              big.left(250000));
}

TEST_F(FileLoadDlgTest, CloseStopsARunningDownload)
{
    // Slows the link so that the 400 blocks are still on their way after the key presses and the
    // 100 ms wait below.
    m_delayUs = 2000;
    CFileLoadDlg dlg(FILE_LOAD_LANGUAGE);
    dlg.show();
    ASSERT_TRUE(dlg.TakeFile(writeFile("lang.bin", pattern(400 * 512))));
    QPushButton* close = dlg.findChild<QPushButton*>("1005");
    // Neither Escape nor Enter ends the dialog or the download while it runs; Close stops it.
    bool stillBusy = false;
    // This local hides the fixture's text() function, which is why the checks below write
    // this->text().
    const int text = run(dlg, [&] {
        // The keys go to the dialog and to the focused Close button, since Enter on a focused
        // button could press it.
        close->setFocus();
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(&dlg, Qt::Key(key));
            QTest::keyClick(close, Qt::Key(key));
        }
        // Runs the event loop for a while so that a close or stop set off by the keys has time to
        // show before the state is sampled.
        QTest::qWait(100);
        stillBusy = dlg.IsBusy() && dlg.isVisible();
        QTest::mouseClick(close, Qt::LeftButton);
    });
    EXPECT_TRUE(stillBusy);
    EXPECT_EQ(text, TEXT_DOWNLOAD_STOPPED);
    EXPECT_EQ(m_messages, QStringList{this->text(TEXT_DOWNLOAD_STOPPED)});
    const SimDownloadRecord record = only();
    // Data had begun to flow: the radio gets no abort byte, which it would count as data.
    EXPECT_FALSE(record.aborted);
    EXPECT_FALSE(record.complete);
    EXPECT_LT(record.blocks, 400);
    // The stop falls between blocks: what arrived is a whole number of 512-byte blocks.
    EXPECT_EQ(record.data.size(), size_t(record.blocks) * 512);
    EXPECT_FALSE(dlg.IsBusy());
    // Once idle, the button carries text 90001 again.
    EXPECT_EQ(close->text(), this->text(90001));

    // A dialog destroyed mid-download waits for its worker.
    auto doomed = std::make_unique<CFileLoadDlg>(FILE_LOAD_LANGUAGE);
    ASSERT_TRUE(doomed->TakeFile(m_dir.filePath("lang.bin")));
    QTest::mouseClick(doomed->findChild<QPushButton*>("1757"), Qt::LeftButton);
    // Start marks the dialog busy before the click returns, so the destruction below really
    // happens during a download.
    ASSERT_TRUE(doomed->IsBusy());
    doomed.reset();
    EXPECT_FALSE(m_sim.download().records().back().complete);
}

TEST_F(FileLoadDlgTest, NoRadio)
{
    m_noRadio = true;
    CFileLoadDlg dlg(FILE_LOAD_LANGUAGE);
    ASSERT_TRUE(dlg.TakeFile(writeFile("lang.bin", pattern(1000))));
    // With no link the failure is reported within the click, so the test checks at once and does
    // not use run().
    QTest::mouseClick(dlg.findChild<QPushButton*>("1757"), Qt::LeftButton);
    EXPECT_FALSE(dlg.IsBusy());
    EXPECT_EQ(m_messages, QStringList{text(80016)});
}

// The file dialog lists by name and kind only: it never looks into a file to tell its type, which
// would hang on a kernel file under /proc or a pipe while the user types a name.
TEST_F(FileLoadDlgTest, BrowseNeverReadsFilesWhileListing)
{
    // A file without an extension whose bytes say PNG: only reading it could tell.
    const QString path = writeFile("picture", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'));
    CFileLoadDlg dlg(FILE_LOAD_LANGUAGE);
    QString typeShown;
    bool sawDialog = false;
    // OnBrowse blocks in the file dialog's own event loop, so the inspection is queued beforehand
    // and runs inside that loop. reject() then ends the dialog, without which OnBrowse would not
    // return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        sawDialog = true;
        if (dialog->iconProvider())
            typeShown = dialog->iconProvider()->type(QFileInfo(path));
        dialog->reject();
    });
    dlg.OnBrowse();
    ASSERT_TRUE(sawDialog);
    // Without this check the next one would pass on an empty string, for example if the dialog had
    // no icon provider.
    EXPECT_FALSE(typeShown.isEmpty());
    EXPECT_FALSE(typeShown.contains(QLatin1String("PNG"), Qt::CaseInsensitive)) << typeShown.toStdString();
    EXPECT_TRUE(dlg.Path().isEmpty());
}
