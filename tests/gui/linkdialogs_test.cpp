/*
 * Drives the small dialogs around a radio link without any radio: password entry, the save helper,
 * the progress window and the message box. Each test starts on a language file of four texts in a
 * temporary start directory, so captions can be compared with known words. Input is sent as
 * synthetic keys and clicks; results come back through the password globals, the dialog's result
 * and child widgets, found by their numeric id as object name. Message boxes are inspected from a
 * zero-delay timer queued before exec(), because exec() returns only once the box is closed.
 */
#include "core/config/globals.h"
#include "gui/controls/xlabel.h"
#include "gui/link/commprogress.h"
#include "gui/link/msgdlg.h"
#include "gui/link/pasinputdlg.h"
#include "gui/link/saveassistdlg.h"
#include "langfixture.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

namespace {

class LinkDialogs : public LangFixture {
protected:
    void SetUp() override
    {
        // Must run first: it checks the temporary directory that writeTexts fills and sets the
        // language base to 200000.
        LangFixture::SetUp();
        // writeTexts adds 200000 to each number, so 1108 is stored as "201108=Password:", in line
        // with that base.
        writeTexts({{1108, QStringLiteral("Password:")},
                    {90000, QStringLiteral("OK")},
                    {90001, QStringLiteral("Cancel")},
                    {90056, QStringLiteral("Close")}});
    }
};

// Types each character as the keyboard would, letters with accents included.
void typeText(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        // Qt's key codes for ASCII letters are those of the capitals, so 'a' is sent as 0x41. A
        // letter such as é has no code here; only the text argument carries it.
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
    }
}

QLineEdit* passwordEdit(CPasInputDlg& dlg)
{
    return dlg.findChild<QLineEdit*>(QString::number(CPasInputDlg::kEditId));
}

} // namespace

TEST_F(LinkDialogs, PasswordTakesLettersAndDigitsUpToItsLimit)
{
    struct Case {
        int radioKind;
        const char* typed;
        const char* kept;
    };
    // Spaces, punctuation and accented letters are dropped as they are typed. Kind 0 keeps at most
    // 8 characters; kind 2 keeps 32, so of the 36 typed the last four, "6789", are lost.
    for (const Case& c :
         {Case{0, "ab 1.2", "ab12"}, Case{0, "pa\xc3\xa9ss", "pass"}, Case{0, "abcdefghij", "abcdefgh"},
          Case{2, "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345"},
          Case{0, "AbC-9_x", "AbC9x"}}) {
        // Set before the dialog is built, so that its limit and title belong to this case.
        g_nRadioKind = c.radioKind;
        g_strInputPassword = QStringLiteral("Enter the radio password");
        CPasInputDlg dlg;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), g_strInputPassword);
        QLineEdit* edit = passwordEdit(dlg);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        typeText(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

TEST_F(LinkDialogs, PasswordEscapeStaysEnterConfirmsAndEveryRunStartsEmpty)
{
    // Leftovers of an earlier run, there to show that the constructor alone clears both globals,
    // before show().
    g_strRadioPassword = QStringLiteral("previous");
    g_bPasswordEntered = 1;
    {
        CPasInputDlg dlg;
        EXPECT_TRUE(g_strRadioPassword.isEmpty());
        EXPECT_EQ(g_bPasswordEntered, 0);
        dlg.show();
        QLineEdit* edit = passwordEdit(dlg);
        QTest::keyClicks(edit, QStringLiteral("1234"));
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible()) << "Escape is swallowed";
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(g_bPasswordEntered, 1);
        EXPECT_EQ(g_strRadioPassword, QStringLiteral("1234"));
    }
    {
        CPasInputDlg dlg;
        dlg.show();
        EXPECT_TRUE(passwordEdit(dlg)->text().isEmpty());
        dlg.findChild<QPushButton*>(QString::number(CPasInputDlg::kCancelId))->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // The first run ended with 1, so 0 proves the flag was cleared again. After the empty
        // password below, only this flag tells confirming from cancelling.
        EXPECT_EQ(g_bPasswordEntered, 0);
    }
    {
        CPasInputDlg dlg; // an empty password is a password
        dlg.show();
        EXPECT_EQ(dlg.findChild<QPushButton*>(QString::number(CPasInputDlg::kOkId))->text(),
                  QStringLiteral("OK"));
        dlg.findChild<QPushButton*>(QString::number(CPasInputDlg::kOkId))->click();
        EXPECT_EQ(g_bPasswordEntered, 1);
        EXPECT_TRUE(g_strRadioPassword.isEmpty());
    }
}

TEST_F(LinkDialogs, SaveAssistStoresTheFocusedEdit)
{
    QWidget page;
    auto* edit = new QLineEdit(&page);
    auto* other = new QLineEdit(&page);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(edit);
    layout->addWidget(other);
    QString stored;
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { stored = edit->text(); });
    page.show();
    page.activateWindow();
    // Qt delivers focus changes to the active window only; without this wait the edit might never
    // gain the focus it must later lose.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("433.125"));
    // Typing alone does not emit editingFinished; the edit emits it on Return or when it loses
    // focus. The value is therefore still unsaved when the assist dialog opens, and that dialog
    // has to close by itself for exec() to return.
    ASSERT_TRUE(stored.isEmpty());
    CSaveAssistDlg assist;
    EXPECT_EQ(assist.exec(), QDialog::Accepted);
    EXPECT_EQ(stored, QStringLiteral("433.125")) << "stored before the save goes on";
    EXPECT_FALSE(assist.isVisible());
}

TEST_F(LinkDialogs, ProgressTextAndBar)
{
    QWidget owner;
    owner.resize(400, 300);
    // The 14 becomes the bar's maximum. The fourth argument asks for the text line: with it the
    // bar starts at y = 24, without it, as in bare below, at y = 0.
    CCommProgress progress(&owner, false, 14, true, QString());
    progress.CloseProgress(); // never created: nothing happens
    progress.SetPos(3, QStringLiteral("ignored"));
    EXPECT_FALSE(progress.IsCreated());
    EXPECT_TRUE(progress.Text().isEmpty());

    ASSERT_TRUE(progress.Create());
    EXPECT_EQ(progress.height(), CCommProgress::kTemplateHeight);
    EXPECT_EQ(progress.Bar()->geometry(), QRect(0, 24, progress.width(), 48));
    EXPECT_EQ(progress.Bar()->maximum(), 14);

    struct Step {
        bool range; // SetRange, else SetPos
        int value;
        const char* text;
        const char* shown;
    };
    // The steps build on each other. In SetPos a single space keeps the old text, so "Reading"
    // stays at position 5, while an empty string clears it; SetRange takes the space literally.
    for (const Step& s :
         {Step{false, 2, "Reading", "Reading"}, Step{false, 5, " ", "Reading"}, Step{false, 6, "", ""},
          Step{true, 20, "Writing", "Writing"}, Step{true, 30, " ", " "}}) {
        if (s.range)
            progress.SetRange(s.value, QString::fromLatin1(s.text));
        else
            progress.SetPos(s.value, QString::fromLatin1(s.text));
        EXPECT_EQ(progress.Text(), QLatin1String(s.shown)) << s.text;
        EXPECT_EQ(s.range ? progress.Bar()->maximum() : progress.Bar()->value(), s.value);
    }
    progress.show();
    progress.CloseProgress();
    EXPECT_FALSE(progress.isVisible());

    CCommProgress bare(&owner, false, 14, false, QString());
    ASSERT_TRUE(bare.Create());
    EXPECT_EQ(bare.height(), CCommProgress::kBarHeight);
    EXPECT_EQ(bare.Bar()->geometry(), QRect(0, 0, bare.width(), 48));
}

TEST_F(LinkDialogs, ProgressFromAWorkerThreadArrivesInOrder)
{
    CCommProgress progress(nullptr, false, 14, true, QString());
    ASSERT_TRUE(progress.Create());
    progress.show();
    const int before = progress.Bar()->value();
    std::thread worker([&] {
        for (int i = 1; i <= 14; ++i)
            progress.SetPos(i, QStringLiteral("block %1").arg(i));
        progress.SetRange(100, QStringLiteral(" "));
        progress.CloseProgress();
    });
    // The window's thread is blocked here, so a SetPos that waited for it would hang the test.
    worker.join();
    EXPECT_EQ(progress.Bar()->value(), before) << "nothing is touched off the window's thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.Bar()->value(), 14);
    EXPECT_EQ(progress.Bar()->maximum(), 100);
    // Had a SetPos been handled after SetRange, "block 14" would stand here.
    EXPECT_EQ(progress.Text(), QStringLiteral(" "));
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(LinkDialogs, MessageBoxStyles)
{
    for (uint8_t style : {uint8_t(20), uint8_t(0), uint8_t(21)}) {
        CMsgDlg box;
        box.m_strMessage = QStringLiteral("Write failed");
        box.m_byStyle = style;
        QTimer::singleShot(0, &box, [&box] {
            auto* ok = box.findChild<QPushButton*>(QString::number(CMsgDlg::kOkId));
            EXPECT_EQ(ok->text(), QStringLiteral("Close"));
            EXPECT_EQ(box.findChild<CXLabel*>(QString::number(CMsgDlg::kMessageId))->text(),
                      QStringLiteral("Write failed"));
            const QImage shot = box.grab().toImage();
            const QColor corner = shot.pixelColor(2, 2);
            // Compares both ways: the corner must be red for style 20 and must not be red for 0
            // and 21.
            EXPECT_EQ(corner == QColor(255, 0, 0), box.m_byStyle == 20) << int(box.m_byStyle);
            // The box is as large as what it holds.
            const QWidget* message = box.findChild<CXLabel*>(QString::number(CMsgDlg::kMessageId));
            EXPECT_GE(box.width(), message->minimumWidth());
            EXPECT_GT(box.height(), message->minimumHeight() + ok->height());
            // Ends exec(); without it the loop would never reach the next style.
            ok->click();
        });
        EXPECT_EQ(box.exec(), QDialog::Accepted);
    }
}

TEST_F(LinkDialogs, MessageBoxOpensCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    CMsgDlg box(&owner);
    box.m_strMessage = QStringLiteral("The radio was read successfully.");
    QPoint offset;
    QTimer::singleShot(0, &box, [&] {
        // Measured while the box is open. The owner's centre is (499, 399), and the tolerance
        // covers both axes together: 5 and 3 pixels off pass, 5 and 4 fail.
        offset = box.geometry().center() - owner.geometry().center();
        box.accept();
    });
    box.exec();
    EXPECT_LE(offset.manhattanLength(), 8) << offset.x() << "," << offset.y();
}
