/*
 * Drives a sub-tab control and a text label with synthetic keys, clicks and grabbed pixels, and
 * checks what they show and signal. The tab tests work on a TabPage, a parent widget holding five
 * tabs of which two are disabled, while the label tests use a bare label. The flashing test waits
 * in real time for the label's phase to turn.
 */
#include "gui/controls/subtabctrl.h"
#include "gui/controls/xlabel.h"
#include "testprint.h"

namespace {

// Counts the keys that reach the page.
class Page : public QWidget {
public:
    int keys = 0;

protected:
    // Qt passes a key press that the focused child ignores on to its parent, so a count above zero
    // means the tab control let the key through.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// page must stay declared before tabs, whose initialiser takes its address. The page is also the
// Qt parent and deletes the control.
struct TabPage {
    Page page;
    CSubTabCtrl* tabs = new CSubTabCtrl(&page);
    TabPage()
    {
        // Indexes 1 and 3 go in disabled, which leaves 0, 2 and 4 for the arrow keys.
        for (int i = 0; i < 5; ++i)
            tabs->InsertTab(i, QStringLiteral("Slot %1").arg(i + 1), i != 1 && i != 3);
        tabs->setGeometry(0, 0, 500, 30);
        page.resize(500, 100);
        page.show();
    }
};

TEST(SubTabCtrl, ArrowKeysSkipDisabledTabsWithoutWrapping)
{
    struct {
        int from;
        Qt::Key key;
        int expected;
    } cases[] = {
        {0, Qt::Key_Right, 2}, {2, Qt::Key_Right, 4}, {4, Qt::Key_Right, 4},
        {4, Qt::Key_Left, 2},  {0, Qt::Key_Left, 0},
    };
    for (const auto& c : cases) {
        TabPage p;
        p.tabs->setCurrentIndex(c.from);
        QTest::keyClick(p.tabs, c.key);
        EXPECT_EQ(p.tabs->currentIndex(), c.expected) << c.from;
        // At the ends the index stays put, yet the control must still consume the key.
        EXPECT_EQ(p.page.keys, 0);
    }
}

TEST(SubTabCtrl, ClickSelectsADisabledTabWhichStaysGrey)
{
    TabPage p;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.page));
    QSignalSpy changed(p.tabs, &CSubTabCtrl::SelChange);
    QTest::mouseClick(p.tabs, Qt::LeftButton, {}, p.tabs->tabRect(3).center());
    EXPECT_EQ(p.tabs->currentIndex(), 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(p.tabs->IsTabEnabled(3));
    EXPECT_EQ(p.tabs->tabTextColor(3), p.tabs->palette().color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_EQ(p.tabs->tabTextColor(0), QColor(Qt::black));

    p.tabs->EnableTab(3, true);
    // Tab 3 is still the current one, so enabling it turns the grey into the selected colour.
    EXPECT_EQ(p.tabs->tabTextColor(3), CSubTabCtrl::SelectedTextColor());
    // Index 9 lies past the five tabs and must simply count as not enabled.
    EXPECT_FALSE(p.tabs->IsTabEnabled(9));
}

TEST(SubTabCtrl, APageThatRefusesKeepsTheCurrentTab)
{
    TabPage p;
    // The handler answers through the pointer. This works because the connection is direct: the
    // slot has run by the time the emit returns.
    QObject::connect(p.tabs, &CSubTabCtrl::SelChanging, [](int, int, bool* refuse) { *refuse = true; });
    EXPECT_EQ(p.tabs->SetActiveTab(2), 0);
    QTest::mouseClick(p.tabs, Qt::LeftButton, {}, p.tabs->tabRect(4).center());
    EXPECT_EQ(p.tabs->currentIndex(), 0);
}

int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    // The mask drops the alpha byte, so only red, green and blue are compared, and exactly.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST(XLabel, FlashingTextWithoutBackgroundGoesBlackInItsOffPhase)
{
    CXLabel label;
    label.resize(120, 30);
    label.SetText(QStringLiteral("ALARM")).SetTextColor(Qt::white).SetFontBold(true).FlashText(true);
    label.show();
    EXPECT_EQ(countPixels(label.grab().toImage(), 0x000000), 0);
    QTRY_VERIFY_WITH_TIMEOUT(label.FlashPhase(), 2000);
    EXPECT_GT(countPixels(label.grab().toImage(), 0x000000), 0);

    // With a background set, the off phase draws the text in the background's colour instead of
    // black.
    label.SetBkColor(QColor(0xFF, 0, 0)).FlashText(true);
    QTRY_VERIFY_WITH_TIMEOUT(label.FlashPhase(), 2000);
    EXPECT_EQ(label.CurrentTextColor(), QColor(0xFF, 0, 0));
}

TEST(XLabel, GradientRunsFromTheBackgroundToTheEndColour)
{
    CXLabel label;
    label.resize(200, 20);
    label.SetBkColor(QColor(255, 0, 0), QColor(0, 0, 255), 1);
    const QImage image = label.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 10)), QColor(255, 0, 0));
    // The bounds leave room for a last column that stops just short of pure blue.
    EXPECT_GT(QColor(image.pixel(199, 10)).blue(), 240);
    EXPECT_LT(QColor(image.pixel(199, 10)).red(), 10);
}

TEST(XLabel, ClickWithTheNotifyFlagTellsThePage)
{
    CXLabel label;
    // The notification carries the object name as a number, so the name has to be numeric.
    label.setObjectName(QStringLiteral("1203"));
    label.resize(100, 20);
    label.SetLink(true, true);
    QSignalSpy notified(&label, &CXLabel::Notified);
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified.at(0).at(0).toInt(), 0x8200);
    EXPECT_EQ(notified.at(0).at(1).toInt(), 1203);
}

} // namespace
