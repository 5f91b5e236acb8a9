#pragma once
// The voice project (".asd" file): which prompt categories go to the radio, in which order, and
// the WAV file of each of the 16 prompts of every chosen category. Held as the file's bytes so
// that what is opened is saved back unchanged; texts are read and written field by field.
// Also the voice data built from it for a download, and the download of that data.

#include "core/link/bulkdownload.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace olvy {
struct SaveError;
}

constexpr int VOICE_CATEGORIES = 9;
constexpr int VOICE_ITEMS = 16;
constexpr size_t VOICE_CATEGORY_SIZE = 72;
constexpr size_t VOICE_ITEM_SIZE = 1158;
constexpr size_t VOICE_PROJECT_SIZE = 168048;
constexpr size_t VOICE_SLOT_BYTES = 512000; // one group on the radio
constexpr size_t VOICE_ITEM_BYTES = 32000;  // one prompt
constexpr size_t VOICE_DATA_BYTES = VOICE_SLOT_BYTES * VOICE_CATEGORIES;

struct VoiceCategory {
    QString number; // "1" .. "9"; empty: no category
    QString name;
    bool operator==(const VoiceCategory&) const = default;
};

struct VoiceItem {
    QString path;
    QString size;
    QString status;
    bool operator==(const VoiceItem&) const = default;
};

class VoiceProject {
public:
    // A fresh project: every category not chosen, no files.
    VoiceProject();
    // The names of the nine categories, by code (the language texts).
    static QStringList CategoryNames();
    static VoiceProject Fresh();

    // False (project unchanged) for a file that does not open or is not 168048 bytes long.
    bool Load(const QString& path);
    // Through the checked writer; the reason of a failure in error when given.
    bool Save(const QString& path, olvy::SaveError* error = nullptr) const;
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    bool operator==(const VoiceProject& other) const { return m_bytes == other.m_bytes; }

    // The entries of the two tables with a number, in table order.
    std::vector<VoiceCategory> Source() const;
    std::vector<VoiceCategory> Downloads() const;
    void SetSource(const std::vector<VoiceCategory>& rows);
    void SetDownloads(const std::vector<VoiceCategory>& rows);

    VoiceItem Item(int group, int slot) const;
    void SetItem(int group, int slot, const VoiceItem& item);
    void ClearGroup(int group);

    // ">>": the source row (the first when -1) goes to the end of the downloads; false when refused.
    bool AddGroup(int sourceRow);
    // "<<": the download row (the last when -1) goes back to the source; the later groups move
    // forward and the last place is left empty. The group index removed, -1 when nothing moved.
    int RemoveGroup(int downloadRow);

    // The code (0-8) of a download group: the category whose name it carries, else its number - 1;
    // -1 when neither names one.
    int GroupCode(int group) const;

private:
    QString Text(size_t offset, size_t bytes) const;
    void SetText(size_t offset, size_t bytes, const QString& text);
    std::vector<VoiceCategory> Table(size_t offset) const;
    void SetTable(size_t offset, const std::vector<VoiceCategory>& rows);
    static size_t ItemOffset(int group, int slot);

    std::vector<uint8_t> m_bytes;
};

// Builds the voice data (VOICE_DATA_BYTES, zero where no sample goes) of the download groups.
// 0, or the text to stop with: 7431 no group, 7430 a slot without a file, 7431 a file that is gone,
// 7436 a file too short to hold a WAV header or unreadable. *badPath names the file.
int BuildVoiceData(const VoiceProject& project, std::vector<uint8_t>& data, QString* badPath = nullptr);

struct VoiceGroupResult {
    bool prepared = false; // the radio took the prepare command
    BulkStreamResult stream;
};
// One group: the prepare command with its code, then 1000 blocks and the status blocks.
VoiceGroupResult DownloadVoiceGroup(LinkSession& session, uint8_t code, const uint8_t* slot,
                                    const BulkStreamOptions& options);
