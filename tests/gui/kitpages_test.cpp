#include "core/analog/twotonedecodeform.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/subtabctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/analog/2tdecodetemfrm.h"
#include "gui/pages/general/genchanfrm.h"
#include "gui/pages/general/genvibratefrm.h"
#include "gui/pages/pagefactory.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using Dec = CRecordStripPage;
using DecRules = CTwoToneDecodeForm;
using Vib = CGenVibrateFrm;

class KitPages : public PageFrameFixture {
protected:
    void SetUp() override
    {
        PageFrameFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    template <class Page> Page* open(int slot, const char* pageClass)
    {
        m_frame->OpenPage(slot, [&] { return CreatePage(QLatin1String(pageClass), *m_image); });
        QCoreApplication::processEvents();
        QMdiSubWindow* window = m_frame->PageWindow(slot);
        if (window == nullptr)
            return nullptr;
        // As the tree opens a page: an unsized window squeezes the page below its buttons' height.
        window->showMaximized();
        return qobject_cast<Page*>(window->widget());
    }
    void closeAll()
    {
        m_frame->OnWindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static QString text(int number) { return theUf.LoadLangString(number); }
};

// A form with the decode page's lists, as its set-up fills them.
CFormModel decodeForm()
{
    CFormModel f;
    f.SetEntryTexts(TwoToneDecodeIds::IDC_SINGLE, {u"two"_qs, u"one"_qs});
    f.SetEntries(TwoToneDecodeIds::IDC_CHOICE, {{u"a"_qs, 1}, {u"b"_qs, 2}, {u"c"_qs, 3}});
    f.SetEntries(TwoToneDecodeIds::IDC_ALERT, {{u"none"_qs, 0}, {u"user"_qs, 1}});
    return f;
}

} // namespace

// The rules that tie the controls together, on the form model alone.
TEST_F(KitPages, DecodeRulesWithoutWidgets)
{
    CFormModel f = decodeForm();
    DecRules::SetDefaults(f);
    DecRules::SingleToneRule(f);
    for (int id : {TwoToneDecodeIds::IDC_FLAG1, TwoToneDecodeIds::IDC_FLAG2, TwoToneDecodeIds::IDC_FLAG4,
                   TwoToneDecodeIds::IDC_TIME, TwoToneDecodeIds::IDC_TIME_SPIN})
        EXPECT_FALSE(f.IsEnabled(id)) << id;
    EXPECT_TRUE(f.IsEnabled(TwoToneDecodeIds::IDC_TONE_B));
    EXPECT_EQ(f.SelData(TwoToneDecodeIds::IDC_CHOICE), 2u);

    struct {
        int alert, choice;
        bool flag4;
    } alertCases[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}, {1, 2, true}};
    for (const auto& c : alertCases) {
        f.SetChecked(TwoToneDecodeIds::IDC_FLAG4, true);
        f.SetCurSel(TwoToneDecodeIds::IDC_ALERT, c.alert);
        f.SetCurSel(TwoToneDecodeIds::IDC_CHOICE, c.choice);
        DecRules::AlertRule(f);
        EXPECT_EQ(f.IsEnabled(TwoToneDecodeIds::IDC_FLAG4), c.flag4) << c.alert << c.choice;
        EXPECT_EQ(f.IsChecked(TwoToneDecodeIds::IDC_FLAG4), c.flag4) << c.alert << c.choice;
    }

    f.SetChecked(TwoToneDecodeIds::IDC_FLAG5, true);
    DecRules::TimeRule(f);
    f.SetChecked(TwoToneDecodeIds::IDC_FLAG1, true);
    f.SetChecked(TwoToneDecodeIds::IDC_FLAG2, true);
    EXPECT_TRUE(f.IsEnabled(TwoToneDecodeIds::IDC_TIME));
    f.SetChecked(TwoToneDecodeIds::IDC_FLAG5, false);
    DecRules::TimeRule(f); // flag 1 goes, flag 2 stays
    EXPECT_FALSE(f.IsChecked(TwoToneDecodeIds::IDC_FLAG1));
    EXPECT_TRUE(f.IsChecked(TwoToneDecodeIds::IDC_FLAG2));
    EXPECT_FALSE(f.IsEnabled(TwoToneDecodeIds::IDC_FLAG2));

    f.SetCurSel(TwoToneDecodeIds::IDC_SINGLE, 1);
    DecRules::SingleToneRule(f);
    EXPECT_FALSE(f.IsEnabled(TwoToneDecodeIds::IDC_TONE_B));

    CFormModel v;
    for (int id : {Vib::IDC_VIBRATE, Vib::IDC_CALL_ALERT, Vib::IDC_EMERGENCY_RECEIVE})
        v.SetChecked(id, true);
    Vib::VibrateRule(v);
    EXPECT_TRUE(v.IsChecked(Vib::IDC_CALL_ALERT));
    v.SetChecked(Vib::IDC_VIBRATE, false);
    Vib::VibrateRule(v);
    EXPECT_FALSE(v.IsChecked(Vib::IDC_CALL_ALERT));
    EXPECT_FALSE(v.IsChecked(Vib::IDC_EMERGENCY_RECEIVE));
    EXPECT_FALSE(v.IsEnabled(Vib::IDC_CALLED_IN));
}

// The decode entry's coded fields: the time in steps of 50 with its off text, the single-tone flag
// shown from any set value; what is loaded and not changed is stored as it was.
TEST_F(KitPages, DecodeFieldsRoundTrip)
{
    const auto& table = DecRules::Bindings();
    struct {
        const char* typed;
        uint8_t stored;
    } times[] = {{"100", 2}, {"12750", 255}, {"50", 1}};
    for (const auto& c : times) {
        CFormModel f = decodeForm();
        TWO_TONE_DECODE_INFO r = m_image->m_twoToneDecodes[0];
        LoadFields<TWO_TONE_DECODE_INFO>(f, r, table);
        EXPECT_EQ(f.Text(TwoToneDecodeIds::IDC_TIME), text(90029));
        f.SetText(TwoToneDecodeIds::IDC_TIME, QLatin1String(c.typed));
        SaveFields<TWO_TONE_DECODE_INFO>(f, r, table);
        EXPECT_EQ(r.value, c.stored) << c.typed;
        f.SetText(TwoToneDecodeIds::IDC_TIME, text(90029));
        SaveFields<TWO_TONE_DECODE_INFO>(f, r, table);
        EXPECT_EQ(r.value, 0) << c.typed;
    }
    CFormModel f = decodeForm();
    TWO_TONE_DECODE_INFO r = m_image->m_twoToneDecodes[0];
    r.flags[0] = 5;
    r.mode = 9; // not offered: shown as none, kept
    const TWO_TONE_DECODE_INFO stored = r;
    LoadFields<TWO_TONE_DECODE_INFO>(f, r, table);
    EXPECT_EQ(f.CurSel(TwoToneDecodeIds::IDC_SINGLE), 1);
    EXPECT_EQ(f.CurSel(TwoToneDecodeIds::IDC_CHOICE), -1);
    EXPECT_EQ(f.Text(TwoToneDecodeIds::IDC_TONE_A), u"500.0"_qs);
    SaveFields<TWO_TONE_DECODE_INFO>(f, r, table);
    EXPECT_EQ(r, stored);
    f.SetCurSel(TwoToneDecodeIds::IDC_SINGLE, 0);
    SaveFields<TWO_TONE_DECODE_INFO>(f, r, table);
    EXPECT_EQ(r.flags[0], 0);
}

// Edits on the decode page reach the image on deactivation and on a change of entry, and the close
// reports them.
TEST_F(KitPages, DecodePageEditsReachTheImage)
{
    TWO_TONE_DECODE_INFO expected[MAX_TWO_TONE_DECODES];
    std::copy(std::begin(m_image->m_twoToneDecodes), std::end(m_image->m_twoToneDecodes), expected);
    Dec* dec = open<Dec>(1, "C2TDecodeTemFrm");
    ASSERT_NE(dec, nullptr);
    type(dec, TwoToneDecodeIds::IDC_TONE_A, u"5000"_qs); // above the range
    click(dec, TwoToneDecodeIds::IDC_FLAG5);             // switches the time on
    type(dec, TwoToneDecodeIds::IDC_TIME, u"75"_qs);
    click(dec, TwoToneDecodeIds::IDC_FLAG2);
    EXPECT_EQ(dec->Form().Text(TwoToneDecodeIds::IDC_TIME), u"100"_qs);
    EXPECT_EQ(dec->Form().Text(TwoToneDecodeIds::IDC_TONE_A), u"3106.0"_qs);

    // Entry 12 taken into use: the defaults are written at once, with its number.
    type(dec, TwoToneDecodeIds::kStrip.jump, u"12"_qs);
    QTest::keyClick(dec->ControlWidget(TwoToneDecodeIds::kStrip.jump), Qt::Key_Return);
    EXPECT_EQ(dec->CurrentRecord(), 11);
    EXPECT_EQ(dec->Tabs()->currentIndex(), 3);
    expected[0].toneA = 31060;
    expected[0].value = 2;
    expected[0].flags[2] = 1;
    expected[0].flags[5] = 1;
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), m_image->m_twoToneDecodes));
    click(dec, TwoToneDecodeIds::kStrip.inUse);
    expected[11] = {5000, 10000, 2, {0, 0, 0, 0, 0, 0}, 0, 0, 12, 0};
    EXPECT_EQ(m_image->m_twoToneDecodes[11], expected[11]);
    EXPECT_FALSE(dec->Form().IsEnabled(TwoToneDecodeIds::IDC_TIME));

    // A choice reaches the image at once; the tone type waits for the write-back.
    auto* choice = qobject_cast<QComboBox*>(dec->ControlWidget(TwoToneDecodeIds::IDC_CHOICE));
    choice->setCurrentIndex(2);
    EXPECT_EQ(m_image->m_twoToneDecodes[11].mode, 3);
    expected[11].mode = 3;
    dec->Form().SetCurSel(TwoToneDecodeIds::IDC_SINGLE, 1);
    EXPECT_EQ(m_image->m_twoToneDecodes[11].flags[0], 0);
    expected[11].flags[0] = 1;

    open<Vib>(2, "CGenVibrateFrm"); // the decode page lets go
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), m_image->m_twoToneDecodes));
    EXPECT_EQ(g_bModified, 0);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
    // What the range moved was said as each field was left.
    EXPECT_EQ(m_messages,
              (QStringList{u"5000 is outside 288.5 to 3106.0, so 3106.0 was taken."_qs,
                           u"\"75\" is none of the values the field offers, so \"100\" was taken."_qs}));
}

// The vibration page: the switch brings the occasions; the last edit counts when the page is
// closed by its own button.
TEST_F(KitPages, VibratePageEditsReachTheImage)
{
    Vib* vib = open<Vib>(2, "CGenVibrateFrm");
    ASSERT_NE(vib, nullptr);
    EXPECT_FALSE(vib->ControlWidget(Vib::IDC_CALL_ALERT)->isEnabled());
    click(vib, Vib::IDC_VIBRATE);
    EXPECT_TRUE(vib->ControlWidget(Vib::IDC_CALL_ALERT)->isEnabled());
    click(vib, Vib::IDC_MSG_RECEIVE);
    click(vib, 1894);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame->PageWindow(2), nullptr);
    EXPECT_EQ(m_image->m_generalSettings.Vibrate, (GEN_VIBRATE_INFO{1, 0, 0, 1, 0}));
    EXPECT_EQ(g_bModified, 1);

    // Switched off with occasions stored: shown clear, stored as they are unless the user acts.
    g_bModified = 0;
    m_image->m_generalSettings.Vibrate = {0, 1, 1, 0, 0};
    vib = open<Vib>(2, "CGenVibrateFrm");
    EXPECT_FALSE(vib->Form().IsChecked(Vib::IDC_CALL_ALERT));
    closeAll();
    EXPECT_EQ(m_image->m_generalSettings.Vibrate, (GEN_VIBRATE_INFO{0, 1, 1, 0, 0}));
    EXPECT_EQ(g_bModified, 0);
    // Switched on and off again by the user: the occasions are cleared with it.
    vib = open<Vib>(2, "CGenVibrateFrm");
    click(vib, Vib::IDC_VIBRATE);
    click(vib, Vib::IDC_VIBRATE);
    closeAll();
    EXPECT_EQ(m_image->m_generalSettings.Vibrate, (GEN_VIBRATE_INFO{}));
    EXPECT_EQ(g_bModified, 1);
}

namespace {

// Two small pages bound to one switch the image keeps twice (the GPS switch of the general
// settings and of the PDT positioning record): each writes both, as the image mirrors them.
struct GpsSwitch {
    static int64_t get(const CMachineData& d) { return d.m_generalSettings.Gps.GpsOn; }
    static void set(CMachineData& d, int64_t v)
    {
        d.m_generalSettings.Gps.GpsOn = uint8_t(v);
        d.m_pdtPositioning.Switch = uint8_t(v);
    }
};
constexpr int kGpsSwitch = 1101;

template <class Rec> class GpsPage : public CRecordFormPage<Rec> {
public:
    GpsPage(const PageContext& context, Rec& (*record)(CMachineData&)) : CRecordFormPage<Rec>(context, record)
    {
    }

protected:
    std::vector<PageControl<Rec>> Table() const override
    {
        auto image = &this->Image();
        FieldBinding<Rec> b;
        b.get = [image](const Rec&) { return GpsSwitch::get(*image); };
        b.set = [image](Rec&, int64_t v) { GpsSwitch::set(*image, v); };
        return {Check<Rec>(kGpsSwitch, 1105, b), CloseButton<Rec>(1894)};
    }
    void DeclareParts(CPageSnapshot& parts) override
    {
        parts.Add(this->Image().m_generalSettings.Gps);
        parts.Add(this->Image().m_pdtPositioning);
    }
};

const PageRegistration kGeneralGps{"TestGeneralGpsPage", 806, 0, {}, nullptr};
const PageRegistration kPdtGps{"TestPdtGpsPage", 806, 0, {}, nullptr};

} // namespace

// An edit on one page is not overwritten by the other page left open with the old value; the
// other shows the new value when it is activated, and writes nothing it was not told.
TEST_F(KitPages, TwoPagesBoundToOneField)
{
    m_image->m_generalSettings.Gps.GpsOn = 0;
    m_image->m_pdtPositioning.Switch = 0;
    const auto made = [this](const PageRegistration& row, auto record) {
        const PageContext context(*m_image, row);
        return new GpsPage<std::remove_reference_t<decltype(record(*m_image))>>(context, record);
    };
    auto* general = made(kGeneralGps, [](CMachineData& d) -> GPS_INFO& { return d.m_generalSettings.Gps; });
    m_frame->OpenPage(1, [&] { return general; });
    auto* pdt = made(kPdtGps, [](CMachineData& d) -> PDT_POSITIONING_INFO& { return d.m_pdtPositioning; });
    m_frame->OpenPage(2, [&] { return pdt; });
    QCoreApplication::processEvents();

    // The PDT page is active: switched on there, then the general page activated.
    click(pdt, kGpsSwitch);
    m_frame->PageArea()->setActiveSubWindow(m_frame->PageWindow(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_image->m_generalSettings.Gps.GpsOn, 1);
    EXPECT_EQ(m_image->m_pdtPositioning.Switch, 1);
    EXPECT_TRUE(general->Form().IsChecked(kGpsSwitch)) << "the page reloads what another page changed";

    // Switched off on the general page; the PDT page, stale until activated, never writes it back.
    click(general, kGpsSwitch);
    m_frame->PageArea()->setActiveSubWindow(m_frame->PageWindow(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_image->m_pdtPositioning.Switch, 0);
    EXPECT_FALSE(pdt->Form().IsChecked(kGpsSwitch));
    closeAll();
    EXPECT_EQ(m_image->m_generalSettings.Gps.GpsOn, 0);
    EXPECT_EQ(m_image->m_pdtPositioning.Switch, 0);
}

// A preset pair just set on the channel options page survives opening Zones, which shows the
// zones the pair names; the page shows it again when it comes back.
TEST_F(KitPages, OpeningZonesKeepsAJustSetPresetPair)
{
    auto* chan = qobject_cast<CGenChanFrm*>(m_frame->OnPageCommand(32967)->widget());
    ASSERT_NE(chan, nullptr);
    QCoreApplication::processEvents();
    auto* zone = qobject_cast<QComboBox*>(chan->ControlWidget(GenChanIds::Zone[2]));
    ASSERT_NE(zone, nullptr);
    ASSERT_GT(zone->count(), 1) << "the defaults hold a zone";
    zone->setCurrentIndex(1); // the third pair takes the zone's first channel at once
    const uint32_t zoneNumber = chan->Form().SelData(GenChanIds::Zone[2]);
    const uint32_t channel = chan->Form().SelData(GenChanIds::Channel[2]);
    ASSERT_NE(channel, 0xFFFFu);

    ASSERT_NE(m_frame->OnPageCommand(32859), nullptr); // Zones
    QCoreApplication::processEvents();
    const GEN_CHAN_SELECTION& pair = m_image->m_generalSettings.Chan.Selections[2];
    EXPECT_EQ(pair.Zone, zoneNumber);
    EXPECT_EQ(pair.Channel, channel);
    m_frame->OnPageCommand(32967);
    QCoreApplication::processEvents();
    EXPECT_EQ(chan->Form().SelData(GenChanIds::Channel[2]), channel);
    closeAll();
    EXPECT_EQ(pair.Channel, channel);
}
