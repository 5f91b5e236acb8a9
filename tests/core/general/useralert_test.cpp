// The user-defined alert templates: the image codec, the clean-up of typed steps, the in-use
// switch with the references it clears, and the preview on a recording output.

#include <gtest/gtest.h>

#include "core/app/ufapp.h"
#include "core/general/alertpreview.h"
#include "core/general/useralert.h"
#include "core/model/machinedata.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

using namespace UserAlertIds;

std::unique_ptr<CMachineData> defaultImage()
{
    auto m = std::make_unique<CMachineData>();
    m->InitAllDefaults(ModelState::Chosen(QStringLiteral("VR615"), 0x04, 1, 400, 470));
    return m;
}

TEST(UserAlert, DefaultImageHoldsThreeBeepsInTemplateOne)
{
    const auto m = defaultImage();
    const AlertTemplate one = UserAlert::Load(m->m_alert, 0);
    EXPECT_EQ(one, UserAlert::Defaults());
    // Steps 0, 2 and 4 sound, while steps 1 and 3 are silences: a frequency of 0 with a duration.
    // Step 5 has no duration and so ends the sequence.
    EXPECT_EQ(one.steps[0], (AlertStep{2100, 100}));
    EXPECT_EQ(one.steps[1], (AlertStep{0, 100}));
    EXPECT_EQ(one.steps[5], (AlertStep{0, 0}));
    for (int t = 1; t < ALERT_TEMPLATES; ++t)
        EXPECT_FALSE(UserAlert::Load(m->m_alert, t).inUse) << t;
}

TEST(UserAlert, StoreKeepsTensAndMarksAnUnusedTemplateWithOneAndFF)
{
    ALERT_INFO a{};
    AlertTemplate tpl = UserAlert::Defaults();
    // A repeat of 0 is a real value and is stored as 0; an unused template holds 0xFF there
    // instead.
    tpl.repeat = 0;
    // Frequencies and durations are stored in tens to fit a byte: 2500 becomes 250, which stays
    // apart from the 0xFF of an unused template.
    tpl.steps[13] = {2500, 2500};
    UserAlert::Store(a, 4, tpl);
    EXPECT_EQ(a.TemplateFree[4], 0);
    EXPECT_EQ(a.TemplateA[4], 0);
    EXPECT_EQ(a.TemplateFreq[4][0], 210);
    EXPECT_EQ(a.TemplateDuration[4][13], 250);
    EXPECT_EQ(UserAlert::Load(a, 4), tpl);
    UserAlert::Store(a, 4, AlertTemplate{});
    EXPECT_EQ(a.TemplateFree[4], 1);
    EXPECT_EQ(a.TemplateA[4], 0xFF);
    EXPECT_EQ(a.TemplateB[4], 0xFF);
    for (int s = 0; s < ALERT_TEMPLATE_TONES; ++s) {
        EXPECT_EQ(a.TemplateFreq[4][s], 0xFF);
        EXPECT_EQ(a.TemplateDuration[4][s], 0xFF);
    }
}

TEST(UserAlert, TypedStepsAreNormalised)
{
    // 350 is too low and becomes 0, a silence, while 400 stands. Higher values are cut down to
    // tens, 1234 to 1230, and capped at 2500.
    const std::pair<const char16_t*, int> freqs[] = {{u"350", 0},     {u"400", 400}, {u"1234", 1230},
                                                     {u"2555", 2500}, {u"", 0},      {u"9999", 2500}};
    for (const auto& [typed, hz] : freqs)
        EXPECT_EQ(UserAlert::NormaliseFrequency(QString::fromUtf16(typed)), hz);
    const std::pair<const char16_t*, int> durations[] = {{u"5", 0}, {u"105", 100}, {u"2555", 2500}, {u"", 0}};
    for (const auto& [typed, ms] : durations)
        EXPECT_EQ(UserAlert::NormaliseDuration(QString::fromUtf16(typed)), ms);

    AlertTemplate tpl = UserAlert::Defaults();
    // Column 2 is the duration and column 1 the frequency. The steps after the ending one are
    // cleared too, so no tone stays behind the end.
    UserAlert::SetCell(tpl, 1, 2, u"5"_qs); // a zero duration ends the sequence there
    EXPECT_EQ(tpl.steps[0], (AlertStep{2100, 100}));
    for (int s = 1; s < ALERT_TEMPLATE_TONES; ++s)
        EXPECT_EQ(tpl.steps[s], (AlertStep{})) << s;
}

TEST(UserAlert, AClickPastTheEndOpensTheFirstEndingStep)
{
    AlertTemplate tpl = UserAlert::Defaults();
    tpl.steps[3] = {};
    tpl.steps[4] = {};
    // Step 3 is the first without a duration, so a click on step 8 lands there, and in column 2,
    // because a step has to get its duration first. A click on a step before the end stays where
    // it is.
    EXPECT_EQ(UserAlert::CellToEdit(tpl, 8, 1), std::make_pair(3, 2));
    EXPECT_EQ(UserAlert::CellToEdit(tpl, 3, 1), std::make_pair(3, 2));
    EXPECT_EQ(UserAlert::CellToEdit(tpl, 2, 1), std::make_pair(2, 1));
}

class UserAlertFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = defaultImage();
        // References to templates 3 and 4 from every place that can hold one.
        GEN_TIME_INFO& time = m->m_generalSettings.Time;
        // Timers refer to a user template as 8 plus its index, so 10 is template 3. The decodes
        // below use the index plus 1, so there template 3 is the value 3. A timer value of 1 is a
        // fixed tone and must survive.
        time.Entries[0].AlertTemplate = 10;
        time.Entries[1].AlertTemplate = 11;
        time.Entries[2].AlertTemplate = 1;
        for (int i = 0; i < 3; ++i) {
            m->m_twoToneDecodes[i].inUse = 0;
            m->m_twoToneDecodes[i].alertTemplate = uint8_t(2 + i);
            m->m_dtmfDecodes[i].inUse = 0;
            m->m_dtmfDecodes[i].value2 = uint8_t(2 + i);
        }
        rules = std::make_unique<CUserAlertForm>(form, *m, [this](int text) { messages.push_back(text); });
    }
    void switchTo(bool on)
    {
        form.SetChecked(InUse, on);
        rules->OnInUseClick();
    }

    std::unique_ptr<CMachineData> m;
    CFormModel form;
    std::unique_ptr<CUserAlertForm> rules;
    std::vector<int> messages;
};

TEST_F(UserAlertFormTest, TheLastTemplateInUseStaysOn)
{
    rules->ShowTemplate(0);
    const ALERT_INFO before = m->m_alert;
    // Template 1 is the only one in use in a default image, so switching it off is refused: a
    // message comes, the check returns and nothing is left to save.
    switchTo(false);
    EXPECT_EQ(messages, std::vector<int>{LastInUseText});
    EXPECT_TRUE(form.IsChecked(InUse));
    EXPECT_FALSE(rules->SaveTemplate());
    EXPECT_EQ(m->m_alert, before);
}

TEST_F(UserAlertFormTest, SwitchingATemplateClearsExactlyItsReferences)
{
    for (bool on : {true, false}) {
        // Each pass gets a new image and new rules, so the references cleared in the first are
        // back for the second.
        SetUp();
        rules->ShowTemplate(2);
        if (!on) {
            // Template 3 in use first, as a file could hold it.
            UserAlert::Store(m->m_alert, 2, UserAlert::Defaults());
            // The store above went past the form, so the template is shown again to make the form
            // start from in use.
            rules->ShowTemplate(2);
        }
        switchTo(on);
        SCOPED_TRACE(on ? "on" : "off");
        EXPECT_EQ(UserAlert::Load(m->m_alert, 2), on ? UserAlert::Defaults() : AlertTemplate{});
        EXPECT_EQ(m->m_alert.TemplateFree[2], on ? 0 : 1);
        const GEN_TIME_INFO& time = m->m_generalSettings.Time;
        // References are cleared when switching on as well as off. Only the timer value 10 and the
        // decode value 3, at i = 1, become 0; the neighbours keep theirs.
        EXPECT_EQ(time.Entries[0].AlertTemplate, 0);
        EXPECT_EQ(time.Entries[1].AlertTemplate, 11);
        EXPECT_EQ(time.Entries[2].AlertTemplate, 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m->m_twoToneDecodes[i].alertTemplate, i == 1 ? 0 : 2 + i) << i;
            EXPECT_EQ(m->m_dtmfDecodes[i].value2, i == 1 ? 0 : 2 + i) << i;
        }
        // The switch writes the image at once, so no edit is left waiting for a save.
        EXPECT_FALSE(form.AnyEdited());
    }
}

TEST_F(UserAlertFormTest, OnlyAChangedTemplateIsWrittenAndAsShown)
{
    rules->ShowTemplate(0);
    EXPECT_FALSE(rules->SaveTemplate());
    rules->CommitCell(1, 2, u"100"_qs); // the value it has
    EXPECT_FALSE(rules->Edited());
    // Step 5 is the ending step, so it gets its duration before its frequency. The 300 ms are
    // stored as 30, and 1234 Hz is cut to 1230 and stored as 123.
    rules->CommitCell(5, 2, u"300"_qs);
    rules->CommitCell(5, 1, u"1234"_qs);
    // The continuous text stands for a repeat of 0.
    form.SetText(Repeat, theUf.LoadLangString(ContinuousText));
    EXPECT_TRUE(rules->SaveTemplate());
    EXPECT_EQ(m->m_alert.TemplateA[0], 0);
    EXPECT_EQ(m->m_alert.TemplateFreq[0][5], 123);
    EXPECT_EQ(m->m_alert.TemplateDuration[0][5], 30);
}

// Records what the preview plays, with the time since the start.
class RecordingOutput : public AlertToneOutput {
public:
    RecordingOutput() { clock.start(); }
    void Tone(int hz, int ms) override { events.push_back({hz, ms, clock.elapsed()}); }
    void Silence() override { ++silences; }
    struct Event {
        int hz, ms;
        qint64 at;
    };
    std::vector<Event> events;
    int silences = 0;
    QElapsedTimer clock;
};

// Runs the event loop until the preview finishes or ms pass; true when it finished.
bool runUntilFinished(CAlertPreview& preview, int ms)
{
    QEventLoop loop;
    QObject::connect(&preview, &CAlertPreview::Finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // The loop is entered only while the preview runs: had Finished come before, only the timeout
    // would end the wait.
    if (preview.IsRunning())
        loop.exec();
    return !preview.IsRunning();
}

TEST(AlertPreview, PlaysTheDefaultTemplateOnceWithItsSilences)
{
    RecordingOutput out;
    CAlertPreview preview(out, [] { return UserAlert::Defaults(); });
    preview.Start();
    ASSERT_TRUE(runUntilFinished(preview, 3000));
    ASSERT_EQ(out.events.size(), 3u);
    for (const auto& e : out.events) {
        EXPECT_EQ(e.hz, 2100);
        EXPECT_EQ(e.ms, 100);
    }
    // Each beep follows 100 ms of tone and 100 ms of silence.
    EXPECT_GE(out.events[1].at - out.events[0].at, 190);
    // Asking for 190 ms instead of 200 leaves room for timer tolerance, and without an upper limit
    // a slow machine does not fail the test.
    EXPECT_GE(out.events[2].at - out.events[1].at, 190);
    EXPECT_GE(out.silences, 3); // two silent steps and the end
}

TEST(AlertPreview, ContinuousPlaysPassAfterPassWithThePauseUntilStopped)
{
    RecordingOutput out;
    AlertTemplate tpl = UserAlert::Defaults();
    tpl.repeat = 0;
    tpl.interval = 1;
    // Clearing the later steps leaves one beep. A pass is 100 ms of tone and 1 s of pause, so
    // beeps are due at about 0, 1100 and 2200 ms within the 2300 ms wait.
    tpl.steps[1] = {};
    tpl.steps[2] = {};
    tpl.steps[3] = {};
    tpl.steps[4] = {};
    CAlertPreview preview(out, [&tpl] { return tpl; });
    preview.Start();
    EXPECT_FALSE(runUntilFinished(preview, 2300));
    ASSERT_GE(out.events.size(), 2u);
    EXPECT_GE(out.events[1].at - out.events[0].at, 1090); // 100 ms tone, 1 s pause
    preview.Stop();
    EXPECT_FALSE(preview.IsRunning());
    const size_t played = out.events.size();
    runUntilFinished(preview, 300);
    EXPECT_EQ(out.events.size(), played);
}

TEST(AlertPreview, ReadsTheShownStepAtEachTickAndEndsWhenNothingSounds)
{
    RecordingOutput out;
    AlertTemplate tpl = UserAlert::Defaults();
    tpl.repeat = 0;
    tpl.interval = 0;
    // The preview reads the template through a function that holds tpl by reference, so the
    // changes below reach it while it plays. tpl is declared first and so outlives the preview.
    CAlertPreview preview(out, [&tpl] { return tpl; });
    preview.Start();
    tpl.steps[2].freqHz = 1000; // changed while the first step plays
    tpl.steps[0] = {};          // next pass: nothing to play
    // A repeat of 0 would go on without end, yet the preview finishes by itself: the first pass
    // plays 2100, 1000 and 2100 Hz, and the second finds its first step empty.
    ASSERT_TRUE(runUntilFinished(preview, 3000));
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[1].hz, 1000);
}

} // namespace
