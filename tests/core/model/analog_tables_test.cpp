// The 2-tone, 5-tone, DTMF and MDC1200 tables and the analog call index: their file forms, the
// load rules by file version, damaged files, and tables whose records are all free.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/config/globals.h"
#include "modeltestutil.h"
#include "trunktestutil.h"

namespace {

// ---- reading saved files ----

QByteArray Data(const QByteArray& bytes, const char* path, int at, int n)
{
    // A missing node is reported with its path, but the function still goes on and returns a
    // value: gtest's ASSERT macros can only be used where the function returns void.
    // QByteArray::mid cuts the range at the end of the data, so a short node gives fewer than n
    // bytes and the caller's comparison fails.
    EXPECT_TRUE(HasNode(bytes, path)) << path;
    return NodeData(bytes, path).mid(at, n);
}

int WrittenChildren(const QByteArray& bytes, const char* path)
{
    // The node is checked before its children are counted, so a count of 0 stands for an empty
    // table and not for an absent one.
    EXPECT_TRUE(HasNode(bytes, path)) << path;
    return ChildCount(bytes, path, true);
}

QByteArray Bytes(std::initializer_list<int> values)
{
    // The list holds ints so that values such as 0xFF can be written plainly; each is cut to one
    // byte as it is appended.
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

template <typename T, size_t N> bool AllFree(const T (&table)[N])
{
    // The array is taken by reference, so its size is part of the type and the loop covers the
    // whole table, not just the records a test touched.
    for (const T& r : table)
        if (r.isUsed())
            return false;
    return true;
}

template <size_t N> void SetText(char (&field)[N], const char* text)
{
    // The fill comes first and the text with its terminator goes over it, so the bytes behind the
    // terminator are 0xFF instead of 0. The text must be shorter than N, as strcpy does not check
    // the field's size.
    std::memset(field, 0xFF, N);
    std::strcpy(field, text);
}

// The contact order lists as the pages keep them: a position for each contact in use.
void RebuildContactOrder(CMachineData& m)
{
    // The lists are kept apart from the tables, so a test that frees contact records directly has
    // to call this before saving if the lists are to match the records.
    CMachineData::RebuildOrderList(m.m_twoToneContactOrder,
                                   [&](int i) { return m.m_twoToneContacts[i].isUsed(); });
    CMachineData::RebuildOrderList(m.m_fiveToneContactOrder,
                                   [&](int i) { return m.m_fiveToneContacts[i].isUsed(); });
    CMachineData::RebuildOrderList(m.m_mdcContactOrder, [&](int i) { return m.m_mdcContacts[i].isUsed(); });
}

// The model of each family's cases: the 5-tone set, and the MDC set with 2-tone tables.
const QString kModel = QStringLiteral("VR615");
// A case's subtype has to fit the nodes it looks at: the cases below use this one for nodes under
// /6, and kMdcSub for nodes under /4, /5 and /17.
constexpr uint8_t kFiveToneSub = 0x32;
constexpr uint8_t kMdcSub = 0x34;

} // namespace

// One record changed, saved: the bytes the radio gets, and what a load gives back.
TEST(AnalogTables, RecordsAreStoredAndReadBackByTheirLayout)
{
    struct Case {
        const char* name;
        uint8_t subType;
        // Applied to an image of defaults before it is saved; whatever it leaves alone keeps its
        // default value.
        std::function<void(CMachineData&)> edit;
        // The saved image is passed as it stands after the save, because saving can change the
        // image itself, as the flag2 cases show.
        std::function<void(const QByteArray& file, const CMachineData& saved, const CMachineData& loaded)>
            check;
    };
    const Case cases[] = {
        {"a 2-tone system saved with flag2 set reads back with flag2 0", kMdcSub,
         [](CMachineData& m) { m.m_twoToneSystems[0].flag2 = 1; },
         [](const QByteArray& file, const CMachineData& saved, const CMachineData& loaded) {
             // Mask 0x02 looks at bit 1 of the byte alone; the other bits may hold anything.
             EXPECT_EQ(At(file, "/5/1/1", 39) & 0x02, 0);
             EXPECT_EQ(saved.m_twoToneSystems[0].flag2, 0) << "the image follows the file";
             EXPECT_EQ(loaded.m_twoToneSystems[0].flag2, 0);
         }},
        {"a DTMF system saved with flag2 set reads back with flag2 0", kMdcSub,
         [](CMachineData& m) { m.m_dtmfSystems[0].flag2 = 1; },
         [](const QByteArray& file, const CMachineData& saved, const CMachineData& loaded) {
             EXPECT_EQ(At(file, "/17/1/1", 8) & 0x02, 0);
             // The edit set this to 1, so a 0 here was put there by the save.
             EXPECT_EQ(saved.m_dtmfSystems[0].flag2, 0);
             EXPECT_EQ(loaded.m_dtmfSystems[0].flag2, 0);
         }},
        {"a DTMF sequence is stored in dial form and reads back as its dial digits", kFiveToneSub,
         [](CMachineData& m) {
             FIVE_TONE_SEQUENCE_INFO& s = m.m_fiveToneSequences[2];
             // Copying a record in use first gives the fields not set below valid values. The text
             // fields, the count and the form are then replaced, so the copy has to come before
             // them.
             s = m.m_fiveToneSequences[0];
             SetText(s.digits, "");
             SetText(s.dialText, "12*#");
             s.dialLength = 4;
             s.dialForm = 1;
         },
         [](const QByteArray& file, const CMachineData& saved, const CMachineData& loaded) {
             // Byte 0 is the digit count, 4. The digits follow two to a byte, the first in the low
             // half: 1 and 2 give 0x21, and * (0xE) and # (0xF) give 0xFE. The unused digit bytes
             // up to byte 15 are 0xFF.
             const QByteArray expected = Bytes({0x04, 0x21, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 14,   0x00, 0xFE});
             // Entries are 20 bytes each, so the sequence at index 2 starts at byte 2 * 20 = 40.
             // Both sides are compared as hex so that a failure prints readable bytes.
             EXPECT_EQ(Data(file, "/6/1", 40, 20).toHex(), expected.toHex());
             EXPECT_EQ(saved.m_fiveToneSequences[2].dialForm, 1) << "a second save writes the dial form too";
             const FIVE_TONE_SEQUENCE_INFO& s = loaded.m_fiveToneSequences[2];
             EXPECT_EQ(s.dialForm, 1);
             EXPECT_STREQ(s.dialText, "12*#");
             EXPECT_EQ(s.dialLength, 4);
             EXPECT_STREQ(s.digits, "");
             // Compares the record as a whole, which also covers the fields copied from sequence
             // 0.
             EXPECT_TRUE(s == saved.m_fiveToneSequences[2]);
         }},
        {"decode-definition flags 9 and 15 of the first string are bits 1 and 7 of byte 61", kFiveToneSub,
         [](CMachineData& m) {
             m.m_fiveToneDecodeDefs[0].flagsA[9] = 1;
             m.m_fiveToneDecodeDefs[0].flagsA[15] = 1;
         },
         [](const QByteArray& file, const CMachineData& saved, const CMachineData& loaded) {
             // Stays 0, which shows that neither flag lands in the byte before.
             EXPECT_EQ(At(file, "/6/3", 60), 0x00);
             // Flag 9 is bit 9 - 8 = 1 (0x02) and flag 15 is bit 15 - 8 = 7 (0x80), together 0x82.
             EXPECT_EQ(At(file, "/6/3", 61), 0x82);
             EXPECT_TRUE(loaded.m_fiveToneDecodeDefs[0] == saved.m_fiveToneDecodeDefs[0]);
         }},
        {"an auto-acknowledge entry naming telegram 33 stays in use", kFiveToneSub,
         [](CMachineData& m) { m.m_fiveToneAutoAcks[0].telegramNumber = 33; },
         [](const QByteArray& file, const CMachineData&, const CMachineData& loaded) {
             EXPECT_EQ(At(file, "/6/4", 0), 33);
             EXPECT_EQ(At(file, "/6/4", 3), 0) << "the copy of flag1";
             EXPECT_TRUE(loaded.m_fiveToneAutoAcks[0].isUsed());
             EXPECT_EQ(loaded.m_fiveToneAutoAcks[0].telegramNumber, 33);
         }},
        {"an MDC1200 contact of call type 3 stores its second ID", kMdcSub,
         [](CMachineData& m) {
             m.m_mdcContacts[0].callType = 3;
             m.m_mdcContacts[0].id2 = 0x2345;
         },
         [](const QByteArray& file, const CMachineData&, const CMachineData& loaded) {
             // The ID is stored low byte first, so 0x2345 becomes 45 23.
             EXPECT_EQ(Data(file, "/4/2/1", 34, 2).toHex(), QByteArray("4523"));
             EXPECT_EQ(loaded.m_mdcContacts[0].id2, 0x2345);
             // The edit leaves the first ID at its default, so this shows that storing the second
             // one does not disturb it.
             EXPECT_EQ(loaded.m_mdcContacts[0].id, 0x1111);
         }},
        {"an MDC1200 status message numbered 0 is neither counted nor written", kMdcSub,
         [](CMachineData& m) {
             // Record 0 keeps all its other content, so its number 0 is the only thing that marks
             // it as not in use. Record 1 gets the number of its own place, index + 1 = 2.
             m.m_mdcStatus[1] = m.m_mdcStatus[0];
             m.m_mdcStatus[1].statusNumber = 2;
             m.m_mdcStatus[0].statusNumber = 0;
         },
         [](const QByteArray& file, const CMachineData&, const CMachineData& loaded) {
             EXPECT_EQ(WrittenChildren(file, "/4/6"), 1);
             // The bitmap has one bit for a record, from the low bit up: record 1 is bit 0 and
             // stays clear, record 2 is bit 1, which gives 0x02.
             EXPECT_EQ(At(file, "/4/7", 0), 0x02) << "the bitmap has record 2 only";
             EXPECT_FALSE(loaded.m_mdcStatus[0].isUsed());
             EXPECT_TRUE(loaded.m_mdcStatus[1].isUsed());
         }},
        {"a 5-tone contact's digits are one code each, its name 16 units as stored", kFiveToneSub,
         [](CMachineData& m) {
             FIVE_TONE_CONTACT_INFO& c = m.m_fiveToneContacts[0];
             SetText(c.digits, "9AF0");
             // The 16 units run from a to p and fill the name completely; the terminator goes in
             // the seventeenth element, which is not part of the stored name.
             for (int i = 0; i < 17; ++i)
                 c.name[i] = char16_t(i < 16 ? u'a' + i : 0);
         },
         [](const QByteArray& file, const CMachineData& saved, const CMachineData& loaded) {
             // Each digit takes a whole byte here, unlike the packed dial form of a sequence: 9,
             // A, F, 0 become 09 0a 0f 00. The four unused places are ff.
             EXPECT_EQ(Data(file, "/6/7/1", 32, 8).toHex(), QByteArray("090a0f00ffffffff"));
             EXPECT_TRUE(loaded.m_fiveToneContacts[0] == saved.m_fiveToneContacts[0]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = DefaultImage(kModel, c.subType);
        c.edit(*image);
        // Saved before the check runs, so that the check sees the image with whatever the save
        // changed in it.
        const QByteArray file = SavedBytes(*image);
        // The load goes over an image of defaults, so an edited value found in it afterwards must
        // have come from the file.
        auto loaded = DefaultImage(kModel, c.subType);
        // An assertion, since the checks below read the loaded image and would mean nothing after
        // a failed load.
        ASSERT_TRUE(loaded->LoadDataBytes(file));
        c.check(file, *image, *loaded);
        // Writing the loaded image again must give the same bytes, which also covers the parts of
        // the file that the case's own check does not look at.
        EXPECT_EQ(SavedBytes(*loaded), file);
        EXPECT_EQ(SavedBytes(*image), file) << "saving twice gives the same file";
    }
}

// Nothing in a sequence entry names its form: the loader takes the form that writes the stored
// bytes back, the normal form first, so a file always saves back as it was.
TEST(AnalogTables, SequencesReadBackInTheFormThatWritesTheirBytes)
{
    struct Case {
        // When this is set the sequence is written in the normal form and the dial text is left
        // empty; when it is null the dial text is used.
        const char* digits; // normal form, or null
        const char* dial;   // dial form
        // Stored separately from the text, so the two may disagree, as in the case with text 12
        // and count 7.
        uint8_t dialLength;
        // Tells how the entry is expected to be read, not how it was written: the last case is
        // written in the dial form and comes back in the normal one.
        bool readAsDial;
        const char* readBack; // the digits (normal form) or dial text read back
    };
    const Case cases[] = {
        {"12345", nullptr, 0, false, "12345"},
        {"(A1)(S3)R0123456789ABC", nullptr, 0, false, "(A1)(S3)R0123456789ABC"},
        {nullptr, "123", 3, true, "123"},
        {nullptr, "98765432109876543210", 20, true, "98765432109876543210"},
        {nullptr, "#5", 2, true, "#5"},
        {nullptr, "12", 7, true, "12"}, // a count that is not the text's stays as stored
        // Bytes 01 01 are also the symbols 1 1: the same bytes, read in the normal form.
        {nullptr, "1", 1, false, "11"},
    };
    SetModelState(kModel, kFiveToneSub);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits ? c.digits : c.dial);
        auto image = DefaultImage(kModel, kFiveToneSub);
        FIVE_TONE_SEQUENCE_INFO& s = image->m_fiveToneSequences[5];
        // Starts from a record in use, then replaces both texts, so nothing of sequence 0's own
        // digits is left in either form.
        s = image->m_fiveToneSequences[0];
        SetText(s.digits, c.digits ? c.digits : "");
        SetText(s.dialText, c.digits ? "" : c.dial);
        s.dialLength = c.dialLength;
        s.dialForm = c.digits ? 0 : 1;
        const QByteArray file = SavedBytes(*image);
        auto loaded = DefaultImage(kModel, kFiveToneSub);
        ASSERT_TRUE(loaded->LoadDataBytes(file));
        const FIVE_TONE_SEQUENCE_INFO& r = loaded->m_fiveToneSequences[5];
        EXPECT_EQ(r.dialForm, c.readAsDial ? 1 : 0);
        // Only the text of the form the loader chose is compared, since readBack holds either
        // digits or dial text.
        EXPECT_STREQ(c.readAsDial ? r.dialText : r.digits, c.readBack);
        if (c.readAsDial) {
            // The count has a meaning only in the dial form. It must come back as written, even
            // where it does not match the length of the text.
            EXPECT_EQ(r.dialLength, c.dialLength);
        }
        // Holds for the last case too, where the form changed on the way: the normal form of 11
        // writes the same bytes as the dial form of 1.
        EXPECT_EQ(SavedBytes(*loaded), file);
    }
}

// A table whose records are all free is saved without children and loads back empty, over an
// image whose table was in use.
TEST(AnalogTables, TablesWithEveryRecordFreeLoadBackEmpty)
{
    struct Case {
        const char* path;
        uint8_t subType;
        std::function<void(CMachineData&)> free;
        std::function<bool(const CMachineData&)> empty;
    };
    // Takes a pointer to a table member and returns the function that frees it, so that a case is
    // just a path, a subtype and a member. The parameter is auto because each table has its own
    // record type. The pointers name CMachineTables, which works on a CMachineData because that
    // class derives from it.
    const auto freeAll = [](auto member) {
        return [member](CMachineData& m) {
            for (auto& r : m.*member)
                fillFree(r);
        };
    };
    // The counterpart of freeAll for the same member pointer: true when no record of that table is
    // in use.
    const auto isEmpty = [](auto member) {
        return [member](const CMachineData& m) { return AllFree(m.*member); };
    };
    const Case cases[] = {
        {"/17/2", kMdcSub, freeAll(&CMachineTables::m_dtmfContacts),
         isEmpty(&CMachineTables::m_dtmfContacts)},
        {"/17/1", kMdcSub, freeAll(&CMachineTables::m_dtmfSystems), isEmpty(&CMachineTables::m_dtmfSystems)},
        {"/4/1", kMdcSub, freeAll(&CMachineTables::m_mdcSystems), isEmpty(&CMachineTables::m_mdcSystems)},
        {"/4/2", kMdcSub, freeAll(&CMachineTables::m_mdcContacts), isEmpty(&CMachineTables::m_mdcContacts)},
        {"/4/4", kMdcSub, freeAll(&CMachineTables::m_mdcShortMsgs), isEmpty(&CMachineTables::m_mdcShortMsgs)},
        {"/4/6", kMdcSub, freeAll(&CMachineTables::m_mdcStatus), isEmpty(&CMachineTables::m_mdcStatus)},
        {"/5/2", kMdcSub, freeAll(&CMachineTables::m_twoToneContacts),
         isEmpty(&CMachineTables::m_twoToneContacts)},
        {"/5/1", kMdcSub, freeAll(&CMachineTables::m_twoToneSystems),
         isEmpty(&CMachineTables::m_twoToneSystems)},
        {"/5/4", kMdcSub, freeAll(&CMachineTables::m_twoToneDecodes),
         isEmpty(&CMachineTables::m_twoToneDecodes)},
        {"/6/5", kFiveToneSub, freeAll(&CMachineTables::m_fiveToneSystems),
         isEmpty(&CMachineTables::m_fiveToneSystems)},
        {"/6/7", kFiveToneSub, freeAll(&CMachineTables::m_fiveToneContacts),
         isEmpty(&CMachineTables::m_fiveToneContacts)},
        {"/6/9", kFiveToneSub, freeAll(&CMachineTables::m_fiveToneStatus),
         isEmpty(&CMachineTables::m_fiveToneStatus)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto image = DefaultImage(kModel, c.subType);
        c.free(*image);
        // Freeing the records does not touch the order lists. This brings them into line before
        // the save, which the second save further down relies on to give the same file; for tables
        // other than the three contact tables it changes nothing of interest.
        RebuildContactOrder(*image);
        const QByteArray file = SavedBytes(*image);
        // The table's own node must still be written; only its children are absent.
        ASSERT_TRUE(HasNode(file, c.path));
        EXPECT_EQ(WrittenChildren(file, c.path), 0);
        auto loaded = DefaultImage(kModel, c.subType);
        // Without a record in use beforehand, the check after the load would pass even if the load
        // left the table alone.
        ASSERT_FALSE(c.empty(*loaded)) << "the defaults have a record in use";
        ASSERT_TRUE(loaded->LoadDataBytes(file));
        EXPECT_TRUE(c.empty(*loaded));
        EXPECT_EQ(SavedBytes(*loaded), file);
    }

    // The contact order lists of empty tables hold no position, whatever the file's lists say.
    auto image = DefaultImage(kModel, kMdcSub);
    // The first call builds the function and the second runs it on the image. The order lists are
    // deliberately not rebuilt here, so the saved file still lists positions of contacts that are
    // now free.
    freeAll (&CMachineTables::m_twoToneContacts)(*image);
    freeAll (&CMachineTables::m_mdcContacts)(*image);
    auto loaded = DefaultImage(kModel, kMdcSub);
    ASSERT_TRUE(loaded->LoadDataBytes(SavedBytes(*image)));
    for (int i = 0; i < MAX_MDC_CONTACTS; ++i) {
        // ORDER_FREE in these places shows that the load checks the listed positions against the
        // contacts it read instead of copying the list.
        EXPECT_EQ(loaded->m_mdcContactOrder[i], ORDER_FREE);
        EXPECT_EQ(loaded->m_twoToneContactOrder[i], ORDER_FREE);
    }
}

// A file of full tables, changed: by its version, by a missing node, by damage.
TEST(AnalogTables, LoadRulesOfVersionsMissingNodesAndDamage)
{
    struct Case {
        const char* name;
        uint8_t subType;
        // Works on the saved bytes in place, between the save and the load.
        std::function<void(QByteArray&)> change;
        bool loads;
        // The image the file was saved from is passed as well: a table taken from the file must
        // equal the one in full, while a table that was reset must equal a fresh set of defaults.
        // It is null for cases whose load fails.
        std::function<void(const CMachineData& full, const CMachineData& loaded)> check;
    };
    const Case cases[] = {
        {"a 2-tone contact child numbered 513 fails the load", kMdcSub,
         [](QByteArray& f) {
             // Low byte first, 01 02 is 0x0201 = 513, one above 512, the number of the last
             // contact in the full table.
             Patch(f, "/5/2/7", 38, {0x01, 0x02});
         },
         false, nullptr},
        {"a 2-tone contact table with every child deleted loads empty", kMdcSub,
         [](QByteArray& f) {
             // The deletions are made through a RecFile with its own bytes, which are copied back
             // into f at the end.
             RecFile file;
             file.bytes = f;
             const uint32_t list = RecFileFindNode(&file, "/5/2");
             // The step to the next sibling starts from the child just deleted, so the loop
             // depends on a deleted node still leading to the one after it.
             for (uint32_t c = RecFileFirstChild(&file, list, NODE_FILTER_ANY); c;
                  c = RecFileNextSibling(&file, c, NODE_FILTER_ANY))
                 ASSERT_EQ(RecFileDeleteNode(&file, c), 0);
             // A failed assertion above leaves only this lambda, not the test, and f then keeps
             // its unchanged bytes.
             f = file.bytes;
         },
         true,
         [](const CMachineData&, const CMachineData& loaded) {
             EXPECT_TRUE(AllFree(loaded.m_twoToneContacts));
             // The list follows the records: with the contacts gone, its first place is free as
             // well.
             EXPECT_EQ(loaded.m_twoToneContactOrder[0], ORDER_FREE);
         }},
        {"a 5-tone status child numbered 0 fails the load", kFiveToneSub,
         [](QByteArray& f) { Patch(f, "/6/9/3", 35, {0}); }, false, nullptr},
        {"a short DTMF decode block fails the load", kMdcSub, [](QByteArray& f) { Shorten(f, "/17/3", 511); },
         false, nullptr},
        {"a short user-defined 5-tone system fails the load", kFiveToneSub,
         [](QByteArray& f) { Shorten(f, "/6/6/1", 39); }, false, nullptr},
        {"/6/6/2 missing gives both user-defined systems their defaults", kFiveToneSub,
         [](QByteArray& f) { Hide(f, "/6/6/2"); }, true,
         [](const CMachineData&, const CMachineData& loaded) {
             // A fresh image is needed for the comparison, because the loaded one has already been
             // written over by the load.
             auto defaults = DefaultImage(kModel, kFiveToneSub);
             EXPECT_TRUE(SameTable(loaded.m_userFiveToneSystems, defaults->m_userFiveToneSystems));
         }},
        {"/6/2 missing gives the telegram defaults and keeps the sequences read", kFiveToneSub,
         [](QByteArray& f) { Hide(f, "/6/2"); }, true,
         [](const CMachineData& full, const CMachineData& loaded) {
             auto defaults = DefaultImage(kModel, kFiveToneSub);
             EXPECT_TRUE(SameTable(loaded.m_fiveToneTelegrams, defaults->m_fiveToneTelegrams));
             // Compared with full and not with the defaults: a missing telegram node must not
             // throw away the sequences already read.
             EXPECT_TRUE(SameTable(loaded.m_fiveToneSequences, full.m_fiveToneSequences));
         }},
        {"a DTMF decode entry of a 1.70 file loses its call-list entry", kMdcSub,
         [](QByteArray& f) { SetVersion(f, u"V1.70"); }, true,
         [](const CMachineData& full, const CMachineData& loaded) {
             // Makes sure the file had a value to lose; otherwise the 0 below would prove nothing.
             EXPECT_EQ(full.m_dtmfDecodes[5].callListEntry, 150);
             EXPECT_EQ(loaded.m_dtmfDecodes[5].callListEntry, 0);
             // Only the call-list entry is dropped, while the rest of the decode entry still comes
             // from the file.
             EXPECT_EQ(loaded.m_dtmfDecodes[5].value3, full.m_dtmfDecodes[5].value3);
         }},
        {"a DTMF decode entry of a 1.71 file keeps its call-list entry", kMdcSub,
         [](QByteArray& f) { SetVersion(f, u"V1.71"); }, true,
         [](const CMachineData& full, const CMachineData& loaded) {
             // With the case before, this fixes the boundary: 1.70 drops the field, 1.71 keeps the
             // whole table as saved.
             EXPECT_TRUE(SameTable(loaded.m_dtmfDecodes, full.m_dtmfDecodes));
         }},
        {"a 1.64 file keeps the DTMF and MDC1200 system and call-list defaults", kMdcSub,
         [](QByteArray& f) { SetVersion(f, u"V1.64"); }, true,
         [](const CMachineData& full, const CMachineData& loaded) {
             auto defaults = DefaultImage(kModel, kMdcSub);
             EXPECT_TRUE(SameTable(loaded.m_dtmfSystems, defaults->m_dtmfSystems));
             EXPECT_TRUE(SameTable(loaded.m_mdcSystems, defaults->m_mdcSystems));
             EXPECT_TRUE(SameTable(loaded.m_dtmfContacts, defaults->m_dtmfContacts));
             EXPECT_TRUE(SameTable(loaded.m_twoToneDecodes, defaults->m_twoToneDecodes));
             // From here on the expected tables are those of the file: the version rule holds back
             // some tables, not the whole group of MDC1200 data.
             EXPECT_TRUE(SameTable(loaded.m_mdcContacts, full.m_mdcContacts));
             EXPECT_TRUE(SameTable(loaded.m_mdcShortMsgs, full.m_mdcShortMsgs));
             EXPECT_TRUE(SameTable(loaded.m_mdcStatus, full.m_mdcStatus));
             // Before 1.69 the order lists are rebuilt in record order.
             EXPECT_EQ(loaded.m_mdcContactOrder[0], 1);
             // Order entries are record numbers counted from 1, so in a full table index 511 holds
             // 512.
             EXPECT_EQ(loaded.m_twoToneContactOrder[511], 512);
         }},
        {"a 1.54 file keeps the DTMF decode defaults", kMdcSub,
         [](QByteArray& f) { SetVersion(f, u"V1.54"); }, true,
         [](const CMachineData&, const CMachineData& loaded) {
             auto defaults = DefaultImage(kModel, kMdcSub);
             EXPECT_TRUE(SameTable(loaded.m_dtmfDecodes, defaults->m_dtmfDecodes));
         }},
        {"codes of bracketed symbols in a 5-tone contact take only the symbols its field holds", kFiveToneSub,
         [](QByteArray& f) {
             Patch(f, "/6/7/1", 32, {20, 27, 28, 30, 0, 1, 2, 3});
         },
         true,
         [](const CMachineData&, const CMachineData& loaded) {
             // Code 20 is (A1) and code 27 is (A8), four characters each. The next bracketed
             // symbol no longer fits, and reading ends there: the single-character codes 0 to 3
             // further on are not taken either.
             EXPECT_STREQ(loaded.m_fiveToneContacts[0].digits, "(A1)(A8)");
         }},
        {"a DTMF digit count beyond the codes takes the codes there are", kMdcSub,
         [](QByteArray& f) {
             // Child 17 is the contact at index 16, and child 2 below is the system at index 1, as
             // children are numbered from 1.
             Patch(f, "/17/2/17", 20, {200});
             Patch(f, "/17/1/2", 9, {9});
         },
         true,
         [](const CMachineData& full, const CMachineData& loaded) {
             EXPECT_EQ(loaded.m_dtmfContacts[16].digitCount, 200) << "kept as stored";
             // The count of 200 does not lead the reader past the stored codes: the text is the
             // same as before the change.
             EXPECT_STREQ(loaded.m_dtmfContacts[16].digits, full.m_dtmfContacts[16].digits);
             EXPECT_EQ(loaded.m_dtmfSystems[1].codeLength1, 9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto full = DefaultImage(kModel, c.subType);
        // Puts more than the defaults into the tables, so that the checks can tell values read
        // from the file from values left at their defaults.
        FillFullAnalogImage(*full);
        QByteArray file = SavedBytes(*full);
        c.change(file);
        auto loaded = DefaultImage(kModel, c.subType);
        // Covers both outcomes; where a failure is expected, nothing is asked of the image
        // afterwards.
        ASSERT_EQ(loaded->LoadDataBytes(file), c.loads);
        if (c.check)
            c.check(*full, *loaded);
    }
}

// Node /18 lists the MDC1200 contacts, then the 2-tone contacts, then the DTMF call list.
TEST(AnalogTables, CallIndexListsEveryContactInUseByFamily)
{
    struct Case {
        const char* model;
        // Only the used head of the list; the loop checks the rest of the node separately.
        QByteArray expected;
    };
    // An entry is four bytes: the family (3 for MDC1200, 1 for 2-tone, 2 for DTMF), 0xFF, the
    // contact number and 0. So 3, 0xFF, 4, 0 is MDC1200 contact 4. The entries follow each other
    // without gaps, although the records in use are scattered.
    const Case cases[] = {
        {"VR615",
         Bytes({3, 0xFF, 1, 0, 3, 0xFF, 4, 0, 1, 0xFF, 2, 0, 2, 0xFF, 1, 0, 2, 0xFF, 3, 0, 2, 0xFF, 9, 0})},
        // A model without 2-tone tables has no 2-tone contact to call.
        {"QJ205F", Bytes({3, 0xFF, 1, 0, 3, 0xFF, 4, 0, 2, 0xFF, 1, 0, 2, 0xFF, 3, 0, 2, 0xFF, 9, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto image = DefaultImage(QString::fromLatin1(c.model), 0x04);
        // Leaves the two records between free, so the index has to skip them. A contact's number
        // is its index + 1, here 4.
        image->m_mdcContacts[3] = image->m_mdcContacts[0];
        image->m_mdcContacts[3].contactNumber = 4;
        fillFree(image->m_twoToneContacts[0]);
        // Copied from a fresh image, because this image's own record 0 was freed on the line
        // before.
        image->m_twoToneContacts[1] = DefaultImage(QString::fromLatin1(c.model), 0x04)->m_twoToneContacts[0];
        image->m_twoToneContacts[1].contactNumber = 2;
        // Together with the default record 0, these give the DTMF contacts 1, 3 and 9.
        for (int i : {2, 8}) {
            image->m_dtmfContacts[i] = image->m_dtmfContacts[0];
            image->m_dtmfContacts[i].contactNumber = uint16_t(i + 1);
        }
        const QByteArray file = SavedBytes(*image);
        // Room for 6144 / 4 = 1536 entries. A shorter node would give fewer bytes here and fail
        // the last comparison.
        const QByteArray index = Data(file, "/18", 0, 6144);
        EXPECT_EQ(index.left(c.expected.size()).toHex(), c.expected.toHex());
        // Everything behind the last entry must be 0xFF, so an extra entry or leftover bytes would
        // show up here.
        EXPECT_EQ(index.mid(c.expected.size()), QByteArray(6144 - c.expected.size(), char(0xFF)));
    }
}
