#pragma once
// Whether a firmware file fits the radio it is about to be sent to: the version, family and kind
// rules over the file's trailer and the radio's answer to the firmware query, and the query and
// header exchange that carries them out on one link.

#include "core/link/bulkdownload.h"

#include <QString>
#include <cstdint>

// Values of the file's trailer.
struct FirmwareFileValues {
    uint8_t imageFlag = 0;
    uint8_t familyCode = 255;
    int version = 0;
    int kind = 0;
};
FirmwareFileValues FirmwareValuesOfTrailer(const uint8_t* trailer);

// The family code of the trailer's family character (255 for an unlisted one).
uint8_t FileFamilyCode(char c);
// 100 x d0 + 10 x d1 + d2, each a hexadecimal digit.
int FileVersionNumber(char d0, char d1, char d2);
// '1' gives kind 1; '0' and any other character kind 0.
int FileKindOf(char c);

// Values of the radio's reply to the firmware query (the identity block from reply byte 3 on).
struct RadioFirmwareValues {
    QString model;
    QString versionText;
    uint8_t subType = 0;
    uint8_t kindMarker = 0; // 0xA5: the radio takes kind-1 images
    int fwNumber = 0;       // the build number of the version text
};
// False for a reply too short to hold the identity block.
bool ParseFirmwareQueryReply(const uint8_t* data, size_t length, RadioFirmwareValues* out);

// "V1.02.345" gives 102: from the second character up to the second after the first '.', the
// '.' removed, read as a decimal number.
int RadioVersionNumber(const QString& versionText);
// The build number: three digits after the second '.' of a version text of ten or more
// characters, 0 otherwise.
int RadioFwNumber(const QString& versionText);
uint8_t RadioFamilyCode(const QString& model, uint8_t subType);

bool VersionRulePasses(int fileVersion, int radioVersion, bool checkMarkerExists);
bool FamilyRulePasses(uint8_t radioFamily, uint8_t fileFamily, uint8_t subType, const QString& model,
                      int fwNumber);
bool KindRulePasses(int fileKind, uint8_t kindMarker);

enum class FirmwareCheckOutcome {
    QueryFailed,
    VersionMalformed, // batch only: fewer than three dots in the version text
    AtTargetVersion,  // batch only: the radio already runs the target version
    VersionMismatch,
    HeaderFailed,
    KindMismatch,
    FamilyMismatch,
    Accepted,
};

struct FirmwareCheckOptions {
    bool checkMarkerExists = false; // the start directory's marker lifts the version rule
    bool batch = false;             // the batch tests of the version text apply
    QString targetVersion;          // batch: radios already at it are passed over
    int queryDelayMs = 0;
};

struct FirmwareCheckResult {
    FirmwareCheckOutcome outcome = FirmwareCheckOutcome::QueryFailed;
    RadioFirmwareValues radio;
};

// Query, rules, header and, when a rule failed, the abort byte. Accepted leaves the radio waiting
// for imageLength bytes of data.
FirmwareCheckResult RunFirmwareCheck(LinkSession& session, const FirmwareFileValues& file,
                                     uint32_t imageLength, const FirmwareCheckOptions& options);
