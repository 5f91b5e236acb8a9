#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/recordstrippage.h"
#include "langfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>

namespace {

struct Slot {
    uint16_t value;
    uint8_t flag;
    uint8_t number; // 1-based
    uint8_t inUse;  // 0 in use
    bool operator==(const Slot&) const = default;
};

constexpr int kValue = 1100, kValueLabel = 1101, kValueSpin = 1102, kFlag = 1103;
constexpr StripIds kIds{
    .tabs = 1006, .first = 1016, .previous = 1338, .next = 1337, .last = 1011, .jump = 1339, .inUse = 1015};
constexpr int First = kIds.first, Previous = kIds.previous, Next = kIds.next, Last = kIds.last,
              GoTo = kIds.jump, InUse = kIds.inUse;

// The first `total` slots of the array as a table: slot order, 0 in use.
class SlotSource final : public CRecordSource {
public:
    SlotSource(std::array<Slot, 16>& slots, int total) : m_slots(slots), m_total(total) {}
    int SlotCount() const override { return m_total; }
    bool InUse(int s) const override { return m_slots[size_t(s)].inUse == 0; }
    std::vector<int> RowSlots() override { return {}; }
    int Create() override { return -1; }
    void Delete(int s) override { Free(s); }
    void Free(int s) override { m_slots[size_t(s)] = {0xFFFF, 0xFF, 0xFF, 0xFF}; }
    void DeclareParts(CPageSnapshot& parts) const override { parts.AddSpan(m_slots.data(), size_t(m_total)); }

private:
    std::array<Slot, 16>& m_slots;
    int m_total;
};

class SlotForm final : public CRecordStripForm {
public:
    SlotForm(CFormModel& form, CMachineData& image, std::array<Slot, 16>& slots, int total)
        : CRecordStripForm(form, image, std::make_unique<SlotSource>(slots, total),
                           {.shown = total, .keepLastInUse = true, .tabFormat = "Rec %1"}, kIds),
          m_slots(slots)
    {
    }

protected:
    void LoadOwnFields(int n) override
    {
        m_form.SetText(kValue, QString::number(m_slots[size_t(n)].value));
        m_form.SetChecked(kFlag, m_slots[size_t(n)].flag != 0);
    }
    void SetOwnDefaults() override
    {
        m_form.SetText(kValue, u"50"_qs);
        m_form.SetChecked(kFlag, true);
    }
    void EnableOwnControls(bool enable) override
    {
        for (int id : {kValue, kValueLabel, kValueSpin, kFlag})
            m_form.Enable(id, enable);
        if (!enable) {
            m_form.SetText(kValue, QString());
            m_form.SetChecked(kFlag, false);
        }
    }
    void StoreRecord(int n, bool inUse, const QString&, const std::vector<uint16_t>&) override
    {
        Slot& s = m_slots[size_t(n)];
        if (!inUse) {
            if (RecordInUse(n))
                s = {0xFFFF, 0xFF, 0xFF, 0xFF};
            return;
        }
        s.value = uint16_t(m_form.Text(kValue).toInt());
        s.flag = m_form.IsChecked(kFlag) ? 1 : 0;
        s.number = uint8_t(n + 1);
        s.inUse = 0;
    }

private:
    std::array<Slot, 16>& m_slots;
};

// Sixteen slots (or fewer) of which the first two are in use.
using StripPage = CRecordStripPage;
const PageRegistration kRow{"StripPage", 1, 2, {}};

std::unique_ptr<StripPage> makeStripPage(CMachineData& image, std::array<Slot, 16>& slots, int total)
{
    return std::make_unique<StripPage>(
        PageContext(image, kRow),
        StripPageDecl{
            .rules = [&slots, total](CFormModel& form,
                                     CMachineData& data) -> std::unique_ptr<CRecordStripForm> {
                return std::make_unique<SlotForm>(form, data, slots, total);
            },
            .rows =
                [](CRecordStripForm&) {
                    return std::vector<StripRow>{
                        OwnEdit<Slot>(
                            kValue, 3,
                            {.label = kValueLabel, .spin = kValueSpin, .lo = 0, .hi = 100, .step = 1}),
                        OwnCheck<Slot>(kFlag, 4)};
                },
            .goToLength = 5,
        });
}

class RecordStrip : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        writeTexts({{940, u"At least one record must stay in use."_qs}});
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
        for (Slot& s : m_slots)
            s = {0xFFFF, 0xFF, 0xFF, 0xFF};
        m_slots[0] = {7, 0, 1, 0};
        m_slots[1] = {8, 1, 2, 0};
    }
    void TearDown() override
    {
        theUi.SetMessageSink(nullptr);
        LangFixture::TearDown();
    }
    std::unique_ptr<StripPage> open(int total = 16)
    {
        auto page = makeStripPage(*m_image, m_slots, total);
        page->InitialUpdate();
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return page;
    }
    static QWidget* w(StripPage& page, int id) { return page.ControlWidget(id); }
    static void click(StripPage& page, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(w(page, id));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    static void goTo(StripPage& page, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(w(page, GoTo));
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::array<Slot, 16> m_slots{};
    QStringList m_messages;
    std::unique_ptr<CMachineData> m_image = std::make_unique<CMachineData>();
};

} // namespace

// The window of 8 moves with the navigation buttons and the go-to field; the buttons that lead
// nowhere are disabled, and a number outside the table goes nowhere.
TEST_F(RecordStrip, NavigationMovesTheWindowOfEight)
{
    struct Case {
        const char* what;
        std::function<void(StripPage&)> act;
        int first, current, tab;
        bool back, forward;
    };
    const Case cases[] = {
        {"opened", [](StripPage&) {}, 0, 0, 0, false, true},
        {"next", [](StripPage& p) { click(p, Next); }, 8, 8, 0, true, false},
        {"next twice", [](StripPage& p) { click(p, Next), click(p, Next); }, 8, 8, 0, true, false},
        {"last then previous", [](StripPage& p) { click(p, Last), click(p, Previous); }, 0, 0, 0, false,
         true},
        {"go to 12", [](StripPage& p) { goTo(p, u"12"_qs); }, 8, 11, 3, true, false},
        {"go to 12 then first", [](StripPage& p) { goTo(p, u"12"_qs), click(p, First); }, 0, 0, 0, false,
         true},
        {"go to 0", [](StripPage& p) { goTo(p, u"0"_qs); }, 0, 0, 0, false, true},
        {"go to 17", [](StripPage& p) { goTo(p, u"17"_qs); }, 0, 0, 0, false, true},
        {"go to 2", [](StripPage& p) { goTo(p, u"2"_qs); }, 0, 1, 1, false, true},
        {"go to text", [](StripPage& p) { goTo(p, u"x"_qs); }, 0, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        auto page = open();
        c.act(*page);
        EXPECT_EQ(page->FirstShown(), c.first) << c.what;
        EXPECT_EQ(page->CurrentRecord(), c.current) << c.what;
        EXPECT_EQ(page->Tabs()->currentIndex(), c.tab) << c.what;
        EXPECT_EQ(page->Tabs()->tabText(0), QStringLiteral("Rec %1").arg(c.first + 1)) << c.what;
        EXPECT_EQ(page->Form().IsEnabled(First), c.back) << c.what;
        EXPECT_EQ(page->Form().IsEnabled(Previous), c.back) << c.what;
        EXPECT_EQ(page->Form().IsEnabled(Next), c.forward) << c.what;
        EXPECT_EQ(page->Form().IsEnabled(Last), c.forward) << c.what;
        EXPECT_TRUE(page->isVisible()) << c.what; // Enter pressed no button
    }
    // Records 9 to 16 are free: their tabs are grey, the record controls disabled and empty.
    auto page = open();
    click(*page, Next);
    for (int t = 0; t < 8; ++t)
        EXPECT_FALSE(page->Tabs()->IsTabEnabled(t)) << t;
    EXPECT_FALSE(page->Form().IsEnabled(kValue));
    EXPECT_FALSE(page->Form().IsChecked(InUse));
    EXPECT_EQ(page->Form().Text(kValue), QString());

    // A strip of exactly 8 records has neither buttons nor a go-to field, and Escape does nothing.
    auto eight = open(8);
    EXPECT_EQ(w(*eight, Next), nullptr);
    EXPECT_EQ(w(*eight, GoTo), nullptr);
    QTest::keyClick(w(*eight, kValue), Qt::Key_Escape);
    EXPECT_TRUE(eight->isVisible());
    QTest::keyClick(w(*page, kValue), Qt::Key_Escape);
    EXPECT_FALSE(page->isVisible());
}

// A table that is not a multiple of eight: its last window starts at a multiple of eight like the
// others, so each record keeps its tab, and the empty tabs of that window lead nowhere.
TEST_F(RecordStrip, PartlyFilledLastWindow)
{
    m_slots[2] = {9, 0, 3, 0}; // its tab is not grey in the first window
    for (const int button : {Next, Last}) {
        auto page = open(10);
        click(*page, button);
        EXPECT_EQ(page->FirstShown(), 8) << button;
        EXPECT_EQ(page->CurrentRecord(), 8) << button;
        EXPECT_EQ(page->Tabs()->currentIndex(), 0) << button;
        EXPECT_EQ(page->Tabs()->tabText(1), u"Rec 10"_qs) << button;
        EXPECT_EQ(page->Tabs()->tabText(2), QString()) << button;
        EXPECT_FALSE(page->Tabs()->IsTabEnabled(2)) << button;
        EXPECT_FALSE(page->Form().IsEnabled(Next)) << button;
    }
    auto page = open(10);
    goTo(*page, u"10"_qs);
    EXPECT_EQ(page->CurrentRecord(), 9);
    EXPECT_EQ(page->Tabs()->currentIndex(), 1);
    const std::array<Slot, 16> before = m_slots;
    page->Tabs()->SetActiveTab(5);
    EXPECT_EQ(page->CurrentRecord(), 9);
    EXPECT_EQ(page->Tabs()->currentIndex(), 1);
    EXPECT_EQ(m_slots, before);
}

// The in-use box: the last record in use stays in use with a message; a record taken into use
// starts from the defaults and is written at once; one taken out of use becomes all 0xFF.
TEST_F(RecordStrip, InUseBox)
{
    auto page = open();
    // An edit reaches the image when the tab changes.
    auto* edit = qobject_cast<QLineEdit*>(w(*page, kValue));
    edit->setFocus();
    edit->setText(u"250"_qs);
    page->Tabs()->SetActiveTab(1);
    EXPECT_EQ(m_slots[0].value, 100); // brought into the spin's range when the edit let go
    EXPECT_EQ(page->Form().Text(kValue), u"8"_qs);

    click(*page, InUse); // record 2 out of use
    EXPECT_EQ(m_slots[1], (Slot{0xFFFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(page->Tabs()->IsTabEnabled(1));

    page->Tabs()->SetActiveTab(0);
    const std::array<Slot, 16> before = m_slots;
    click(*page, InUse); // the last one in use
    EXPECT_TRUE(page->Form().IsChecked(InUse));
    EXPECT_EQ(m_messages, QStringList{u"At least one record must stay in use."_qs});
    EXPECT_EQ(m_slots, before);

    // Record 2 back in use shows the defaults, not its former values, and writes them.
    page->Tabs()->SetActiveTab(1);
    EXPECT_FALSE(page->Form().IsEnabled(kValue));
    click(*page, InUse);
    EXPECT_TRUE(page->Form().IsEnabled(kValue));
    EXPECT_TRUE(page->Tabs()->IsTabEnabled(1));
    EXPECT_EQ(edit->text(), u"50"_qs);
    EXPECT_EQ(m_slots[1], (Slot{50, 1, 2, 0}));

    // A free record keeps its bytes when the page lets go of it.
    m_slots[5] = {1, 2, 3, 7};
    page->Tabs()->SetActiveTab(5);
    page->Tabs()->SetActiveTab(1);
    EXPECT_EQ(m_slots[5], (Slot{1, 2, 3, 7}));

    // The shown record is written back on deactivation, through the page base.
    edit->setText(u"9"_qs);
    page->Activate(true);
    page->Activate(false);
    EXPECT_EQ(m_slots[1].value, 9);
    EXPECT_TRUE(page->ImageDiffers());

    // Another writer changes the shown record while the page is not active: activated, the page
    // shows the change on the same record, and never writes its stale value back.
    m_slots[1].value = 33;
    page->Activate(true);
    EXPECT_EQ(page->CurrentRecord(), 1);
    EXPECT_EQ(edit->text(), u"33"_qs);
    page->Activate(false);
    EXPECT_EQ(m_slots[1].value, 33);
}
