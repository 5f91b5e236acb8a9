// The 5-tone pages' rules on their form models and the reference upkeep between the 5-tone
// tables, without widgets.

#include <gtest/gtest.h>

#include "core/analog/fivetoneforms.h"
#include "core/analog/tonesequence.h"
#include "core/app/ufapp.h"
#include "core/model/modeltestutil.h"
#include "stripformtest.h"

#include <cstring>

namespace {

using namespace FiveToneIds;

// Reads up to the terminating zero, so the field has to hold one.
QString text(const char* field)
{
    return QString::fromLatin1(field);
}

// The field size comes from the array type. Zeroing everything and copying at most N - 1
// characters keeps the last byte zero; longer digits are cut without notice.
template <size_t N> void setDigits(char (&field)[N], const char* digits)
{
    std::memset(field, 0, N);
    std::strncpy(field, digits, N - 1);
}

// A 5-tone portable with records of every kind in use, each naming what the upkeep walks.
class FiveTone : public ::testing::Test {
protected:
    // Each test gets its own image of the default data, so records changed in one test cannot
    // affect another.
    void SetUp() override { image = DefaultImage(QStringLiteral("VR615"), 0x02); }

    CMachineTables& t() { return *image; }
    // Takes a zero-based index, as systemIndex stores it. The helpers for sequences, telegrams,
    // contacts, definitions and acknowledgements take numbers from 1, as references store them,
    // and subtract 1 to reach the record.
    void useSystem(int index) { t().m_fiveToneSystems[index] = CFiveToneSystemForm::Defaults(index); }
    // Starts from a copy of the first sequence, which must therefore still be in use, and then
    // sets the system and the kind: 0 is a tone sequence, 1 a DTMF one.
    void useSequence(int number, int system, uint8_t kind = 0)
    {
        FIVE_TONE_SEQUENCE_INFO& s = t().m_fiveToneSequences[number - 1];
        s = t().m_fiveToneSequences[0];
        s.systemIndex = uint8_t(system);
        s.dialForm = kind;
    }
    // The three values are the numbers of the sequences the telegram sends. The first is required;
    // 0 in the others means none.
    void useTelegram(int number, uint8_t a, uint8_t b = 0, uint8_t c = 0)
    {
        t().m_fiveToneTelegrams[number - 1] = FIVE_TONE_TELEGRAM_INFO{a, b, c, 10, 0, 0, 0, 1, 0};
    }
    void useContact(int number, uint8_t telegram)
    {
        FIVE_TONE_CONTACT_INFO& c = t().m_fiveToneContacts[number - 1];
        c = t().m_fiveToneContacts[0];
        c.telegramNumber = telegram;
        c.contactNumber = uint16_t(number);
    }
    void useDecodeDef(int number) { t().m_fiveToneDecodeDefs[number - 1] = t().m_fiveToneDecodeDefs[0]; }
    void useAutoAck(int number, uint8_t telegram)
    {
        t().m_fiveToneAutoAcks[number - 1] = FIVE_TONE_AUTO_ACK_INFO{telegram, 0, 0, 0, 1, 1, 0};
    }
    // The key table holds one array per field, so a key is the same index in four arrays. Type and
    // text get values other than the free ones, which lets a test see that freeing a key resets
    // all four.
    void setKey(int key, uint8_t mode, uint16_t list)
    {
        t().m_callKeys.CallMode[key] = mode;
        t().m_callKeys.CallType[key] = 1;
        t().m_callKeys.TextMsg[key] = 0;
        t().m_callKeys.CallList[key] = list;
    }
    // Frees the record directly, past the page and its upkeep, so references to it stay behind for
    // the test to deal with.
    void freeTelegram(int number) { fillFree(t().m_fiveToneTelegrams[number - 1]); }

    std::unique_ptr<CMachineData> image;
};

// ---- digit strings ----

TEST(ToneSequenceRules, DigitCountsAndFieldFit)
{
    // A group in parentheses is one digit: 2, (A1), 3 and 4 make four.
    EXPECT_EQ(ToneSequence::DigitCount(u"2(A1)34"_qs), 4);
    EXPECT_EQ(ToneSequence::DigitCount(u"(a1)(a2)"_qs), 2);
    EXPECT_EQ(ToneSequence::DigitCount(QString()), 0);
    // The byte count includes the terminating zero, so 65 bytes hold 64 characters, or 16 groups
    // of four. With a leading "1", 15 groups end at 61 characters; a sixteenth would need 65 and
    // is dropped whole.
    struct Case {
        QString text;
        int bytes;
        const char* kept;
    } cases[] = {
        {u"12345"_qs, 65, "12345"},
        {u"(A1)"_qs.repeated(16), 65, "(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)"},
        // A pasted text past the field: cut at a whole symbol, never into a group.
        {u"(A1)"_qs.repeated(20), 65, "(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)(A1)"},
        {u"1"_qs + u"(S2)"_qs.repeated(20), 65,
         "1(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)(S2)"},
        {QString(80, u'7'), 65, "7777777777777777777777777777777777777777777777777777777777777777"},
    };
    for (const Case& c : cases) {
        const QByteArray fit = ToneSequence::FitToField(c.text, c.bytes);
        EXPECT_EQ(fit, QByteArray(c.kept)) << c.text.toStdString();
        EXPECT_LT(fit.size(), c.bytes);
    }
}

// ---- reference upkeep ----

TEST_F(FiveTone, SystemOutOfUseMovesItsSequencesAndDefinitions)
{
    useSystem(1);
    useDecodeDef(5);
    // Index 4 is definition 5, taken into use on the line before. It names system 1 so that it has
    // to move together with the sequences.
    t().m_fiveToneDecodeDefs[4].systemIndex = 1;
    useSequence(7, 1);
    useSequence(40, 1);
    useSequence(41, 1, 1); // a DTMF sequence keeps its field
    Opened<CFiveToneSystemForm> page(*image, 1);
    page.SetInUse(false);
    EXPECT_EQ(t().m_fiveToneDecodeDefs[4].systemIndex, 0);
    EXPECT_EQ(t().m_fiveToneSequences[6].systemIndex, 0);
    EXPECT_EQ(t().m_fiveToneSequences[39].systemIndex, 0);
    EXPECT_EQ(t().m_fiveToneSequences[40].systemIndex, 1);
    // The whole record must equal a free one, not just its in-use mark, so no old settings remain
    // in it.
    FIVE_TONE_SYSTEM_INFO freeRecord;
    fillFree(freeRecord);
    EXPECT_EQ(t().m_fiveToneSystems[1], freeRecord);
    // Changes add up in the page until they are taken, and taking them empties the set. A caller
    // has to keep the result if it wants to refresh more than one view from it.
    const FiveToneRefs::Changes changes = page.rules.TakeChanges();
    EXPECT_TRUE(changes.sequences && changes.decodeDefs);
    EXPECT_FALSE(page.rules.TakeChanges().Any()); // taken once
}

TEST_F(FiveTone, SystemIntoUseMovesStaleReferencesToALowerSystem)
{
    // This sequence names system 2 while that system is still free. Without the move, taking the
    // system into use would silently attach the old sequence to it.
    useSequence(3, 2);
    useDecodeDef(2);
    t().m_fiveToneDecodeDefs[1].systemIndex = 2;
    Opened<CFiveToneSystemForm> page(*image, 2);
    page.SetInUse(true);
    EXPECT_EQ(t().m_fiveToneSystems[2], CFiveToneSystemForm::Defaults(2));
    EXPECT_EQ(t().m_fiveToneSequences[2].systemIndex, 0);
    EXPECT_EQ(t().m_fiveToneDecodeDefs[1].systemIndex, 0);

    // The lowest system in use keeps what names it.
    fillFree(t().m_fiveToneSystems[0]);
    useSequence(4, 0);
    t().m_fiveToneSequences[0].systemIndex = 0;
    EXPECT_FALSE(FiveToneRefs::SystemUseChanged(t(), 2).Any());
}

TEST_F(FiveTone, SequenceOutOfUseRepointsTheFirstAndDropsTheOthers)
{
    useSequence(3, 0);
    useSequence(5, 0);
    // Sequence 3 stands in the required first place and again in the third. The first becomes 1,
    // the sequence still in use, and the third becomes 0, giving 1, 5, 0. In telegram 2 only an
    // optional place names it, so that place is simply cleared.
    useTelegram(1, 3, 5, 3);
    useTelegram(2, 5, 3, 0);
    Opened<CFiveToneSequenceForm> page(*image, 2);
    page.SetInUse(false);
    const FIVE_TONE_TELEGRAM_INFO& t1 = t().m_fiveToneTelegrams[0];
    const FIVE_TONE_TELEGRAM_INFO& t2 = t().m_fiveToneTelegrams[1];
    EXPECT_EQ((std::array{t1.value1, t1.value2, t1.value3}), (std::array<uint8_t, 3>{1, 5, 0}));
    EXPECT_EQ((std::array{t2.value1, t2.value2, t2.value3}), (std::array<uint8_t, 3>{5, 0, 0}));
    EXPECT_TRUE(page.rules.TakeChanges().telegrams);
}

TEST_F(FiveTone, TelegramOutOfUseRepointsEveryTableThatNamesIt)
{
    useTelegram(2, 1);
    PERSONALITY_INFO& p = t().m_personalities[0];
    // The upkeep passes over free personalities, so this one has to count as in use. Its A3 and C3
    // are required references and move to telegram 1, while A4, A5 and A6 are optional and drop to
    // 0.
    p.inUse = 0;
    p.A3 = 2;
    p.A4 = 2;
    p.C3 = 2;
    p.A5 = 2;
    p.A6 = 2; // telegram 4 is optional like telegram 3
    useContact(300, 2);
    useAutoAck(4, 2);
    EMERGENCY_SYSTEM_INFO& e = t().m_emergencyFiveTone[0];
    e.W = 2;
    setKey(3, CALL_MODE_5TONE, 2);
    // The same number under another call mode names an entry of a different table, so this key
    // must not be touched.
    setKey(4, CALL_MODE_2TONE, 2);
    t().m_shortcutKeys.CallMode[0] = CALL_MODE_5TONE;
    t().m_shortcutKeys.CallList[0] = 2;
    // A copy of a free record. Its fill bytes must not be taken for references and rewritten.
    PERSONALITY_INFO freePersonality = t().m_personalities[10];

    Opened<CFiveToneTelegramForm> page(*image, 1);
    page.SetInUse(false);
    EXPECT_EQ(p.A3, 1);
    EXPECT_EQ(p.C3, 1);
    EXPECT_EQ(p.A4, 0);
    EXPECT_EQ(p.A5, 0);
    EXPECT_EQ(p.A6, 0);
    EXPECT_EQ(t().m_fiveToneContacts[299].telegramNumber, 1);
    EXPECT_EQ(t().m_fiveToneAutoAcks[3].telegramNumber, 1);
    EXPECT_EQ(e.W, 1);
    EXPECT_EQ(t().m_callKeys.CallList[3], 1);
    EXPECT_EQ(t().m_callKeys.CallList[4], 2); // another call mode
    EXPECT_EQ(t().m_shortcutKeys.CallList[0], 1);
    EXPECT_EQ(t().m_personalities[10], freePersonality); // free records stay free
    const FiveToneRefs::Changes c = page.rules.TakeChanges();
    EXPECT_TRUE(c.personalities && c.contacts && c.autoAcks && c.emergencies && c.keys.callKeys &&
                c.keys.shortcuts);
}

TEST_F(FiveTone, TelegramIntoUseMovesWhatAlreadyNamedIt)
{
    // The contact and the key name telegram 5 while it is free. They are moved to telegram 1, so
    // the new telegram starts with nothing pointing at it.
    useContact(2, 5);
    setKey(0, CALL_MODE_5TONE, 5);
    Opened<CFiveToneTelegramForm> page(*image, 4);
    page.SetInUse(true);
    EXPECT_EQ(t().m_fiveToneTelegrams[4], (FIVE_TONE_TELEGRAM_INFO{1, 0, 0, 10, 0, 0, 0, 1, 0}));
    EXPECT_EQ(t().m_fiveToneContacts[1].telegramNumber, 1);
    EXPECT_EQ(t().m_callKeys.CallList[0], 1);
}

TEST_F(FiveTone, KeysWithoutATelegramLeftAreFreed)
{
    setKey(2, CALL_MODE_5TONE, 1);
    useContact(2, 1);
    // Once telegram 1 is gone there is none left to move to. A key can do without a call and is
    // freed as a whole, but a contact needs a telegram and keeps its number until one exists
    // again.
    freeTelegram(1);
    FiveToneRefs::TelegramUseChanged(t(), 1);
    EXPECT_EQ(t().m_callKeys.CallMode[2], 0);
    EXPECT_EQ(t().m_callKeys.CallType[2], 0xFF);
    EXPECT_EQ(t().m_callKeys.TextMsg[2], 0x00FF);
    EXPECT_EQ(t().m_callKeys.CallList[2], 0xFFFF);
    EXPECT_EQ(t().m_fiveToneContacts[1].telegramNumber, 1); // a required reference stays
}

TEST_F(FiveTone, AutoAckEitherWayClearsTheDefinitionsThatNameIt)
{
    useAutoAck(3, 1);
    useDecodeDef(2);
    // A definition names acknowledgements by number in values 1 and 2. These are optional, so they
    // are cleared rather than moved to another entry.
    t().m_fiveToneDecodeDefs[1].values[1] = 3;
    t().m_fiveToneDecodeDefs[1].values[2] = 3;
    Opened<CFiveToneAutoAckForm> page(*image, 2);
    page.SetInUse(false);
    EXPECT_EQ(t().m_fiveToneDecodeDefs[1].values[1], 0);
    EXPECT_EQ(t().m_fiveToneDecodeDefs[1].values[2], 0);
    // Puts a reference back while entry 3 is free, to check the other direction: taking the entry
    // into use clears it as well.
    t().m_fiveToneDecodeDefs[1].values[1] = 3;
    page.SetInUse(true);
    EXPECT_EQ(t().m_fiveToneDecodeDefs[1].values[1], 0);
    EXPECT_EQ(t().m_fiveToneAutoAcks[2], (FIVE_TONE_AUTO_ACK_INFO{1, 0, 0, 0, 1, 1, 0}));
}

// ---- the pages' own rules ----

TEST_F(FiveTone, TheLastRecordInUseStays)
{
    Opened<CFiveToneSystemForm> systems(*image);
    // The refusal has to undo the click: the record stays, the box is ticked again, and the system
    // page reports it with exactly one message.
    systems.SetInUse(false);
    EXPECT_TRUE(t().m_fiveToneSystems[0].isUsed());
    EXPECT_TRUE(systems.form.IsChecked(kStrip.inUse));
    EXPECT_EQ(systems.messages, std::vector<QString>{theUf.LoadLangString(940)});
    Opened<CFiveToneStatusForm> status(*image);
    status.SetInUse(false);
    EXPECT_TRUE(t().m_fiveToneStatus[0].isUsed());
}

TEST_F(FiveTone, SpecialDigitsNeverEqual)
{
    using namespace FiveToneIds::System;
    Opened<CFiveToneSystemForm> page(*image);
    page.form.SelectByData(IDC_SPECIAL1, 10); // special digit 2
    // Selecting in the model runs no rule by itself, so the handler is called by hand, as after a
    // user's choice. The value 10 is already held by the other special digit, so this one ends up
    // at 14 instead.
    page.rules.OnSpecialDigit(IDC_SPECIAL1);
    EXPECT_EQ(page.form.SelData(IDC_SPECIAL1), 14u);
    page.rules.SaveCurrent();
    EXPECT_EQ(t().m_fiveToneSystems[0].nibbleA, 14);
    page.form.SelectByData(IDC_SPECIAL1, 3);
    page.rules.OnSpecialDigit(IDC_SPECIAL1);
    EXPECT_EQ(t().m_fiveToneSystems[0].nibbleA, 3); // stored at once
}

TEST_F(FiveTone, HiddenToneFieldsSurviveLoadsAndStores)
{
    // No control shows this value. A store that rebuilt the record from the page alone would lose
    // it, so it has to survive showing another record, coming back and saving.
    t().m_fiveToneSystems[0].tone1[1] = 50;
    useSystem(1);
    Opened<CFiveToneSystemForm> page(*image);
    page.Show(1);
    page.Show(0);
    page.rules.SaveCurrent();
    EXPECT_EQ(t().m_fiveToneSystems[0].tone1[1], 50);
}

TEST_F(FiveTone, SequenceTakenIntoUseIsAToneSequenceWithTheDefaults)
{
    using namespace FiveToneIds::Sequence;
    // With system 0 free and system 2 in use, "first in use" and "index 0" are different answers;
    // the new sequence must get 2.
    fillFree(t().m_fiveToneSystems[0]);
    useSystem(2);
    useSequence(2, 2, 1);
    setDigits(t().m_fiveToneSequences[1].dialText, "123*#");
    Opened<CFiveToneSequenceForm> page(*image, 1);
    EXPECT_EQ(page.rules.ShownKind(), 1);
    EXPECT_EQ(page.form.Text(IDC_DIGITS), u"123*#"_qs);
    // Moves from a DTMF sequence to a free record. Taking that one into use must not carry over
    // the kind the page was showing before.
    page.Show(8);
    page.SetInUse(true);
    EXPECT_EQ(page.rules.ShownKind(), 0); // not the DTMF syntax of the sequence shown before
    const FIVE_TONE_SEQUENCE_INFO& s = t().m_fiveToneSequences[8];
    EXPECT_EQ(text(s.digits), u"12345"_qs);
    EXPECT_EQ(s.option1, 14);
    EXPECT_EQ(s.option2, 0);
    EXPECT_EQ(s.dialForm, 0);
    EXPECT_EQ(s.systemIndex, 2); // the first system in use
    // The duration is stored in steps of 10, so the default of 14 reads as 140.
    EXPECT_EQ(page.form.Text(IDC_DURATION), u"140"_qs);
    EXPECT_EQ(page.form.Text(IDC_SECOND), CFiveToneSequenceForm::SecondNoneText());

    // A pasted text is brought into the tone syntax, then stored within its field.
    page.form.SetText(IDC_DIGITS, u"(T2)"_qs.repeated(20));
    // Twenty groups are cut to 16 digits. These fill bytes 0 to 63 of the field, which leaves byte
    // 64 for the terminating zero.
    page.rules.OnDigitsEdited();
    page.rules.SaveCurrent();
    EXPECT_EQ(ToneSequence::DigitCount(text(s.digits)), 16);
    EXPECT_EQ(s.digits[64], '\0');
}

TEST_F(FiveTone, DtmfDigitsKeepTheirCount)
{
    using namespace FiveToneIds::Sequence;
    useSequence(2, 0, 1);
    Opened<CFiveToneSequenceForm> page(*image, 1);
    // 26 characters are typed: twelve up to the #, ten digits and four letters. The field takes
    // 20, so eight digits follow the #, and the stored length has to be 20 to match the text.
    page.form.SetText(IDC_DIGITS, u"0123456789*#0123456789ABCD"_qs);
    page.rules.OnDigitsEdited();
    page.rules.SaveCurrent();
    const FIVE_TONE_SEQUENCE_INFO& s = t().m_fiveToneSequences[1];
    EXPECT_EQ(text(s.dialText), u"0123456789*#01234567"_qs);
    EXPECT_EQ(s.dialLength, 20);
    EXPECT_EQ(s.systemIndex, 0);
}

TEST_F(FiveTone, ScaledEditsStoreOnTheirStep)
{
    // The stored value is the typed number divided by 10 and cut, so 1234 gives 123, and 2600 is
    // held at 255, the most a byte can take. The cases share one image and their order matters:
    // "abc" keeps the 2 stored by the case before it.
    struct Case {
        const char16_t* typed;
        uint8_t stored;
    } cases[] = {{u"2600", 255}, {u"1234", 123}, {u"20", 2}, {u"abc", 2} /* no number: kept */};
    for (const Case& c : cases) {
        Opened<CFiveToneTelegramForm> page(*image);
        page.form.SetText(Telegram::IDC_TIME, QString::fromUtf16(c.typed));
        page.rules.SaveCurrent();
        EXPECT_EQ(t().m_fiveToneTelegrams[0].value4, c.stored) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST_F(FiveTone, IdCountResetsStringsAndMarks)
{
    using namespace FiveToneIds::Decode;
    setDigits(t().m_fiveToneDecodeDefs[0].digitsA, "2(A1)34");
    // Marks belong to digit positions and not to characters, so mark 1 is the one for (A1).
    t().m_fiveToneDecodeDefs[0].flagsA[1] = 1;
    Opened<CFiveToneDecodeForm> page(*image);
    EXPECT_TRUE(page.form.IsChecked(Mark(0, 1)));
    // A new count gives the strings new digits, so the old marks would sit on digits they were
    // never meant for. All are cleared, and the first five of each row are enabled for "12345".
    page.form.SelectByData(IDC_ID_COUNT, 2);
    page.rules.OnIdCountChanged();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(page.form.Text(kStringIds[row]), u"12345"_qs);
        for (int p = 0; p < 16; ++p) {
            EXPECT_FALSE(page.form.IsChecked(Mark(row, p)));
            EXPECT_EQ(page.form.IsEnabled(Mark(row, p)), p < 5) << row << " " << p;
        }
    }
    page.rules.SaveCurrent();
    EXPECT_EQ(text(t().m_fiveToneDecodeDefs[0].digitsC), u"12345"_qs);
    EXPECT_EQ(t().m_fiveToneDecodeDefs[0].flagsA[1], 0);
    EXPECT_EQ(t().m_fiveToneDecodeDefs[0].mode, 2);
}

TEST_F(FiveTone, DigitMarksFollowTheDigitCount)
{
    using namespace FiveToneIds::Decode;
    // The third text has 17 digits but there are only 16 marks. In the last, the unfinished group
    // counts as one digit, so the marks do not jump while a group is being typed.
    struct Case {
        const char16_t* typed;
        int enabled;
    } cases[] = {{u"(A1)(A2)", 2}, {u"", 0}, {u"1234567890ABCDEFG", 16}, {u"12(S", 3}};
    Opened<CFiveToneDecodeForm> page(*image);
    for (const Case& c : cases) {
        // All 16 are ticked first, so that each case shows both which marks are kept and which are
        // cleared.
        for (int p = 0; p < 16; ++p)
            page.form.SetChecked(Mark(0, p), true);
        page.form.SetText(kStringIds[0], QString::fromUtf16(c.typed));
        CFiveToneDecodeForm::UpdateDigitMarks(page.form, 0);
        for (int p = 0; p < 16; ++p) {
            EXPECT_EQ(page.form.IsEnabled(Mark(0, p)), p < c.enabled) << p;
            EXPECT_EQ(page.form.IsChecked(Mark(0, p)), p < c.enabled) << p;
        }
    }
}

TEST_F(FiveTone, MarksClearedWhileLoadingStayInTheRecord)
{
    using namespace FiveToneIds::Decode;
    FIVE_TONE_DECODE_DEF_INFO& d = t().m_fiveToneDecodeDefs[0];
    d.flagsA[9] = 1; // beyond the five digits of "12345"
    setDigits(d.digitsB, "123");
    d.values[0] = 200; // the time has no control
    // A copy for comparing. The page shows mark 9 as cleared because the string has only five
    // digits, but saving an untouched page must not write that back over the stored 1.
    const FIVE_TONE_DECODE_DEF_INFO before = d;
    Opened<CFiveToneDecodeForm> page(*image);
    EXPECT_FALSE(page.form.IsChecked(Mark(0, 9)));
    EXPECT_FALSE(page.form.IsEnabled(kStringIds[1])); // ID count 0: string 2 off ...
    EXPECT_TRUE(page.form.IsEnabled(Mark(1, 2)));     // ... its marks follow its digits
    EXPECT_FALSE(page.form.IsEnabled(Mark(1, 3)));
    page.rules.SaveCurrent();
    EXPECT_EQ(d, before);
    // One real change must store that option alone and still leave the mark and the time as they
    // were.
    page.form.SetChecked(kOptionIds[0], false);
    page.rules.SaveCurrent();
    EXPECT_EQ(d.flags1[0], 0);
    EXPECT_EQ(d.flagsA[9], 1);
    EXPECT_EQ(d.values[0], 200);
}

TEST_F(FiveTone, DecodeDefinitionTakenIntoUse)
{
    using namespace FiveToneIds::Decode;
    // Leaves system 3 as the only one in use, so a definition taken into use has to pick it
    // instead of index 0.
    fillFree(t().m_fiveToneSystems[0]);
    useSystem(3);
    useAutoAck(3, 1);
    Opened<CFiveToneDecodeForm> page(*image, 3);
    // Every definition has its own tab, and the auto-acknowledge lists offer the entries in use.
    EXPECT_EQ(page.form.EntryCount(kStrip.tabs), 16);
    page.SetInUse(true);
    FIVE_TONE_DECODE_DEF_INFO expected = page.rules.Defaults();
    expected.systemIndex = 3;
    EXPECT_EQ(t().m_fiveToneDecodeDefs[3], expected);
    const FormControl* acks = page.form.Find(IDC_ACK1);
    // The entries are "none" and the acknowledgements 1 and 3. The data is the entry's number, not
    // its place in the list, which is why the third entry carries 3.
    ASSERT_EQ(acks->entries.size(), 3u);
    EXPECT_EQ(acks->entries[0].text, CFiveToneDecodeForm::NoneText());
    EXPECT_EQ(acks->entries[2].data, 3u);
}

TEST_F(FiveTone, AutoAckDelayAndTheShownChannel)
{
    using namespace FiveToneIds::AutoAck;
    FIVE_TONE_AUTO_ACK_INFO& a = t().m_fiveToneAutoAcks[0];
    // One step is 20 ms: 12 shows as 240, and 260 is stored as 13. The off text stores 0.
    a.value1 = 12;
    a.value2 = 200;        // a channel the list does not offer
    a.telegramNumber = 77; // a telegram not in use
    Opened<CFiveToneAutoAckForm> page(*image);
    EXPECT_EQ(page.form.Text(IDC_DELAY), u"240"_qs);
    EXPECT_FALSE(page.form.IsEnabled(IDC_CHANNEL));
    struct Case {
        const char16_t* typed;
        uint8_t stored;
    } cases[] = {{u"260", 13}, {u"20", 1}, {u"", 0}};
    for (const Case& c : cases) {
        page.form.SetText(IDC_DELAY,
                          *c.typed ? QString::fromUtf16(c.typed) : CFiveToneAutoAckForm::DelayOffText());
        // Flipping an option gives each save another change to write, so the channel and telegram
        // that the lists cannot show are proven to survive real stores.
        page.form.SetChecked(IDC_OPTION1, !page.form.IsChecked(IDC_OPTION1));
        page.rules.SaveCurrent();
        EXPECT_EQ(a.value1, c.stored);
    }
    EXPECT_EQ(a.value2, 200);
    EXPECT_EQ(a.telegramNumber, 77);
}

TEST_F(FiveTone, StatusEntryTakenIntoUse)
{
    using namespace FiveToneIds::Status;
    Opened<CFiveToneStatusForm> page(*image, 10);
    // The tabs show a block of eight entries. Record 10 lies in the block that starts at 8, and
    // record 12, used further down, is tab 4 of the same block.
    EXPECT_EQ(page.rules.FirstRecord(), 8);
    page.SetInUse(true);
    EXPECT_EQ(t().m_fiveToneStatus[10], CFiveToneStatusForm::Defaults(10));
    EXPECT_EQ(page.form.Text(IDC_NAME), u"Status 11"_qs);
    page.form.SetText(IDC_CODE, u"b2g"_qs);
    // Letters are made capital and characters that are no digit symbol are dropped, so "b2g" is
    // stored as "B2".
    page.rules.SaveCurrent();
    EXPECT_EQ(text(t().m_fiveToneStatus[10].digits), u"B2"_qs);
    EXPECT_EQ(t().m_fiveToneStatus[10].statusNumber, 11);
    // One in-use test for the tabs and the record: a stray number field marks nothing.
    t().m_fiveToneStatus[12].statusNumber = 13;
    page.Show(12);
    EXPECT_FALSE(page.form.IsChecked(kStrip.inUse));
    EXPECT_FALSE(page.rules.TabEnabled(4));
}

TEST_F(FiveTone, UserToneSetsHaveNoInUseBox)
{
    using namespace FiveToneIds::UserSystem;
    Opened<CUserFiveToneForm> page(*image);
    EXPECT_EQ(page.form.Text(IDC_DURATION1), u"70"_qs);
    EXPECT_EQ(page.form.Text(kDigitEdits[15]), u"2750"_qs);
    page.form.SetText(IDC_DURATION2, u"25"_qs);
    // Showing another record first stores the one being left. The duration is kept in steps of 10,
    // so 25 is stored as 2 and later reads as 20.
    page.Show(1);
    EXPECT_EQ(t().m_userFiveToneSystems[0].params[1], 2);
    // A text that is no number stores nothing: read up to its letter, 12a was held at 300.
    const auto stored = t().m_userFiveToneSystems[1].digitFreqs[4];
    // The whole text must be a number. "12a" leaves the old frequency alone, whereas "12" is valid
    // but too low and is raised to 300.
    page.form.SetText(kDigitEdits[4], u"12a"_qs);
    page.Show(0);
    EXPECT_EQ(t().m_userFiveToneSystems[1].digitFreqs[4], stored);
    page.Show(1);
    page.form.SetText(kDigitEdits[4], u"12"_qs);
    page.Show(0);
    EXPECT_EQ(t().m_userFiveToneSystems[1].digitFreqs[4], 300);
    EXPECT_EQ(page.form.Text(IDC_DURATION2), u"20"_qs);
    EXPECT_TRUE(page.rules.TabEnabled(1));
}

TEST(FiveToneContactRules, CallCodes)
{
    EXPECT_EQ(FiveToneContact::CleanCode(u"12ab"_qs), u"12AB"_qs);
    // Blanks, signs and the letters x, y and z are dropped before the code is cut to eight
    // characters, so six of the nine digits still fit after "GR".
    EXPECT_EQ(FiveToneContact::CleanCode(u"g r*#xyz123456789"_qs), u"GR123456"_qs);
}

} // namespace
