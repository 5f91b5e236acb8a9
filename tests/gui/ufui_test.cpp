/*
 * Exercises the shared UI helper object theUi: filling combos and lists, fonts, messages, help
 * pages, printing to a file and drawing pictures. A test writes the language texts it needs, calls
 * theUi, then reads back the widgets, the files or the messages caught by the fixture's sink.
 * Calls that open a modal dialog block, so a timer started beforehand answers the dialog from
 * inside its event loop. theUi, the globals and the process environment are shared between tests,
 * so sinks, page printers, HOME, TMPDIR and the current folder are put back before a test ends.
 * The two tests that need a full disk or a file-size limit run their real part in a separate
 * process.
 */
#include "testprint.h"

#include "core/app/privatemount.h"

#include "core/app/dibimage.h"
#include "core/config/globals.h"
#include "gui/app/askyesno.h"
#include "gui/app/ufui.h"
#include "gui/app/uiglobals.h"
#include "gui/frame/gridprinter.h"
#include "langfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

// The fixture gives each test a small language file and catches messages in a list, so ShowMessage
// opens no box unless a test removes the sink.
class UfUi : public LangFixture {
protected:
    void SetUp() override
    {
        // The base comes first: writeTexts and m_dir belong to it.
        LangFixture::SetUp();
        // The list texts differ in their ends on purpose: 501 closes its last item with a bar, 502
        // does not, 503 has an empty item in the middle and 504 has a decimal point.
        writeTexts({{501, "Off|Low|High|"},
                    {502, "Off|Low|High"},
                    {503, "A||B|"},
                    {504, "2.5|5|"},
                    {10, "None"},
                    {11, "Channel"},
                    {90003, "Yes"},
                    {90004, "No"},
                    {90025, "Off"},
                    {225, "No printer"},
                    {7996, "No printout"},
                    {99001, "No help"}});
        // The sink captures this fixture, which lives for one test only, while theUi goes on to
        // the next; TearDown therefore has to remove it.
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
    }
    void TearDown() override
    {
        // Both hooks go before the fixture does: a message sent later would otherwise be appended
        // to a list that no longer exists.
        theUi.SetMessageSink(nullptr);
        theUi.SetUrlOpener(nullptr);
        LangFixture::TearDown();
    }

    // A printout of one line, as a page's would be.
    static void printSomething(QPrinter* printer)
    {
        // When begin fails nothing is drawn and nothing is reported here; the caller of the page
        // printer has to notice it from the output.
        QPainter painter;
        if (painter.begin(printer)) {
            painter.drawText(100, 100, QStringLiteral("Channels"));
            painter.end();
        }
    }
    // Turns a combo into "text=data" strings in their order, so one comparison checks texts, data
    // and order together. An item without data would read "text=".
    static QStringList items(QComboBox& combo)
    {
        QStringList out;
        for (int i = 0; i < combo.count(); ++i)
            out << combo.itemText(i) + u'=' + combo.itemData(i).toString();
        return out;
    }
    // Messages in the order they were shown. Tests that print more than once clear it between
    // rounds, because they compare the whole list.
    QStringList m_messages;
};

TEST_F(UfUi, FillComboFromLangListTakesEveryItemThatEndsWithABar)
{
    // An item counts only when a bar closes it: "Off|Low|High" yields two items, and High is lost.
    // The empty item of 503 keeps its place, so B still gets the data 2. With "," as separator
    // "2.5" is shown as "2,5". The number 999 has no text and leaves the combo empty.
    struct {
        int number;
        const char* sep;
        QStringList expected;
    } cases[] = {
        {501, "", {"Off=0", "Low=1", "High=2"}},
        {502, "", {"Off=0", "Low=1"}},
        {503, "", {"A=0", "=1", "B=2"}},
        {504, ",", {"2,5=0", "5=1"}},
        {999, "", {}},
    };
    for (const auto& c : cases) {
        g_strDecimalSep = QString::fromLatin1(c.sep);
        QComboBox combo;
        // An item from before shows that filling replaces the contents, also where the text is
        // missing and nothing new is added.
        combo.addItem(QStringLiteral("old"));
        theUi.FillComboFromLangList(&combo, c.number);
        EXPECT_EQ(items(combo), c.expected) << c.number;
    }
}

TEST_F(UfUi, NumberCombosCountFromTheDataOffset)
{
    QComboBox combo;
    // With the None item, None has the data 0 and number n has offset + n, so 1 gives 11. Without
    // it, as in the next call, the first number has the offset itself, so 1 gives 10.
    theUi.FillNumberCombo(&combo, 10, true, 3, 10);
    EXPECT_EQ(items(combo), QStringList({"None=0", "1=11", "2=12", "3=13"}));
    theUi.FillNumberCombo(&combo, 10, false, 3, 10);
    EXPECT_EQ(items(combo), QStringList({"1=10", "2=11", "3=12"}));
    // Text 11 is the label put before each number. With the offset 0 and a None item the data
    // equals the number shown.
    theUi.FillNumberedTextCombo(&combo, 10, true, 11, 2, 0);
    EXPECT_EQ(items(combo), QStringList({"None=0", "Channel 1=1", "Channel 2=2"}));
    EXPECT_EQ(theUi.GetCheckStateText(1), "Yes");
    EXPECT_EQ(theUi.GetCheckStateText(0), "No");
    // Only 1 reads as Yes. Qt::Checked has the value 2, so a Qt check state must be turned into 0
    // or 1 before it comes here.
    EXPECT_EQ(theUi.GetCheckStateText(2), "No");
}

TEST_F(UfUi, ComboAndListItemsByData)
{
    QComboBox combo;
    // In an empty combo there is nothing to select, and -1 is the answer of both calls.
    EXPECT_EQ(theUi.SelectComboByData(&combo, 5), -1);
    EXPECT_EQ(theUi.GetComboSelData(&combo), -1);
    theUi.FillNumberCombo(&combo, 10, true, 3, 10);
    // The return value is the index, not the data: None, 11, 12 puts 12 at index 2.
    EXPECT_EQ(theUi.SelectComboByData(&combo, 12), 2);
    EXPECT_EQ(theUi.GetComboSelData(&combo), 12);
    // Data that no item has selects the first item, so a caller can't tell this 0 from a match at
    // the top.
    EXPECT_EQ(theUi.SelectComboByData(&combo, 99), 0);
    // The deleting calls return how many items are left. 99 matches nothing and leaves all 4; 12
    // is found and leaves 3.
    EXPECT_EQ(theUi.DeleteComboItemByData(&combo, 99), 4);
    EXPECT_EQ(theUi.DeleteComboItemByData(&combo, 12), 3);
    EXPECT_EQ(combo.findData(12), -1);

    QListWidget list;
    for (int i = 0; i < 3; ++i) {
        // Given the list as its parent, the item is appended to it at once and owned by it.
        auto* item = new QListWidgetItem(QString::number(i), &list);
        item->setData(Qt::UserRole, 100 + i);
    }
    EXPECT_EQ(theUi.DeleteListItemByData(&list, 101), 2);
    // Row 1 held the data 101; after its removal the former third item has moved up into that row.
    EXPECT_EQ(list.item(1)->text(), "2");
    EXPECT_EQ(theUi.DeleteListItemByData(&list, 7), 2);
}

TEST_F(UfUi, UiFontFollowsTheSystemLanguageOnly)
{
    EXPECT_EQ(theUi.GetUiFontName(1033), "Arial");
    EXPECT_EQ(theUi.GetUiFontSize(1, 1033), 8.5);
    EXPECT_EQ(theUi.GetUiFontName(2052), QString::fromUtf8("宋体"));
    // The first argument picks between sizes of one language: for 2052 it is 9 with 1 and 8 with
    // 2.
    EXPECT_EQ(theUi.GetUiFontSize(1, 2052), 9);
    EXPECT_EQ(theUi.GetUiFontSize(2, 2052), 8);

    g_fontUi = QFont(QStringLiteral("Arial"));
    g_fontUi.setPointSizeF(8.5);
    QWidget page;
    auto* box = new QGroupBox(&page);
    // The edit sits inside the group box, not directly on the page, so its font shows that
    // ApplyUiFont reaches nested widgets.
    auto* edit = new QLineEdit(box);
    theUi.ApplyUiFont(&page);
    EXPECT_EQ(edit->font().pointSizeF(), 8.5);
    EXPECT_EQ(box->font().family(), g_fontUi.family());
}

TEST_F(UfUi, MessagesGoToTheSinkOrAModalBox)
{
    theUi.ShowMessage(225);
    EXPECT_EQ(m_messages, QStringList({"No printer"}));

    theUi.SetMessageSink(nullptr);
    QString shown;
    // Queued before ShowMessage is called, because that call blocks until the box closes. The shot
    // fires inside the box's own event loop, when the box is already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    theUi.ShowMessage(QStringLiteral("Saved"));
    // ShowMessage returned only after the click, so the text read in the timer is already here.
    EXPECT_EQ(shown, "Saved");
}

TEST_F(UfUi, HelpOpensTheShippedPageOrSaysItIsMissing)
{
    QList<QUrl> opened;
    // Records the address in place of opening a browser; true tells ShowHelpTopic that opening
    // worked.
    theUi.SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // No help folder exists yet, so there is neither a topic nor an index page to fall back on:
    // the user gets the message and nothing is opened.
    EXPECT_FALSE(theUi.ShowHelpTopic(QStringLiteral("edit/Digital/Contact.htm")));
    EXPECT_EQ(m_messages, QStringList({"No help"}));

    // The folder and file are in lower case while the topic asked for is "Digital/Contact.htm";
    // the page must be found all the same on a file system that tells case apart.
    QDir(m_dir.path()).mkpath(QStringLiteral("help/HelpEn/edit/digital"));
    QDir(m_dir.path()).mkpath(QStringLiteral("help/RepeaterCn"));
    for (const char* f :
         {"help/HelpEn/edit/digital/contact.htm", "help/HelpEn/index.html", "help/RepeaterCn/index.html"}) {
        QFile file(m_dir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(theUi.ShowHelpTopic(QStringLiteral("edit/Digital/Contact.htm")));
    // A topic that climbs out of the help folder is not opened: it ends at the index page, just as
    // the unknown topic after it does.
    EXPECT_TRUE(theUi.ShowHelpTopic(QStringLiteral("../../../etc/passwd")));
    EXPECT_TRUE(theUi.ShowHelpTopic(QStringLiteral("edit/none.htm")));
    // With this language base and model name the pages come from help/RepeaterCn. It has no x.htm,
    // so its index page opens.
    g_nLangBase = 100000;
    g_strModelName = QStringLiteral("RQT6210");
    EXPECT_TRUE(theUi.ShowHelpTopic(QStringLiteral("x.htm")));
    // Four, not five: the first call, made before the files existed, opened nothing.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0].toLocalFile(),
              m_dir.filePath(QStringLiteral("help/HelpEn/edit/digital/contact.htm")));
    EXPECT_EQ(opened[1].toLocalFile(), m_dir.filePath(QStringLiteral("help/HelpEn/index.html")));
    EXPECT_EQ(opened[2].toLocalFile(), m_dir.filePath(QStringLiteral("help/HelpEn/index.html")));
    EXPECT_EQ(opened[3].toLocalFile(), m_dir.filePath(QStringLiteral("help/RepeaterCn/index.html")));
}

// Without an active page that has a printout the user is told, and no print dialog opens.
TEST_F(UfUi, PrintingWithoutAPrintablePageSaysSo)
{
    bool printed = false;
    // The first callback says whether the page can be printed: the other tests return 0 to let the
    // dialog open, while the refusal here stops before the second callback, the one that prints.
    theUi.SetGridPagePrinter(gridprint::PrintRefusal, [&](QPrinter*) { printed = true; });
    EXPECT_FALSE(theUi.PrintGridPage());
    EXPECT_FALSE(printed);
    EXPECT_EQ(m_messages, QStringList({"No printout"}));
    // The callback holds a reference to a local variable, so it has to be removed before the test
    // returns.
    theUi.SetGridPagePrinter(nullptr, nullptr);
}

// A message or a question names what a user or a file gave (a channel, a path): a name that looks
// like markup is shown as it stands.
TEST_F(UfUi, MessagesAndQuestionsShowMarkupAsItStands)
{
    // Without the sink the messages go through a real box, whose text format can then be read.
    theUi.SetMessageSink(nullptr);
    QList<Qt::TextFormat> formats;
    // A repeating timer, as two boxes open one after the other. Rejecting hides a box, so each is
    // noted once, and it makes AskYesNo return false.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                formats << box->textFormat();
                box->reject();
            }
    });
    answer.start(10);
    theUi.ShowMessage(QStringLiteral("The channel \"<b>Ch</b>\" is outside the band."));
    EXPECT_FALSE(AskYesNo(QStringLiteral("Delete \"<b>Ch</b>\"?")));
    EXPECT_EQ(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
}

// Prints a page to path through the print dialog, answering Yes to Qt's question whether to
// replace the file; false when no dialog with a file name opened.
bool printToFile(const QString& path, bool* printed)
{
    // Keeps the dialog from being filled in twice, and tells the caller that a dialog was really
    // driven, which a false from PrintGridPage alone would not show.
    bool named = false;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                // A box without a Yes button is accepted too: left open, it would hold
                // PrintGridPage for ever.
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            } else if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && !named) {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                // While the field is missing or disabled no file name can be given, so the dialog
                // is left for a later tick.
                if (!name || !name->isEnabled())
                    continue;
                named = true;
                name->setText(path);
                dialog->accept();
            }
        }
    });
    // Started before PrintGridPage, which blocks while its dialog is open; the ticks run inside
    // that dialog's event loop.
    drive.start(20);
    *printed = theUi.PrintGridPage();
    return named;
}

// A printout to a file is saved as every file is: a device of the chosen name is refused and
// stays as it was, and the message says why.
TEST_F(UfUi, APrintoutToADeviceIsRefusedSayingWhy)
{
    const QString node = m_dir.filePath(QStringLiteral("printout.pdf"));
    // Making a device node needs a privilege that ordinary users lack, hence a skip rather than a
    // failure.
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here";
    writeTexts({{96080, "Not saved as %1: %2"}});
    theUi.SetGridPagePrinter([] { return 0; }, printSomething);
    bool printed = true;
    ASSERT_TRUE(printToFile(node, &printed)) << "no print dialog with a file name";
    EXPECT_FALSE(printed);
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Not saved as %1: not a regular file").arg(node)});
    struct stat info {};
    // lstat looks at the name itself and follows no link, so anything put in the device's place
    // would show.
    ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
    theUi.SetGridPagePrinter(nullptr, nullptr);
}

// The print dialog never opens an output file that is not a regular file or a new name: Qt's own
// check of the form opens it for writing, which would wait for ever on a named pipe or a device
// and create the target of a link to nothing. Print is refused with a word and the dialog stays
// open for another name; the printout is printed to a file only through Print. A relative name is
// the file in the home folder, where Qt prints it, whatever the current folder holds.
TEST_F(UfUi, ThePrintDialogRefusesAnOutputThatIsNoFileWithoutOpeningIt)
{
    writeTexts({{96125, "Not a file: %1"}});
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // HOME and the current folder belong to the whole process. The guard puts them back also when
    // an ASSERT leaves the test early.
    const QByteArray home = qgetenv("HOME");
    const QString cwd = QDir::currentPath();
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        QDir::setCurrent(cwd);
    });
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("home")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("work")));
    qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
    ASSERT_TRUE(QDir::setCurrent(m_dir.filePath(QStringLiteral("work"))));
    // The pipe of this name exists only in the home folder, and the current folder is work. Were
    // "relative.pdf" looked up there, it would be a free new name and Print would accept it; only
    // looking in HOME leads to a refusal.
    const QString homePipe = m_dir.filePath(QStringLiteral("home/relative.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(homePipe).constData(), 0600), 0);
    // A pseudo-terminal gives a device that an ordinary user can open for writing, so unlike mknod
    // it needs no privilege. O_NOCTTY keeps it from becoming the controlling terminal of the test.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const QString device = QString::fromLocal8Bit(::ptsname(terminal));
    const QString toDevice = m_dir.filePath(QStringLiteral("device.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), toDevice));
    const QString dangling = m_dir.filePath(QStringLiteral("dangling.pdf"));
    const QString target = m_dir.filePath(QStringLiteral("target.pdf"));
    // The link is made while its target does not exist, and nothing here creates it: a target
    // found at the end can only come from Print.
    ASSERT_TRUE(QFile::link(target, dangling));
    const QString folder = m_dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(folder));

    // Should Print open the pipe, the writer's wait is ended from here so that the test fails
    // rather than hangs.
    std::atomic<bool> finished{false}, pipeOpened{false};
    // One bound of 8 s covers all six outputs together. From here to the join the test uses EXPECT
    // only: an ASSERT would return with the thread still joinable, and destroying such a thread
    // ends the whole process.
    std::thread watchdog([&] {
        QElapsedTimer waited;
        waited.start();
        while (!finished && waited.elapsed() < 8000)
            QThread::msleep(20);
        if (finished)
            return;
        pipeOpened = true;
        // Opening a pipe for reading without blocking succeeds at once and releases a writer that
        // waits in open. Both pipes are opened, as it is not known here which one is waited on.
        const int readers[] = {::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK),
                               ::open(QFile::encodeName(homePipe).constData(), O_RDONLY | O_NONBLOCK)};
        // The read ends stay open a moment so that the released writer gets to finish before they
        // close.
        QThread::msleep(500);
        for (const int reader : readers)
            ::close(reader);
    });

    bool printed = false;
    theUi.SetGridPagePrinter([] { return 0; }, [&](QPrinter*) { printed = true; });
    // What is typed, and the full name that the field and the message must show afterwards. They
    // differ only for the relative name, which becomes the path in the home folder.
    const std::pair<QString, QString> outputs[] = {
        {pipe, pipe},         {device, device}, {toDevice, toDevice},
        {dangling, dangling}, {folder, folder}, {QStringLiteral("relative.pdf"), homePipe}};
    for (const auto& entry : outputs) {
        const QString& typed = entry.first;
        const QString& output = entry.second;
        SCOPED_TRACE(typed.toStdString());
        m_messages.clear();
        // Stays empty if the dialog closes on Print, so the comparison with the output then fails.
        QString stillOpenWith;
        QTimer drive;
        int step = 0;
        QObject::connect(&drive, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // A question of Qt's own (whether to replace the file) is answered Yes.
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->accept();
                    continue;
                }
                auto* dialog = qobject_cast<QPrintDialog*>(w);
                auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
                if (!dialog || !dialog->isVisible() || !name || !name->isEnabled())
                    continue;
                // Only the dialog's own button box is wanted, not one that a widget inside it may
                // have.
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
                if (step == 0) {
                    name->setText(typed);
                    // Clicked once this tick is over, so that the next ticks answer what it opens.
                    QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click);
                    step = 1;
                } else {
                    // A later tick that still finds the dialog open proves that Print did not
                    // close it. The name is read first, then the dialog is cancelled, which lets
                    // PrintGridPage return false.
                    stillOpenWith = name->text();
                    dialog->reject();
                }
            }
        });
        drive.start(20);
        EXPECT_FALSE(theUi.PrintGridPage());
        drive.stop();
        EXPECT_EQ(stillOpenWith, output) << "the dialog stays open after the refusal";
        EXPECT_EQ(m_messages, QStringList{QStringLiteral("Not a file: %1").arg(output)});
    }
    // The flag ends the watchdog's loop within about 20 ms. The join comes before pipeOpened is
    // read, so its value is final.
    finished = true;
    watchdog.join();
    ::close(terminal);
    EXPECT_FALSE(pipeOpened) << "Print opened the named pipe";
    EXPECT_FALSE(printed);
    EXPECT_FALSE(QFileInfo::exists(target)) << "Print created the target of a link to nothing";
    // Both pipes must still be pipes: a printout saved over the name would have left a regular
    // file.
    for (const QString& fifo : {pipe, homePipe}) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << fifo.toStdString();
    }
    theUi.SetGridPagePrinter(nullptr, nullptr);
}

// A link to a printout printed before is no refusal: Print, Yes to Qt's question whether to replace
// the file, and the file the link names holds the new printout; the link stays.
TEST_F(UfUi, APrintoutThroughALinkReplacesTheFileItNames)
{
    writeTexts({{96125, "Not a file: %1"}});
    const QString target = m_dir.filePath(QStringLiteral("target.pdf"));
    const QString link = m_dir.filePath(QStringLiteral("link.pdf"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Does not begin with "%PDF", so the check at the end tells the old contents from a new
        // printout.
        old.write("the printout before");
    }
    ASSERT_TRUE(QFile::link(target, link));
    theUi.SetGridPagePrinter([] { return 0; }, printSomething);
    bool named = false;
    // Counts ticks with the dialog open and no question showing. After more than 10 of them, at 20
    // ms each, Print is taken as refused and the dialog is cancelled, so the test fails instead of
    // hanging.
    int ticksOpenAfterPrint = 0;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        // Questions are looked for in a pass of their own, because the dialog stays visible behind
        // one and that time must not be counted as a refusal.
        bool asked = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                asked = true;
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            if (!named && name && name->isEnabled() && buttons) {
                named = true;
                name->setText(link);
                QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click);
            } else if (named && !asked && ++ticksOpenAfterPrint > 10) {
                dialog->reject(); // Print was refused: the dialog stayed open
            }
        }
    });
    drive.start(20);
    EXPECT_TRUE(theUi.PrintGridPage());
    drive.stop();
    ASSERT_TRUE(named) << "no print dialog with a file name";
    EXPECT_EQ(m_messages, QStringList{});
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced";
    QFile printed(target);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF")) << "the file the link names holds no new printout";
    theUi.SetGridPagePrinter(nullptr, nullptr);
}

// A file that can't be opened reads as empty, just like an empty one, so callers compare with
// earlier contents that they know are not empty.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PDF engine leaves a printout empty or cut without an error when its temporary folder is full
// or a file-size limit stops it: such a printout never replaces the file of that name, and the
// message says why.
TEST_F(UfUi, APrintoutMadeInAFullTemporaryFolderKeepsTheOldFileSayingWhy)
{
    // The folder name is empty outside the private mount namespace. That run only starts the one
    // inside it and judges its result; the mount below is then not seen by the rest of the system.
    const QString folder = MountChildFolder();
    if (folder.isEmpty()) {
        QTemporaryDir dir;
        const MountChildEnd end = RunInPrivateMountNamespace(dir.path());
        EXPECT_MOUNT_CHILD_PASSED(end);
        return;
    }
    writeTexts({{96080, "Not saved as %1: %2"}});
    theUi.SetGridPagePrinter([] { return 0; }, printSomething);
    const auto uninstall = qScopeGuard([] { theUi.SetGridPagePrinter(nullptr, nullptr); });
    const QString target = m_dir.filePath(QStringLiteral("p.pdf"));
    // The first printout is made with room to spare. It is the old file that must survive, and it
    // shows that printing works here at all.
    bool printed = false;
    ASSERT_TRUE(printToFile(target, &printed));
    ASSERT_TRUE(printed);
    const QByteArray before = contentsOf(target);
    // Trimmed because a line end may follow the end mark.
    ASSERT_TRUE(before.trimmed().endsWith("%%EOF"));

    if (::mount("olvy-test", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    // Guards run in reverse order, so TMPDIR is put back before the file system it names is
    // unmounted.
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), 0); });
    {
        // The block closes the filler, as an open file would keep the folder from being unmounted.
        QFile filler(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // QFile buffers its writes, so a full disk may show only at the flush; without it the loop
        // could go on past the point where space ran out.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Set only now, so that the first printout was still made in the ordinary temporary folder.
    qputenv("TMPDIR", QFile::encodeName(folder));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });
    m_messages.clear();
    ASSERT_TRUE(printToFile(target, &printed));
    EXPECT_FALSE(printed);
    EXPECT_EQ(m_messages,
              QStringList{QStringLiteral("Not saved as %1: No space left on device (the printout is made "
                                         "in the temporary folder %2 first)")
                              .arg(target, folder)});
    EXPECT_EQ(contentsOf(target), before) << "the printout before was replaced";
}

TEST_F(UfUi, APrintoutCutByAFileSizeLimitKeepsTheOldFileSayingWhy)
{
    // Set in the child's environment only; it keeps the child from starting a child in turn.
    static const char kChild[] = "OLVY_PRINT_LIMIT_CHILD";
    if (!qEnvironmentVariableIsSet(kChild)) {
        // The limit holds for the whole process: the test runs again as a child that sets it.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The link in /proc names the running test program itself, whatever path or folder it was
        // started from.
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished(1000);
        }
        const QString output = QString::fromLocal8Bit(child.readAll());
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // An exit code of 0 is not enough: a filter that matches no test, or a skipped test, ends
        // with 0 too.
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    writeTexts({{96080, "Not saved as %1: %2"}});
    theUi.SetGridPagePrinter([] { return 0; }, printSomething);
    const auto uninstall = qScopeGuard([] { theUi.SetGridPagePrinter(nullptr, nullptr); });
    const QString target = m_dir.filePath(QStringLiteral("p.pdf"));
    bool printed = false;
    ASSERT_TRUE(printToFile(target, &printed));
    ASSERT_TRUE(printed);
    const QByteArray before = contentsOf(target);
    constexpr rlim_t kLimit = 4096;
    // A printout of 4096 bytes or fewer would fit within the limit and be saved, and the test
    // would prove nothing.
    ASSERT_GT(before.size(), qsizetype(kLimit)) << "a printout within the limit shows nothing";

    ::signal(SIGXFSZ, SIG_IGN);
    // Past the limit the system sends SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails instead, with the error "File too large" that the message has to
    // carry.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered; the hard one is passed back as it was read.
    limit.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    m_messages.clear();
    ASSERT_TRUE(printToFile(target, &printed));
    EXPECT_FALSE(printed);
    EXPECT_EQ(m_messages,
              QStringList{QStringLiteral("Not saved as %1: File too large (the printout is made in the "
                                         "temporary folder %2 first)")
                              .arg(target, QDir::tempPath())});
    EXPECT_EQ(contentsOf(target), before) << "the printout before was replaced";
}

// A printout is saved only when it was read whole, from its start mark to its end mark: one that
// lacks the start, or reads other than its size, never replaces the file of that name.
TEST_F(UfUi, APrintoutNotMadeOrReadWholeKeepsTheOldFile)
{
    writeTexts({{96080, "Not saved as %1: %2"}});
    const QString target = m_dir.filePath(QStringLiteral("p.pdf"));
    const QByteArray before("the printout before");
    // Has both the start and the end mark, so in the pipe case only the size can give the printout
    // away.
    const QByteArray whole("%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    std::thread feeder;
    // Covers an early return from an ASSERT: destroying a thread that is still joinable ends the
    // process.
    const auto join = qScopeGuard([&] {
        if (feeder.joinable())
            feeder.join();
    });
    // Each make stands in for the page's printing and leaves one kind of bad output under the
    // printer's file name.
    const struct {
        const char* what;
        std::function<void(const QString&)> make; // what the PDF engine leaves under that name
        const char* reason;
    } cases[] = {
        {"no start mark",
         [](const QString& made) {
             QFile file(made);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The end mark is there and only the start is wrong, so a check of the end alone
             // would let this through.
             file.write("garbage\n%%EOF\n");
         },
         "the printout was not made whole"},
        // Bytes that are more than the file's size says (a pipe's size is none).
        {"more bytes than its size",
         [&](const QString& made) {
             // mkfifo fails on a name that exists, so this also shows that the printer was given a
             // name other than the target, which holds the old printout.
             ASSERT_EQ(::mkfifo(QFile::encodeName(made).constData(), 0600), 0);
             // Opening a pipe for writing waits for a reader, and that reader comes only after
             // make has returned; hence a thread, with copies of its own of the name and the
             // bytes.
             feeder = std::thread([made, whole] {
                 const int fd = ::open(QFile::encodeName(made).constData(), O_WRONLY | O_CLOEXEC);
                 if (fd >= 0) {
                     (void)!::write(fd, whole.constData(), size_t(whole.size()));
                     ::close(fd);
                 }
             });
         },
         "the printout could not be read whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write(before);
        }
        theUi.SetGridPagePrinter([] { return 0; },
                                 [&](QPrinter* printer) { c.make(printer->outputFileName()); });
        m_messages.clear();
        // Starts as true so that the false checked below must come from PrintGridPage.
        bool printed = true;
        ASSERT_TRUE(printToFile(target, &printed));
        // Joined in each round: assigning a new thread to one that is still joinable would end the
        // process.
        if (feeder.joinable())
            feeder.join();
        EXPECT_FALSE(printed);
        EXPECT_EQ(m_messages,
                  QStringList{QStringLiteral("Not saved as %1: %2").arg(target, QLatin1String(c.reason))});
        EXPECT_EQ(contentsOf(target), before) << "the printout before was replaced";
    }
    theUi.SetGridPagePrinter(nullptr, nullptr);
}

TEST_F(UfUi, PictureIsDrawnStretchedIntoTheWindow)
{
    QImage red(4, 3, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    const QString bmp = m_dir.filePath(QStringLiteral("model.bmp"));
    ASSERT_TRUE(red.save(bmp, "BMP"));
    // A file that exists but holds no picture must be refused just like the missing one.
    QFile junk(m_dir.filePath(QStringLiteral("junk.bmp")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    QWidget target;
    target.resize(80, 60);
    EXPECT_FALSE(theUi.ShowPictureFile(&target, m_dir.filePath(QStringLiteral("missing.bmp")), 0, 0));
    EXPECT_FALSE(theUi.ShowPictureFile(&target, junk.fileName(), 0, 0));
    ASSERT_TRUE(theUi.ShowPictureFile(&target, bmp, 0, 0));
    const QImage shown = target.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(1, 1)), QColor(255, 0, 0));
    // The last pixel of the 80 by 60 window. Drawn at its own size the picture would end at (3,
    // 2), so red here shows the stretching.
    EXPECT_EQ(QColor(shown.pixel(79, 59)), QColor(255, 0, 0));
}

TEST_F(UfUi, ToneComboIsRefilledWithTheListOfItsMode)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    theUi.FillToneCombo(&combo, 9);
    // Mode 9 lists Off, then 51 entries, then 166: 218 in all. The second group therefore starts
    // at index 1 + 51 = 52 and the last entry is at 217.
    ASSERT_EQ(combo.count(), 1 + 51 + 166);
    EXPECT_EQ(combo.itemText(0), "Off");
    EXPECT_EQ(combo.itemText(1), "67.0");
    EXPECT_EQ(combo.itemText(52), "D023N");
    EXPECT_EQ(combo.itemText(217), "D754I");
    // The data of an entry is its index in the list.
    EXPECT_EQ(combo.itemData(52).toInt(), 52);
    // Mode 0 has Off and the first group, 1 + 51 = 52; mode 1 has Off and the second, 1 + 166 =
    // 167; mode 8 has both, 218. A mode with no list, such as 5, leaves Off alone.
    for (const auto& [mode, count] : {std::pair{0, 52}, {1, 167}, {8, 218}, {5, 1}}) {
        theUi.FillToneCombo(&combo, mode);
        EXPECT_EQ(combo.count(), count) << "mode " << mode;
        EXPECT_EQ(combo.itemText(0), "Off");
    }
    theUi.FillToneCombo(nullptr, 9); // no combo: nothing happens
}

TEST_F(UfUi, LoadedPictureIsDrawnUnscaledTopRowFirst)
{
    // A picture of the size the default model needs, marked at two corners.
    QImage picture(160, 128, QImage::Format_RGB888);
    picture.fill(QColor(0, 255, 0));
    // Opposite corners get different colours. BMP files usually store the bottom row first, so a
    // picture drawn upside down would put red at the bottom left and fail the check.
    picture.setPixelColor(0, 0, QColor(255, 0, 0));
    picture.setPixelColor(159, 127, QColor(0, 0, 255));
    const QString bmp = m_dir.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    CDibImage image;
    bool badSize = true;
    ASSERT_TRUE(image.LoadBmp(bmp, &badSize));

    // Larger than the picture, so that both its edges and the untouched white around it can be
    // checked.
    QImage canvas(200, 150, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        ASSERT_TRUE(theUi.DrawDibImage(&painter, image, 10, 5));
    }
    EXPECT_EQ(canvas.pixelColor(10, 5), QColor(255, 0, 0));
    // The last pixel of a 160 by 128 picture drawn at (10, 5) lands at 10 + 159 = 169 and 5 + 127
    // = 132. One step further, at (170, 133), the canvas must still be white.
    EXPECT_EQ(canvas.pixelColor(169, 132), QColor(0, 0, 255));
    EXPECT_EQ(canvas.pixelColor(90, 70), QColor(0, 255, 0));
    EXPECT_EQ(canvas.pixelColor(9, 5), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(170, 133), QColor(Qt::white));

    QWidget preview;
    preview.resize(300, 200);
    ASSERT_TRUE(theUi.ShowDibImage(&preview, image, 20, 10));
    ASSERT_TRUE(theUi.ShowDibImage(&preview, image, 20, 10)); // a second picture replaces the first
    // The picture is shown through a child widget of the preview; a second call must not pile
    // another one on top.
    EXPECT_EQ(preview.findChildren<QWidget*>().size(), 1);
    const QImage shown = preview.grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 10), QColor(255, 0, 0));
    // The same sum with the offset (20, 10): 20 + 159 = 179 and 10 + 127 = 137.
    EXPECT_EQ(shown.pixelColor(179, 137), QColor(0, 0, 255));
    EXPECT_NE(shown.pixelColor(180, 138), QColor(0, 0, 255));

    // Nothing loaded: nothing drawn.
    CDibImage empty;
    QPainter painter(&canvas);
    EXPECT_FALSE(theUi.DrawDibImage(&painter, empty, 0, 0));
    EXPECT_FALSE(theUi.ShowDibImage(&preview, empty, 0, 0));
    EXPECT_TRUE(CUfUi::DibImageToQImage(empty).isNull());
}

} // namespace
