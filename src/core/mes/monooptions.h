#pragma once
// MonoOptions: the station's switches and files for one work order, read from MONO.ini in the
// work order's configuration folder, and how the server's folder name becomes a local folder.

#include <QByteArray>
#include <QString>
#include <array>

struct MonoOptions {
    bool writeFrequency = false;
    QString freqDataFile;
    bool writeSn = false;
    bool writeEsn = false;
    bool writeVoice = false;
    QString voiceFile;
    bool writeAdjust = false;
    QString adjustDataFile;
    bool testVco = false;
    bool writeHardVersion = false;
    bool writePowerOnPic = false;
    QString powerOnPicFile;
    bool writeMulLanguage = false;
    QString mulLanguageFile;
    QByteArray hardVersion;
    // Verify_RadioName, _FreqRange, _SubModel, _SerialNumber, _McuVersion, _PCVersion,
    // _HardVersion, _ESN, _FlashType.
    std::array<bool, 9> verify{};
    static const std::array<const char*, 9> kVerifyKeys;
};

// The path with each missing name matched to an entry of its folder without regard to case
// (files made on Windows); the path as given when nothing matches.
QString ResolvePathCase(const QString& path);
// MONO.ini in the folder, found without regard to case; empty when there is none.
QString FindMonoIni(const QString& directory);
// A value of MONO.ini, at most 1024 characters; empty when missing.
QString ReadMonoIni(const QString& directory, const QString& section, const QString& key);
// Fills the options from section [option]; false when the folder has no MONO.ini. A missing key
// reads as empty: its switch is off, its path the folder itself.
bool LoadMonoOptions(const QString& directory, MonoOptions* options);

// The local folder of a server folder name: a prefix of prefixMap ("\\srv\share=/mnt/share;D:\=/d",
// compared without regard to case and slash direction) is replaced by its local folder, and
// backslashes become slashes.
QString MapServerPath(const QString& serverPath, const QString& prefixMap);
