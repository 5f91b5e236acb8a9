// File > Export and File > Import in the main frame, and the character-string dialog.

#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/exchange/csvtable.h"
#include "core/exchange/exchangetestutil.h"
#include "core/link/bulkdownload.h"
#include "core/model/machinedata.h"
#include "core/repeater/repeaterdata.h"
#include "framefixture.h"
#include "gui/app/eightbittiequestion.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/characterstringdlg.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "utf16text.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

using TableExchange = FrameFixture;

QString text(int number)
{
    return theUf.LoadLangString(number);
}

QString readUtf16(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    return Utf16FileText(bytes);
}

void writeUtf16(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Utf16FileBytes(text));
}

QString analogNames(CAnaChanInfoFrm* page)
{
    QStringList cells;
    for (int r = 1; r < page->Grid()->GetRows(); ++r)
        for (int c = 1; c < page->Grid()->GetCols(); ++c)
            cells << page->Grid()->GetTextMatrix(r, c);
    return cells.join(u'|');
}

} // namespace

TEST_F(TableExchange, ExportRenameImportAsAUserWould)
{
    m_pick = path("fleet.csv");
    m_frame->OnExportCsv();
    EXPECT_EQ(m_dialogs, QStringList{"save csv"});
    EXPECT_TRUE(m_messages.isEmpty());
    const QString exported = readUtf16(m_pick);
    const QString first = QString::fromUtf16(m_image->m_channels[0].Name);
    ASSERT_FALSE(first.isEmpty());

    // A script renames the first analog channel in the file.
    QStringList lines = exported.split(QStringLiteral("\r\n"));
    const int analogTitle = 3 + lines[2].split(u'\t')[2].toInt() + 2;
    QStringList cells = lines[analogTitle + 1].split(u'\t');
    const int number = cells[0].toInt();
    cells[8] = QStringLiteral("Renamed");
    lines[analogTitle + 1] = cells.join(u'\t');
    writeUtf16(m_pick, lines.join(QStringLiteral("\r\n")));

    g_bModified = 0;
    m_frame->OnImportCsv();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(QString::fromUtf16(m_image->m_channels[number - 1].Name), QStringLiteral("Renamed"));
    auto* page = open<CAnaChanInfoFrm>(32862);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(analogNames(page).contains(QStringLiteral("Renamed")));

    // Exit asks to save the imported data.
    m_asked.clear();
    m_answer = false;
    EXPECT_TRUE(m_frame->QuerySaveModified());
    EXPECT_EQ(m_asked.size(), 1);
}

TEST_F(TableExchange, RefusedImportsAndFailedExportsSaySoAndChangeNothing)
{
    m_pick = path("fleet.csv");
    m_frame->OnExportCsv();
    const QString good = readUtf16(m_pick);
    const QByteArray before = bytes();
    QStringList header = good.split(QStringLiteral("\r\n"))[0].split(u'\t');
    const struct {
        const char* name;
        int column; // of the header row, 0: the whole file replaced by nothing
        const char* cell;
        int message;
    } cases[] = {
        {"another band", 5, "0", 80018},
        {"unknown model", 2, "XY100", 250},
        {"no version", 6, "", 245},
        {"empty file", 0, "", 245},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList h = header;
        if (c.column)
            h[c.column - 1] = QLatin1String(c.cell);
        QString file = good;
        file.replace(good.split(QStringLiteral("\r\n"))[0], h.join(u'\t'));
        writeUtf16(m_pick, c.column ? file : QString());
        m_messages.clear();
        g_bModified = 0;
        m_frame->OnImportCsv();
        EXPECT_EQ(m_messages, QStringList{text(c.message)});
        EXPECT_EQ(g_bModified, 0);
        EXPECT_EQ(bytes(), before);
    }

    // An export that cannot be written says so, and that nothing was written.
    m_messages.clear();
    m_pick = path("no/such/folder/fleet.csv");
    m_frame->OnExportCsv();
    EXPECT_EQ(m_messages,
              QStringList{text(96152).arg(m_pick, QStringLiteral("cannot create a temporary file in "
                                                                 "%1: No such file or directory")
                                                      .arg(path("no/such/folder")))});
}

// The export saved again by a spreadsheet as GBK, or by an editor as UTF-8, imports with the
// names it holds; a tie is asked, and Cancel imports nothing.
TEST_F(TableExchange, ImportReadsGbkAndUtf8AndAsksATie)
{
    m_pick = path("fleet.csv");
    m_frame->OnExportCsv();
    QStringList lines = readUtf16(m_pick).split(QStringLiteral("\r\n"));
    const int analogTitle = 3 + lines[2].split(u'\t')[2].toInt() + 2;
    QStringList cells = lines[analogTitle + 1].split(u'\t');
    const int number = cells[0].toInt();
    const auto named = [&](const QString& name) {
        QStringList with = lines, row = cells;
        row[8] = name;
        with[analogTitle + 1] = row.join(u'\t');
        return with.join(QStringLiteral("\r\n"));
    };
    const auto name = [&] { return QString::fromUtf16(m_image->m_channels[number - 1].Name); };
    QStringList questions;
    std::optional<EightBitTie> answer;
    SetEightBitTieAnswerForTests([&](const QString& q) {
        questions << q;
        return answer;
    });
    for (const auto& [form, bytes] : {std::pair{"GBK", olvy::unicodeToGbk(named(QStringLiteral("台站")))},
                                      std::pair{"UTF-8", named(QStringLiteral("中继台")).toUtf8()}}) {
        SCOPED_TRACE(form);
        writeFile("fleet.csv", bytes);
        m_messages.clear();
        m_frame->OnImportCsv();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    }
    EXPECT_EQ(name(), QStringLiteral("中继台"));
    EXPECT_TRUE(questions.isEmpty());

    // Cyrillic in UTF-8 reads as common hanzi in GBK.
    const QString tie = TieName([&](const QString& n) { return named(n).toUtf8(); });
    const QString tieAsGbk = olvy::gbkToUnicode(tie.toUtf8());
    writeFile("fleet.csv", named(tie).toUtf8());
    const QByteArray before = bytes();
    g_bModified = 0;
    m_frame->OnImportCsv();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(
        m_pick + QStringLiteral(" is 8-bit text whose bytes read both as GBK and as UTF-8")))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(tieAsGbk));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(g_bModified, 0);
    answer = EightBitTie::Utf8;
    m_frame->OnImportCsv();
    EXPECT_EQ(name(), tie);
    answer = EightBitTie::Gbk;
    m_frame->OnImportCsv();
    EXPECT_EQ(name(), tieAsGbk);
    SetEightBitTieAnswerForTests({});

    // A hanzi ending a Latin word is read as the accented letter UTF-8 makes of it, and said with
    // the import: the bytes cannot tell it from Café.
    writeFile("fleet.csv", olvy::unicodeToGbk(named(QStringLiteral("Tom猫"))));
    m_messages.clear();
    m_frame->OnImportCsv();
    EXPECT_EQ(name(), QStringLiteral("Tomè"));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(
        m_pick + QStringLiteral(" was read as UTF-8, though its bytes also read as GBK")))
        << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("Tom猫"))) << m_messages[0].toStdString();

    // Latin-1 is refused naming its line; nothing changes.
    const QByteArray latin1 = named(QStringLiteral("Caf\u00E9")).toLatin1();
    writeFile("fleet.csv", latin1);
    m_messages.clear();
    const QByteArray kept = bytes();
    m_frame->OnImportCsv();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith(
        QStringLiteral("%1 was not read: line %2 (\"").arg(m_pick).arg(analogTitle + 2)))
        << m_messages[0].toStdString();
    EXPECT_EQ(bytes(), kept);
}

// The repeater's export saved again as GBK, UTF-8 or UTF-8 with a mark imports through File >
// Import as the export does.
TEST_F(TableExchange, RepeaterImportOfAnExportSavedAs8BitText)
{
    writeFile("repeater.dat", "[SECTION_MODEL]\ntype=2\nsubtype=1\nmodel=TOVELA_REPEATER\nfreqno=1\n"
                              "freqmin=400000000\nfreqmax=470000000\n");
    m_pick = path("repeater.dat");
    m_frame->OnFileOpen();
    ASSERT_EQ(g_strModelName, QStringLiteral("RQT6210"));
    ASSERT_EQ(g_RepeaterData.AddChannel(2), 0);
    ASSERT_EQ(g_RepeaterData.AddChannel(1), 1);
    m_pick = path("rep.csv");
    m_frame->OnExportCsv();
    const QString exported = readUtf16(m_pick);
    const QString first = QString::fromUtf16(g_RepeaterData.GetChannel(0)->chn_name) + u',';
    const QString second = QString::fromUtf16(g_RepeaterData.GetChannel(1)->chn_name) + u',';
    ASSERT_TRUE(exported.contains(u'\n' + first) && exported.contains(u'\n' + second))
        << exported.toStdString();
    const QString text = QString(exported)
                             .replace(u'\n' + first, QStringLiteral("\n台站,"))
                             .replace(u'\n' + second, QStringLiteral("\n中继台,"));
    for (const auto& [form, bytes] :
         {std::pair{"GBK", olvy::unicodeToGbk(text)}, std::pair{"UTF-8", text.toUtf8()},
          std::pair{"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF" + text.toUtf8())}}) {
        SCOPED_TRACE(form);
        g_RepeaterData.SetSerialNumber(QStringLiteral("other"));
        writeFile("rep.csv", bytes);
        m_messages.clear();
        m_frame->OnImportCsv();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
        EXPECT_EQ(QString::fromUtf16(g_RepeaterData.GetChannel(0)->chn_name), QStringLiteral("台站"));
        EXPECT_EQ(QString::fromUtf16(g_RepeaterData.GetChannel(1)->chn_name), QStringLiteral("中继台"));
        QString serial;
        g_RepeaterData.GetSerialNumber(&serial);
        EXPECT_NE(serial, QStringLiteral("other"));
    }
}

namespace {

class CharacterStrings : public ShippedDirFixture {
protected:
    // A reference list of n lines "S<line>", limit line % 40 + 4, none on every seventh line.
    void writeReference(const char* name, int n)
    {
        QString list;
        for (int line = 1; line <= n; ++line)
            list += QStringLiteral("S%1\t%2\n")
                        .arg(line)
                        .arg(line % 7 == 0 ? QString() : QString::number(line % 40 + 4));
        writeUtf16(m_dir.filePath(QLatin1String(name)), list);
    }
    CCharacterStringDlg::FileChooser chooser()
    {
        return [this](bool save, const QString&) {
            m_chosen << (save ? "save" : "open");
            return m_file;
        };
    }
    void edit(CCharacterStringDlg& dlg, int row, const QString& typed)
    {
        dlg.OnGridClick(row, 2);
        ASSERT_FALSE(dlg.Editor()->isHidden());
        dlg.Editor()->clear();
        QTest::keyClicks(dlg.Editor(), typed);
        dlg.CommitEditor();
    }

    QString m_file;
    QStringList m_chosen;
};

} // namespace

TEST_F(CharacterStrings, EditSaveOpenAndDownloadTheStrings)
{
    writeReference("characterstring.CSV", 470); // found without regard to case
    CCharacterStringDlg dlg(m_dir.path(), nullptr, chooser());
    ASSERT_EQ(dlg.Rows().size(), 466u);                 // four lines are not shown
    EXPECT_EQ(dlg.Grid()->GetRows(), 467);              // the rows shown, below the header
    EXPECT_EQ(dlg.Grid()->GetTextMatrix(20, 1), "S21"); // line 20 passed over
    EXPECT_EQ(dlg.Grid()->GetTextMatrix(144, 1), "S147");
    EXPECT_EQ(dlg.Grid()->GetTextMatrix(0, 2), text(90061));

    edit(dlg, 1, QStringLiteral("Mine"));
    EXPECT_EQ(dlg.Grid()->GetTextMatrix(1, 2), "Mine");
    dlg.OnGridClick(7, 2); // line 7 gives no limit: 30 characters
    EXPECT_EQ(dlg.Editor()->maxLength(), 30);
    dlg.OnGridClick(3, 2);
    EXPECT_EQ(dlg.Editor()->maxLength(), 7);
    edit(dlg, 3, QStringLiteral("Tabbedxx"));
    dlg.OnGridClick(3, 1); // another column hides the editor
    EXPECT_TRUE(dlg.Editor()->isHidden());

    m_file = m_dir.filePath(QStringLiteral("mine.csv"));
    dlg.OnSave();
    EXPECT_EQ(m_messages, QStringList{text(90031)});
    const QStringList saved = readUtf16(m_file).split(u'\n');
    EXPECT_EQ(saved[0], "S1\tMine\t5");
    EXPECT_EQ(saved[1], "S2\tS2\t6");      // an empty custom text is saved as the reference
    EXPECT_EQ(saved[2], "S3\tTabbedx\t7"); // the editor keeps to the limit
    EXPECT_EQ(saved[6], "S7\tS7\t30");
    EXPECT_EQ(saved.size(), 467); // one line per row and the end after the last LF

    // The download dialog's string mode reads every string of it.
    QStringList items;
    ASSERT_TRUE(ReadStringListFile(m_file, &items));
    ASSERT_EQ(items.size(), 466);
    EXPECT_EQ(items.first(), "Mine");
    EXPECT_EQ(items.last(), "S470");

    // Reopened in a new dialog, the texts come back.
    CCharacterStringDlg reopened(m_dir.path(), nullptr, chooser());
    reopened.OnOpen();
    EXPECT_EQ(reopened.Grid()->GetTextMatrix(1, 2), "Mine");
    EXPECT_EQ(reopened.Grid()->GetTextMatrix(2, 2), "S2");

    // A shorter file empties the rows past its lines; a file that cannot be read changes nothing.
    m_file = m_dir.filePath(QStringLiteral("short.csv"));
    writeUtf16(m_file, QStringLiteral("S1\tOne\t30\n"));
    reopened.OnOpen();
    EXPECT_EQ(reopened.Grid()->GetTextMatrix(1, 2), "One");
    EXPECT_EQ(reopened.Grid()->GetTextMatrix(2, 2), "");
    m_messages.clear();
    m_file = m_dir.filePath(QStringLiteral("missing.csv"));
    reopened.OnOpen();
    EXPECT_EQ(reopened.Grid()->GetTextMatrix(1, 2), "One");
    EXPECT_EQ(m_messages.size(), 1);

    // A save that fails is no success.
    m_messages.clear();
    m_file = m_dir.filePath(QStringLiteral("no/such/folder/x.csv"));
    reopened.OnSave();
    EXPECT_EQ(m_messages,
              QStringList{text(96152).arg(m_file, QStringLiteral("cannot create a temporary file in "
                                                                 "%1: No such file or directory")
                                                      .arg(m_dir.filePath("no/such/folder")))});
    EXPECT_EQ(m_chosen, (QStringList{"save", "open", "open", "open", "save"}));
}

TEST_F(CharacterStrings, ShortOrMissingReferenceLists)
{
    {
        CCharacterStringDlg none(m_dir.path(), nullptr, chooser());
        EXPECT_EQ(none.Grid()->GetRows(), 1); // the header only
        none.OnGridClick(1, 2);
        EXPECT_TRUE(none.Editor()->isHidden());
    }
    writeReference("CharacterString.csv", 3); // fewer than four lines: no row count below zero
    CCharacterStringDlg few(m_dir.path(), nullptr, chooser());
    EXPECT_EQ(few.Grid()->GetRows(), 4);
    writeReference("CharacterString.csv", 1200); // past the 1000 limits
    CCharacterStringDlg many(m_dir.path(), nullptr, chooser());
    EXPECT_EQ(many.Grid()->GetRows(), 1001);
    // Its buttons: Open, Save, Help, Close.
    for (const int id : {1521, 1522, 1043, 2})
        EXPECT_NE(many.findChild<QPushButton*>(QString::number(id)), nullptr) << id;
}

// A dialog still shown when the program quits goes with an editor open: nothing is committed into
// it on the way.
TEST_F(CharacterStrings, ClosedWithTheEditorOpen)
{
    writeReference("CharacterString.csv", 10);
    auto dlg = std::make_unique<CCharacterStringDlg>(m_dir.path(), nullptr, chooser());
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->activateWindow();
    dlg->OnGridClick(4, 2);
    dlg->Editor()->setText(QStringLiteral("Typed"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->Editor()->hasFocus());
    dlg.reset();
}

// A character-string file saved by a Chinese spreadsheet (GBK, whose bytes here also read as
// UTF-8) or by an editor opens with the names it holds; a tie is asked; Latin-1 is refused by line.
TEST_F(CharacterStrings, OpenReadsWhatSpreadsheetsAndEditorsSave)
{
    writeReference("CharacterString.csv", 10);
    CCharacterStringDlg dlg(m_dir.path(), nullptr, chooser());
    const auto custom = [&dlg] {
        return QStringList{dlg.Grid()->GetTextMatrix(1, 2), dlg.Grid()->GetTextMatrix(2, 2),
                           dlg.Grid()->GetTextMatrix(3, 2)};
    };
    const auto write = [this](const char* name, const QByteArray& bytes) {
        m_file = m_dir.filePath(QLatin1String(name));
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const auto gbk = [](const char* utf8) { return olvy::unicodeToGbk(QString::fromUtf8(utf8)); };

    write("gbk.csv", gbk("S1\t台站\t30\r\nS2\t一\t30\r\nS3\t石狮\t30\r\n"));
    dlg.OnOpen();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(custom(), (QStringList{"台站", "一", "石狮"}));
    write("nonutf8.csv", gbk("S1\t信道\t30\r\nS2\t区域\t30\r\nS3\t联系人\t30\r\n"));
    dlg.OnOpen();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(custom(), (QStringList{"信道", "区域", "联系人"}));

    // A tie: asked with both readings; Cancel reads nothing, an answer reads that way.
    QStringList questions;
    std::optional<EightBitTie> answer;
    SetEightBitTieAnswerForTests([&](const QString& q) {
        questions << q;
        return answer;
    });
    const auto tieLine = [](const QString& name) { return (u"S1\t" + name + u"\t30\n").toUtf8(); };
    const QString tie = TieName(tieLine);
    write("tie.csv", tieLine(tie));
    dlg.OnOpen();
    EXPECT_EQ(questions,
              QStringList{m_file +
                          QStringLiteral(" is 8-bit text whose bytes read both as GBK and as "
                                         "UTF-8, and either may be meant: line 1 reads \"S1  ") +
                          olvy::gbkToUnicode(tie.toUtf8()) + QStringLiteral("  30\" as GBK and \"S1  ") +
                          tie + QStringLiteral("  30\" as UTF-8. Which is it? Cancel reads nothing.")});
    EXPECT_EQ(custom(), (QStringList{"信道", "区域", "联系人"}));
    answer = EightBitTie::Utf8;
    m_messages.clear();
    dlg.OnOpen();
    EXPECT_EQ(custom(), (QStringList{tie, "", ""}));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    SetEightBitTieAnswerForTests({});

    write("latin1.csv", QByteArray("S1\tOne\t30\nS2\tCaf\xE9\t30\n"));
    dlg.OnOpen();
    EXPECT_EQ(m_messages,
              QStringList{m_file + QStringLiteral(" was not read: line 2 (\"S2  Caf\uFFFD  30\") reads "
                                                  "neither as UTF-8 nor as GBK text. Save the file as "
                                                  "Unicode text (UTF-16 with a byte-order mark), as "
                                                  "UTF-8 or as GBK, and try again. It may be in another "
                                                  "encoding, such as CP1252, where it reads \"S2  Caf\u00e9  "
                                                  "30\".")});
    EXPECT_EQ(custom(), (QStringList{tie, "", ""}));
    m_messages.clear();

    // What the bytes cannot tell and are too many to ask about is read, and said both ways: a
    // hanzi ending a Latin word read as the accented letter UTF-8 makes of it, a letter standing
    // alone as the hanzi GBK makes of it.
    write("tom.csv", gbk("S1\tTom猫\t30\n"));
    dlg.OnOpen();
    EXPECT_EQ(custom(), (QStringList{"Tomè", "", ""}));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0],
              m_file + QStringLiteral(" was read as UTF-8, though its bytes also read as GBK: "
                                      "line 1 reads \"S1  Tomè  30\" as UTF-8 and \"S1  Tom猫  "
                                      "30\" as GBK. If it was written as GBK, save it as UTF-8 "
                                      "with a byte-order mark and read it again."));
    m_messages.clear();
    write("o.csv", "S1\t\xC3\xB3\t30\n");
    dlg.OnOpen();
    EXPECT_EQ(custom(), (QStringList{"贸", "", ""}));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(
        m_messages[0].startsWith(m_file + QStringLiteral(" was read as GBK, though its bytes also read as "
                                                         "UTF-8: line 1 reads \"S1  贸  30\" as GBK and "
                                                         "\"S1  ó  30\" as UTF-8.")))
        << m_messages[0].toStdString();

    // The download dialog's string list reads the GBK file as the dialog does.
    QStringList items;
    ASSERT_TRUE(ReadStringListFile(m_dir.filePath(QStringLiteral("gbk.csv")), &items));
    EXPECT_EQ(items, (QStringList{"台站", "一", "石狮"}));
}

// OLVY_PAGE_SHOTS=DIR: the dialog with a reference list, in English and Chinese, for a look.
TEST_F(CharacterStrings, Screenshots)
{
    const QString dir = qEnvironmentVariable("OLVY_PAGE_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
    writeReference("CharacterString.csv", 40);
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        CCharacterStringDlg dlg(m_dir.path(), nullptr, chooser());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        edit(dlg, 2, QStringLiteral("Custom"));
        dlg.OnGridClick(4, 2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dlg.grab().save(QStringLiteral("%1/CCharacterStringDlg_%2.png").arg(dir).arg(base)));
    }
}
