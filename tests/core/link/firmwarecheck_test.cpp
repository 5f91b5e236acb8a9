// The firmware compatibility rules, and the check run against the simulated radio.
#include "core/link/filedownload.h"
#include "core/link/firmwarecheck.h"
#include "simlink.h"

#include <gtest/gtest.h>

TEST(FirmwareCheck, TrailerValues)
{
    // The first character selects the family through a table, the next three give the version as
    // hundreds, tens and ones, and the last gives the kind. Letters count on from 10, so "1A0" is
    // 100 + 100 + 0 = 200 and "fff" is 1500 + 150 + 15 = 1665; "1G0" is 100 - 10 + 0 = 90.
    struct Case {
        const char* trailer; // bytes 5..9
        uint8_t family;
        int version;
        int kind;
    } cases[] = {
        {"K1011", 13, 101, 1},  {"01A00", 0, 200, 0}, {"41G00", 3, 90, 0}, // 'G' counts as -1
        {"Z123X", 255, 123, 0}, // unlisted family; an unknown kind character is kind 0
        {"9fff1", 6, 1665, 1},  {"H0002", 12, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t t[10] = {0, 0, 0, 0, 1};
        // Exactly five characters are copied; the terminating zero would land behind the end of
        // the array.
        std::memcpy(t + 5, c.trailer, 5);
        const FirmwareFileValues v = FirmwareValuesOfTrailer(t);
        EXPECT_EQ(v.familyCode, c.family) << c.trailer;
        EXPECT_EQ(v.version, c.version) << c.trailer;
        EXPECT_EQ(v.kind, c.kind) << c.trailer;
    }
}

TEST(FirmwareCheck, RadioVersionNumbers)
{
    // The version is the first number times 100 plus the second, so "V1.23" gives 123, but a lone
    // first number stays as it is: "V7" gives 7. The build number is taken from the first three
    // digits of the third part: 2033 gives 203.
    struct Case {
        const char* text;
        int version;
        int fw;
    } cases[] = {
        {"V1.02.345", 102, 0}, // too short for a build number
        {"V1.23.105A", 123, 105}, {"R5.24.2033.1", 524, 203}, {"V7", 7, 0}, {"X9", 9, 0}, {"", 0, 0},
        {"V2.x", 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RadioVersionNumber(QString::fromLatin1(c.text)), c.version) << c.text;
        EXPECT_EQ(RadioFwNumber(QString::fromLatin1(c.text)), c.fw) << c.text;
    }
    // The first argument is the file's version, the second the radio's. A file may be older or
    // equal but not newer, unless the last argument lifts the rule.
    EXPECT_TRUE(VersionRulePasses(101, 555, false));
    EXPECT_TRUE(VersionRulePasses(123, 123, false));
    EXPECT_FALSE(VersionRulePasses(124, 123, false));
    EXPECT_TRUE(VersionRulePasses(124, 123, true));
}

TEST(FirmwareCheck, FamilyTableAndRule)
{
    // The family depends on model and sub-type together: VR615 is 0 with sub-type 2 and 6 with 18.
    // Code 238 stands for a pair without an entry, and no file passes for it. Equal family codes
    // do not mean equal rules: VR305 and VR625 are both 11, yet the first takes every family tried
    // and the second only 11 and 13.
    struct Case {
        const char* model;
        uint8_t subType;
        uint8_t family;
        std::vector<uint8_t> takes; // file families that pass, of those tried
    } cases[] = {
        {"VR615", 2, 0, {0, 13}},   {"VR615", 18, 6, {6}},
        {"VR615", 7, 238, {}},      {"WB510", 18, 2, {2, 4}},
        {"WB510", 0, 2, {2, 13}},   {"VR305", 0, 11, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 255}},
        {"VR625", 0, 11, {11, 13}}, {"VR615Gx", 50, 12, {12, 13}},
        {"VR615Gx", 0, 12, {12}},   {"QJ205F", 0, 5, {5}},
        {"VB550(Z)", 0, 10, {10}},  {"Nobody", 0, 238, {}},
    };
    // The passing families are collected in this order, so each expected list has to be written in
    // the same order.
    const std::vector<uint8_t> tried = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 255};
    for (const Case& c : cases) {
        const QString model = QString::fromLatin1(c.model);
        const uint8_t r = RadioFamilyCode(model, c.subType);
        EXPECT_EQ(r, c.family) << c.model << int(c.subType);
        std::vector<uint8_t> takes;
        for (uint8_t f : tried)
            if (FamilyRulePasses(r, f, c.subType, model, 100))
                takes.push_back(f);
        EXPECT_EQ(takes, c.takes) << c.model << int(c.subType);
    }
    // A QJ205F whose build number is 200 refuses its own family.
    EXPECT_FALSE(FamilyRulePasses(5, 5, 0, QStringLiteral("QJ205F"), 200));
    // A kind-1 file needs the marker 0xA5 on the radio, and a kind-0 file is refused by it.
    // Another nonzero value such as 0x5A does not count as the marker.
    EXPECT_TRUE(KindRulePasses(1, 0xA5));
    EXPECT_TRUE(KindRulePasses(0, 0x00));
    EXPECT_FALSE(KindRulePasses(0, 0xA5));
    EXPECT_FALSE(KindRulePasses(1, 0x5A));
}

namespace {

// One simulated radio with its link. The link keeps using the simulator it is built on, so sim has
// to be declared first: members are constructed in order of declaration.
struct CheckRun {
    RadioSim sim;
    SimLinkTransport link{sim};
    explicit CheckRun(const std::string& model, const std::string& version, uint8_t subType,
                      uint8_t marker = 0)
    {
        RadioSim::Config config;
        config.identity = MakeRadioIdentity(model, version, "HW", 400, 470, subType);
        // The marker the kind rule looks at travels in the identity, so it must be set before the
        // configuration is handed to the simulator.
        config.identity[167] = marker;
        sim.setConfig(config);
        link.retryDelayMs = 0;
    }
    // Runs the check in a session of its own, with a file length of 1000 that the tests look for
    // in the header.
    FirmwareCheckResult run(const char* trailer, FirmwareCheckOptions options = {})
    {
        uint8_t t[10] = {0, 0, 0, 0, 0x33};
        std::memcpy(t + 5, trailer, 5);
        LinkSession session(link);
        return RunFirmwareCheck(session, FirmwareValuesOfTrailer(t), 1000, options);
    }
};

} // namespace

// What the radio receives for each outcome: the query always, the header for every outcome
// after the version rule, the abort byte after it for a family or kind mismatch.
TEST(FirmwareCheck, OutcomesOnTheWire)
{
    using O = FirmwareCheckOutcome;
    // The first option lets a newer file through, as the second K1240 row shows. The second option
    // makes the check examine the radio's version text, which has to be well formed, and the third
    // is the target to compare it with: "R5.24.2033.7" already counts as "R5.24.2033" despite its
    // last part.
    struct Case {
        const char* model;
        const char* version;
        uint8_t subType, marker;
        const char* trailer;
        FirmwareCheckOptions options;
        O outcome;
        bool header, aborted;
    } cases[] = {
        {"VR615", "V1.23.105A", 2, 0, "K1230", {}, O::Accepted, true, false},
        {"VR615", "V1.23.105A", 2, 0, "K1240", {}, O::VersionMismatch, false, false},
        {"VR615", "V1.23.105A", 2, 0, "K1240", {true, false, {}, 0}, O::Accepted, true, false},
        {"VR615", "V1.23.105A", 2, 0, "K1011", {}, O::KindMismatch, true, true},
        // A kind-0 file on a radio with the marker fails the kind rule even when the family fits.
        {"VR615", "V1.23.105A", 2, 0xA5, "K1010", {}, O::KindMismatch, true, true},
        // Both rules fail: the kind is reported.
        {"VR615", "V1.23.105A", 2, 0xA5, "11010", {}, O::KindMismatch, true, true},
        {"VR615", "V1.23.105A", 2, 0, "11010", {}, O::FamilyMismatch, true, true},
        {"VR615", "V1.23", 2, 0, "K1010", {false, true, {}, 0}, O::VersionMalformed, false, false},
        {"VR615",
         "R5.24.2033.7",
         2,
         0,
         "K1010",
         {false, true, "R5.24.2033", 0},
         O::AtTargetVersion,
         false,
         false},
        {"VR615", "R5.24.2033.7", 2, 0, "K1010", {false, true, "R5.24.2034", 0}, O::Accepted, true, false},
    };
    for (const Case& c : cases) {
        CheckRun run(c.model, c.version, c.subType, c.marker);
        const FirmwareCheckResult result = run.run(c.trailer, c.options);
        EXPECT_EQ(result.outcome, c.outcome) << c.trailer << " " << c.version;
        const auto records = run.sim.download().records();
        // The query alone opens a record, so there is one even when the version rule stops the
        // check. The lines below index it and need this to hold.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].headerSeen, c.header) << c.trailer;
        EXPECT_EQ(records[0].aborted, c.aborted) << c.trailer;
        EXPECT_EQ(records[0].headerLength, c.header ? 1000u : 0u);
    }
}

TEST(FirmwareCheck, QueryAndHeaderFailures)
{
    CheckRun refused("VR615", "V1.23.105A", 2);
    refused.sim.download().setConfig({.refusePrepare = true});
    EXPECT_EQ(refused.run("K1230").outcome, FirmwareCheckOutcome::QueryFailed);

    // The header cannot be written: no abort byte follows.
    RadioSim::Config config;
    config.identity = MakeRadioIdentity("VR615", "V1.23.105A", "HW", 400, 470, 2);
    config.fault = RadioSim::Fault::Drop;
    // The query still gets through and the header then fails. The trailer K1011 would otherwise
    // end in a kind mismatch with an abort byte, so the missing abort shows that the failed header
    // ends the check first.
    config.faultAfter = 1;
    CheckRun dropped("VR615", "V1.23.105A", 2);
    // This replaces the whole configuration made by the constructor, which is why the identity is
    // built again above.
    dropped.sim.setConfig(config);
    EXPECT_EQ(dropped.run("K1011").outcome, FirmwareCheckOutcome::HeaderFailed);
    EXPECT_FALSE(dropped.sim.download().records().at(0).aborted);
}

// A firmware download end to end: the file without its trailer arrives, and a wrong status block
// gives its own text.
TEST(FirmwareCheck, FirmwareDownloadArrives)
{
    // The size is above 65535 on purpose: a length cut to 16 bits would come out as 70000 - 65536
    // = 4464 and the comparison of the data would fail.
    std::vector<uint8_t> image(70000);
    // The shifted term keeps the pattern from repeating every 256 bytes: byte 0 is 0 and byte 256
    // is 2. A block that is repeated or out of place therefore shows up.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i ^ (i >> 7));
    for (uint8_t status : {uint8_t(0), uint8_t(5)}) {
        CheckRun run("VR615", "V1.23.105A", 2);
        run.sim.download().setConfig({.firstStatus = status});
        FileDownloadRequest request;
        request.mode = FILE_LOAD_FIRMWARE;
        request.data = image;
        const uint8_t t[10] = {0, 0, 0, 0, 0x33, 'K', '1', '2', '3', '0'};
        request.firmware = FirmwareValuesOfTrailer(t);
        const FileDownloadResult result = RunFileDownload(run.link, request, {});
        const auto record = run.sim.download().records().at(0);
        // The second byte is byte 4 of the trailer, 0x33.
        EXPECT_EQ(record.prepareData, (std::vector<uint8_t>{0x00, 0x33}));
        // The image is complete in both runs: status 5 changes the reported result, not the data
        // that was sent.
        EXPECT_EQ(record.data, image);
        EXPECT_EQ(result.text, status == 0 ? 90045 : 91024);
        EXPECT_EQ(result.success, status == 0);
    }
}
