/*
 * Checks the rules that enable, clear or refill controls of the analog channel edit form, working
 * on a CFormModel without widgets. A test puts checks, texts or selections into the model, calls
 * one rule function and reads the model back. The VOX, talkaround and squelch rules have two
 * sources of input: a CHANNEL_INFO when a pointer is passed, the form's own controls when it is
 * null. Their tests run both paths, because the two compare values differently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/analog/analogeditrules.h"

namespace {

using namespace AnalogEditId;

// Text source handed to the squelch list. Only the no-tone text matters to a rule: the cases below
// type "None" into the decode box and expect it to count as no tone.
QString texts(int n)
{
    return n == TEXT_NO_TONE ? QStringLiteral("None") : QStringLiteral("T%1").arg(n);
}

// Zeroes the record first, so a case differs from an empty channel only in these four fields.
// strcpy checks no length: the tones must fit their fields with the terminator.
CHANNEL_INFO channel(double rx, double tx, const char* decode, const char* encode)
{
    CHANNEL_INFO ch{};
    ch.RxFreq = rx;
    ch.TxFreq = tx;
    std::strcpy(ch.RxTone, decode);
    std::strcpy(ch.TxTone, encode);
    return ch;
}

// Data values in list order, so a comparison also checks the order of the entries. The control
// must already exist in the form, as the result of Find is used directly.
std::vector<uint32_t> entryData(const CFormModel& form, int id)
{
    std::vector<uint32_t> data;
    for (const FormEntry& e : form.Find(id)->entries)
        data.push_back(e.data);
    return data;
}

} // namespace

// Each availability rule: disabled means cleared, enabled leaves the box as it was.
TEST(AnalogEditRules, CheckBoxesFollowWhatTheyNeed)
{
    CFormModel form;
    form.SetChecked(AlarmAck, true);
    UpdateAlarmAckAvailability(form);
    EXPECT_FALSE(form.IsEnabled(AlarmAck));
    EXPECT_FALSE(form.IsChecked(AlarmAck));
    form.SetChecked(AlarmIndication, true);
    UpdateAlarmAckAvailability(form);
    EXPECT_TRUE(form.IsEnabled(AlarmAck));

    form.SetEntries(ScanList, {{"none", 0}, {"L1", 1}});
    form.SetCurSel(ScanList, 1);
    form.SetChecked(AutoStartScan, true);
    UpdateAutoScanAvailability(form);
    EXPECT_TRUE(form.IsChecked(AutoStartScan));
    form.SetCurSel(ScanList, 0);
    UpdateAutoScanAvailability(form);
    EXPECT_FALSE(form.IsEnabled(AutoStartScan));
    EXPECT_FALSE(form.IsChecked(AutoStartScan));
    form.SetCurSel(ScanList, 1);
    UpdateAutoScanAvailability(form);
    EXPECT_TRUE(form.IsEnabled(AutoStartScan));
    EXPECT_FALSE(form.IsChecked(AutoStartScan)) << "enabled again, still cleared";

    form.SetEntries(EmergencySystem, {{"none", 0}, {"E1", 1}});
    form.SetChecked(LoneWorker, true);
    UpdateLoneWorkAvailability(form); // nothing selected
    EXPECT_FALSE(form.IsChecked(LoneWorker));
    form.SetCurSel(EmergencySystem, 1);
    UpdateLoneWorkAvailability(form);
    EXPECT_TRUE(form.IsEnabled(LoneWorker));
}

TEST(AnalogEditRules, VoxNeedsTheGeneralSwitchAndATransmittingChannel)
{
    // fromRecord decides whether the record or null is passed. Rows three and four differ only in
    // that: the ticked receive-only box blocks VOX only when the controls are the source. In row
    // five the record's flag is set but never handed over, so VOX stays allowed.
    struct Case {
        bool generalVox, recordOnlyRx, boxOnlyRx, fromRecord, allowed;
    } cases[] = {
        {false, false, false, true, false}, // general switch off: a stored VOX 1 is cleared
        {true, true, false, true, false},
        {true, false, true, true, true}, // from the record the box does not count
        {true, false, true, false, false},
        {true, true, false, false, true},
    };
    for (const Case& c : cases) {
        CFormModel form;
        form.SetChecked(Vox, true);
        form.SetChecked(OnlyRx, c.boxOnlyRx);
        CHANNEL_INFO ch{};
        ch.FlagC4 = c.recordOnlyRx;
        UpdateVoxAvailability(form, c.generalVox, c.fromRecord ? &ch : nullptr);
        EXPECT_EQ(form.IsEnabled(Vox), c.allowed);
        EXPECT_EQ(form.IsChecked(Vox), c.allowed);
    }
}

TEST(AnalogEditRules, TalkaroundOfSimplexChannels)
{
    // From the record: frequencies in whole hertz, tones and signalling systems.
    struct Case {
        // Frequencies are in MHz: 145.0000004 is 0.4 Hz above 145 and rounds to the same hertz,
        // while 145.000001 is a full hertz away.
        CHANNEL_INFO ch;
        bool simplex;
    } cases[] = {
        {channel(145.0, 145.0000004, "67.0", "67.0"), true}, // below 1 Hz
        {channel(145.0, 145.000001, "", ""), false},
        {channel(145.0, 145.0, "67.0", ""), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimplexRecord(c.ch), c.simplex);
    CHANNEL_INFO signalling = channel(145.0, 145.0, "", "");
    // Frequencies and tones are equal here, so this field alone makes the record not simplex.
    signalling.OptA1 = 1;
    EXPECT_FALSE(SimplexRecord(signalling));

    CFormModel form;
    form.SetChecked(Talkaround, true);
    form.SetChecked(InhibitTalkaround, true);
    UpdateTalkaroundAvailability(form, &cases[0].ch);
    EXPECT_FALSE(form.IsEnabled(Talkaround));
    EXPECT_FALSE(form.IsChecked(Talkaround));
    EXPECT_FALSE(form.IsChecked(InhibitTalkaround));

    // From the controls the texts are compared as typed.
    form.SetText(RxFreq, "145.000");
    form.SetText(TxFreq, "145.0");
    // "145.000" and "145.0" are the same number but different texts, so the channel does not count
    // as simplex and the box is enabled again. The tones further down do match, since blanks
    // around them are ignored.
    UpdateTalkaroundAvailability(form, nullptr);
    EXPECT_TRUE(form.IsEnabled(Talkaround));
    form.SetText(TxFreq, "145.000");
    form.SetText(Decode, " 67.0");
    form.SetText(Encode, "67.0 ");
    UpdateTalkaroundAvailability(form, nullptr);
    EXPECT_FALSE(form.IsEnabled(Talkaround));
    // A receive-only channel that is not simplex leaves both boxes as they are.
    form.SetText(TxFreq, "146.000");
    form.SetChecked(OnlyRx, true);
    // The box is still disabled from the call before. Without the receive-only tick the differing
    // frequencies would have enabled it.
    UpdateTalkaroundAvailability(form, nullptr);
    EXPECT_FALSE(form.IsEnabled(Talkaround));
}

TEST(AnalogEditRules, SquelchListFromTheRecord)
{
    // Entry 0 is offered in each case, 1 needs a decode tone, 2 a personality, and 3 and 4 need
    // both.
    struct Case {
        const char* decode;
        uint8_t personality;
        std::vector<uint32_t> offered;
    } cases[] = {
        {"", 0, {0}},
        {"", 255, {0, 2}}, // a stored 255 counts as a personality
        {"67.0", 0, {0, 1}},
        {"D023N", 3, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CFormModel form;
        CHANNEL_INFO ch = channel(145, 145, c.decode, "");
        ch.Personality = c.personality;
        EXPECT_FALSE(FillRxSquelchModeCombo(form, &ch, texts));
        EXPECT_EQ(entryData(form, RxSquelchMode), c.offered) << c.decode;
        // A stored mode 1 without a decode tone falls back to the first entry, and so saves 0.
        form.SelectByData(RxSquelchMode, 1);
        const bool offersOne = std::find(c.offered.begin(), c.offered.end(), 1u) != c.offered.end();
        EXPECT_EQ(form.SelData(RxSquelchMode), offersOne ? 1u : 0u) << c.decode;
    }
}

TEST(AnalogEditRules, SquelchListFromTheControlsKeepsTheModeWhereItCan)
{
    struct Case {
        const char* decodeText;
        uint32_t personality;
        uint32_t before;
        uint32_t after;
        bool followRebuilt;
    } cases[] = {
        {"None", 0, 1, 0, true},  {"", 0, 4, 0, true}, // an empty text is no tone either
        {"None", 1, 2, 2, false}, {"None", 0, 2, 0, false}, {"67.0", 0, 1, 1, false},
        {"67.0", 0, 2, 0, false}, {"67.0", 1, 4, 4, false},
    };
    for (const Case& c : cases) {
        CFormModel form;
        // Starts with all five modes on offer, so that any "before" value can be selected before
        // the list is refilled.
        form.SetEntries(RxSquelchMode, {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}});
        form.SelectByData(RxSquelchMode, c.before);
        form.SetText(Decode, c.decodeText);
        form.SetEntries(Personality, {{"none", 0}, {"P1", 1}});
        form.SelectByData(Personality, c.personality);
        // The result does not simply mean that the mode changed. It is true where the missing tone
        // takes away mode 1 or 4, yet false where mode 2 falls back to 0 for want of a
        // personality.
        EXPECT_EQ(FillRxSquelchModeCombo(form, nullptr, texts), c.followRebuilt) << c.decodeText << c.before;
        EXPECT_EQ(form.SelData(RxSquelchMode), c.after) << c.decodeText << c.before;
    }
}
