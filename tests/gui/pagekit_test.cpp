#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/pageclose.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <string>

namespace {

struct Block {
    int value = 0;
    int other = 0;
    bool operator==(const Block&) const = default;
};

// The registration row of a test page class.
const PageRegistration& TestRow(const char* name)
{
    static std::map<std::string, PageRegistration> rows;
    return rows.try_emplace(name, PageRegistration{name, 0, 0, {}}).first->second;
}

// A page over one block: an edit that writes the value back when the page lets go of it.
class FakePage : public CPageView {
    Q_OBJECT
public:
    FakePage(const char* name, Block& block) : CPageView(TestRow(name)), m_block(block)
    {
        auto* layout = new QVBoxLayout(this);
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("1001"));
        layout->addWidget(m_edit);
    }
    QLineEdit* Edit() const { return m_edit; }
    void Close() { ClosePage(); }
    int writeBacks = 0;

protected:
    void OnInitialUpdate() override
    {
        Snapshot().Add(m_block);
        m_edit->setText(QString::number(m_block.value));
    }
    void WriteBack() override
    {
        ++writeBacks;
        m_block.value = m_edit->text().toInt();
    }

private:
    Block& m_block;
    QLineEdit* m_edit = nullptr;
};

class OtherPage : public FakePage {
    Q_OBJECT
public:
    using FakePage::FakePage;
};

class PageKit : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        createFrame();
        m_frame->show();
    }
    template <class Page> Page* open(int slot, const char* name, Block& block)
    {
        Page* page = nullptr;
        m_frame->OpenPage(slot, [&] { return page = new Page(name, block); });
        QCoreApplication::processEvents();
        return page;
    }
    void type(FakePage* page, const QString& text)
    {
        page->Edit()->setFocus();
        page->Edit()->setText(text);
    }
    void settle()
    {
        // Deleted windows go with the deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    Block m_a, m_b;
};

} // namespace

// Open and close without edits: nothing changes. An edit reaches the image when the page is
// deactivated, and closing it then reports the change.
TEST_F(PageKit, WriteBackOnDeactivationAndCompareOnClose)
{
    FakePage* a = open<FakePage>(1, "FakePage", m_a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FindPage<FakePage>(), a);
    EXPECT_EQ(FindPage<OtherPage>(), nullptr); // not open
    m_frame->OnWindowCloseAll();
    settle();
    EXPECT_EQ(m_a, Block{});
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(FindPage<FakePage>(), nullptr);

    a = open<FakePage>(1, "FakePage", m_a);
    type(a, u"7"_qs);
    OtherPage* b = open<OtherPage>(2, "OtherPage", m_b); // a is deactivated
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(m_a.value, 7);
    EXPECT_EQ(g_bModified, 0); // only the close compares
    m_frame->PageArea()->setActiveSubWindow(m_frame->PageWindow(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(b->writeBacks, 1);
    EXPECT_EQ(m_b, Block{});
    m_frame->OnWindowCloseAll();
    settle();
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(m_b, Block{});
}

// A writer about to reset a table closes the pages that show any of it: each writes its pending
// edit back and runs its close check first; the writer's own page and the pages of other parts
// stay.
TEST_F(PageKit, CloseOpenPagesShowingAPartWritesBackFirst)
{
    FakePage* a = open<FakePage>(1, "FakePage", m_a);
    OtherPage* b = open<OtherPage>(2, "OtherPage", m_b);
    ASSERT_TRUE(a && b);
    type(b, u"5"_qs);
    const int before = b->writeBacks;
    CloseOpenPagesShowing(m_b, b);
    EXPECT_FALSE(IsPageClosed(*b)) << "the writer's own page";
    CloseOpenPagesShowing(m_b.other); // a field within the part b shows
    EXPECT_EQ(m_b.value, 5);
    EXPECT_EQ(b->writeBacks, before + 1);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_TRUE(IsPageClosed(*b));
    EXPECT_FALSE(IsPageClosed(*a));
    const Block elsewhere;
    CloseOpenPagesShowing(elsewhere);
    EXPECT_FALSE(IsPageClosed(*a));
    settle();
    EXPECT_EQ(m_frame->PageWindow(2), nullptr);
    EXPECT_EQ(FindPage<OtherPage>(), nullptr);
    EXPECT_EQ(FindPage<FakePage>(), a);
}

// The page's own close button: the last edit is written back before the close check.
TEST_F(PageKit, ClosingTheActivePageCountsItsLastEdit)
{
    FakePage* a = open<FakePage>(1, "FakePage", m_a);
    type(a, u"3"_qs);
    a->Close();
    settle();
    EXPECT_EQ(m_a.value, 3);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(m_frame->PageWindow(1), nullptr);
}

// A save renews the baseline of every open page, the active one and those behind it: a page that
// was saved is clean.
TEST_F(PageKit, CommitAllPagesRenewsBaselines)
{
    FakePage* a = open<FakePage>(1, "FakePage", m_a);
    OtherPage* b = open<OtherPage>(2, "OtherPage", m_b);
    type(b, u"5"_qs);
    m_frame->WriteBackActivePage();
    EXPECT_EQ(m_b.value, 5);
    m_a.other = 9; // changed elsewhere, say by another page
    m_frame->CommitAllPages();
    EXPECT_FALSE(a->ImageDiffers());
    EXPECT_FALSE(b->ImageDiffers());
    m_frame->OnWindowCloseAll();
    settle();
    EXPECT_EQ(g_bModified, 0);

    g_bModified = 0;
    a = open<FakePage>(1, "FakePage", m_a);
    type(a, u"11"_qs);
    m_frame->WriteBackActivePage();
    m_frame->CommitAllPages();
    m_frame->OnWindowCloseAll();
    settle();
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(m_a.value, 11);
}

// While the frame goes, pages do not write back.
TEST_F(PageKit, NoWriteBackLeavesTheImage)
{
    FakePage* a = open<FakePage>(1, "FakePage", m_a);
    type(a, u"4"_qs);
    g_bNoWriteBack = 1;
    open<OtherPage>(2, "OtherPage", m_b);
    EXPECT_EQ(m_a.value, 0);
    m_frame.reset();
    EXPECT_EQ(m_a.value, 0);
}

#include "pagekit_test.moc"
