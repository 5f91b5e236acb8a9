// The voice project and its download.
#include "core/link/voiceproject.h"

#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/base/files.h"
#include "core/link/linkframe.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

// The file is two tables of nine 72-byte categories, at 0 and 648, then from 1296 on the 9 x 16
// items of 1158 bytes: 1296 + 144 x 1158 = 168048.
constexpr size_t kSourceTable = 0;
constexpr size_t kDownloadTable = VOICE_CATEGORIES * VOICE_CATEGORY_SIZE;
constexpr size_t kItems = 2 * VOICE_CATEGORIES * VOICE_CATEGORY_SIZE;
// Field sizes in bytes of 16-bit text: 8 + 64 make one category, 1026 + 66 + 66 make one item.
constexpr size_t kNumberBytes = 8;
constexpr size_t kNameBytes = 64;
constexpr size_t kPathBytes = 1026;
constexpr size_t kSizeBytes = 66;
constexpr size_t kStatusBytes = 66;
// The position in this list is the category code, so reordering it changes what GroupCode finds by
// name.
constexpr int kCategoryTexts[VOICE_CATEGORIES] = {7402, 7403, 7406, 7407, 7412, 7411, 7410, 7405, 7414};

constexpr int kTextNoGroup = 7431;
constexpr int kTextNoFile = 7430;
constexpr int kTextFileGone = 7431;
constexpr int kTextBadWave = 7436;

static_assert(kItems + VOICE_CATEGORIES * VOICE_ITEMS * VOICE_ITEM_SIZE == VOICE_PROJECT_SIZE);

} // namespace

VoiceProject::VoiceProject() : m_bytes(VOICE_PROJECT_SIZE, 0)
{
    const QStringList names = CategoryNames();
    std::vector<VoiceCategory> source;
    // The number is the code plus one; GroupCode relies on this when a name does not match.
    for (int code = 0; code < VOICE_CATEGORIES; ++code)
        source.push_back({QString::number(code + 1), names.at(code)});
    SetSource(source);
}

VoiceProject VoiceProject::Fresh()
{
    return VoiceProject();
}

QStringList VoiceProject::CategoryNames()
{
    QStringList names;
    for (int number : kCategoryTexts)
        names << theUf.LoadLangString(number);
    return names;
}

bool VoiceProject::Load(const QString& path)
{
    QByteArray bytes;
    // The field offsets are fixed, so a file of another size cannot be addressed. m_bytes is
    // assigned after both tests have passed.
    if (platform::readRegularFile(path, qint64(VOICE_PROJECT_SIZE), &bytes) != platform::FileRead::Ok ||
        size_t(bytes.size()) != VOICE_PROJECT_SIZE)
        return false;
    m_bytes.assign(bytes.begin(), bytes.end());
    return true;
}

bool VoiceProject::Save(const QString& path, olvy::SaveError* error) const
{
    return olvy::writeFileAtomically(
        path, QByteArray(reinterpret_cast<const char*>(m_bytes.data()), qsizetype(m_bytes.size())), error);
}

QString VoiceProject::Text(size_t offset, size_t bytes) const
{
    return olvy::le16Text(m_bytes.data() + offset, bytes / 2, false);
}

// Text longer than the field is cut, leaving one unit for the zero terminator: a number keeps 3
// characters, a name 31, a path 512.
void VoiceProject::SetText(size_t offset, size_t bytes, const QString& wanted)
{
    const QString text = wanted.left(qsizetype(bytes / 2 - 1));
    // A field that already reads so keeps its bytes, whatever follows its terminator.
    if (Text(offset, bytes) == text)
        return;
    std::memset(m_bytes.data() + offset, 0, bytes);
    // Units go in low byte first; the memset before has already put zeros after the last one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        m_bytes[offset + size_t(2 * i)] = uint8_t(text.at(i).unicode());
        m_bytes[offset + size_t(2 * i) + 1] = uint8_t(text.at(i).unicode() >> 8);
    }
}

// Rows without a number are dropped, so an index into the result equals the table position as long
// as the used rows have no gap. Writing numbered rows through SetTable leaves none.
std::vector<VoiceCategory> VoiceProject::Table(size_t offset) const
{
    std::vector<VoiceCategory> rows;
    for (int i = 0; i < VOICE_CATEGORIES; ++i) {
        const size_t at = offset + size_t(i) * VOICE_CATEGORY_SIZE;
        VoiceCategory entry{Text(at, kNumberBytes), Text(at + kNumberBytes, kNameBytes)};
        if (!entry.number.isEmpty())
            rows.push_back(entry);
    }
    return rows;
}

// Rewrites all nine places: those past the end of rows become empty, and rows beyond the ninth are
// ignored.
void VoiceProject::SetTable(size_t offset, const std::vector<VoiceCategory>& rows)
{
    for (int i = 0; i < VOICE_CATEGORIES; ++i) {
        const size_t at = offset + size_t(i) * VOICE_CATEGORY_SIZE;
        const VoiceCategory entry = size_t(i) < rows.size() ? rows[size_t(i)] : VoiceCategory{};
        SetText(at, kNumberBytes, entry.number);
        SetText(at + kNumberBytes, kNameBytes, entry.name);
    }
}

std::vector<VoiceCategory> VoiceProject::Source() const
{
    return Table(kSourceTable);
}

std::vector<VoiceCategory> VoiceProject::Downloads() const
{
    return Table(kDownloadTable);
}

void VoiceProject::SetSource(const std::vector<VoiceCategory>& rows)
{
    SetTable(kSourceTable, rows);
}

void VoiceProject::SetDownloads(const std::vector<VoiceCategory>& rows)
{
    SetTable(kDownloadTable, rows);
}

// No range check here; Item and SetItem do it first. The group is the position among the
// downloads, not the category code. Group 1, slot 2 lies at 1296 + (16 + 2) x 1158 = 22140.
size_t VoiceProject::ItemOffset(int group, int slot)
{
    return kItems + (size_t(group) * VOICE_ITEMS + size_t(slot)) * VOICE_ITEM_SIZE;
}

VoiceItem VoiceProject::Item(int group, int slot) const
{
    if (group < 0 || group >= VOICE_CATEGORIES || slot < 0 || slot >= VOICE_ITEMS)
        return {};
    const size_t at = ItemOffset(group, slot);
    return {Text(at, kPathBytes), Text(at + kPathBytes, kSizeBytes),
            Text(at + kPathBytes + kSizeBytes, kStatusBytes)};
}

void VoiceProject::SetItem(int group, int slot, const VoiceItem& item)
{
    if (group < 0 || group >= VOICE_CATEGORIES || slot < 0 || slot >= VOICE_ITEMS)
        return;
    const size_t at = ItemOffset(group, slot);
    SetText(at, kPathBytes, item.path);
    SetText(at + kPathBytes, kSizeBytes, item.size);
    SetText(at + kPathBytes + kSizeBytes, kStatusBytes, item.status);
}

void VoiceProject::ClearGroup(int group)
{
    for (int slot = 0; slot < VOICE_ITEMS; ++slot)
        SetItem(group, slot, {});
}

// Moves the category between the tables and leaves the items alone: the new group takes the item
// place after the last group, which RemoveGroup clears when it frees it.
bool VoiceProject::AddGroup(int sourceRow)
{
    std::vector<VoiceCategory> source = Source();
    std::vector<VoiceCategory> downloads = Downloads();
    if (downloads.size() >= size_t(VOICE_CATEGORIES) || source.empty())
        return false;
    const size_t row = sourceRow < 0 ? 0 : size_t(sourceRow);
    if (row >= source.size())
        return false;
    downloads.push_back(source[row]);
    source.erase(source.begin() + long(row));
    SetSource(source);
    SetDownloads(downloads);
    return true;
}

int VoiceProject::RemoveGroup(int downloadRow)
{
    std::vector<VoiceCategory> source = Source();
    std::vector<VoiceCategory> downloads = Downloads();
    if (downloads.empty())
        return -1;
    const size_t row = downloadRow < 0 ? downloads.size() - 1 : size_t(downloadRow);
    if (row >= downloads.size())
        return -1;
    // Counted before the erase, as the loop needs the old number of groups. With three groups and
    // row 0, the items of 1 go to 0, those of 2 to 1, then place 2 is cleared.
    const int n = int(downloads.size());
    source.push_back(downloads[row]);
    downloads.erase(downloads.begin() + long(row));
    SetSource(source);
    SetDownloads(downloads);
    for (int g = int(row); g + 1 < n; ++g)
        for (int slot = 0; slot < VOICE_ITEMS; ++slot)
            SetItem(g, slot, Item(g + 1, slot));
    ClearGroup(n - 1);
    return int(row);
}

int VoiceProject::GroupCode(int group) const
{
    const std::vector<VoiceCategory> downloads = Downloads();
    if (group < 0 || size_t(group) >= downloads.size())
        return -1;
    const QStringList names = CategoryNames();
    const QString& name = downloads[size_t(group)].name;
    // An empty name is kept out of the search, so that it cannot match an empty language text.
    const int byName = name.isEmpty() ? -1 : int(names.indexOf(name));
    if (byName >= 0)
        return byName;
    // A project saved under another language: its number still names the category.
    bool ok = false;
    const int number = downloads[size_t(group)].number.toInt(&ok);
    return ok && number >= 1 && number <= VOICE_CATEGORIES ? number - 1 : -1;
}

int BuildVoiceData(const VoiceProject& project, std::vector<uint8_t>& data, QString* badPath)
{
    const size_t groups = project.Downloads().size();
    if (groups == 0)
        return kTextNoGroup;
    // A first pass over the paths, before the 4608000 bytes are filled: a missing file stops the
    // build with data untouched. *badPath is set ahead of the tests, so a failure leaves it on the
    // file concerned.
    for (size_t g = 0; g < groups; ++g)
        for (int k = 0; k < VOICE_ITEMS; ++k) {
            const QString path = project.Item(int(g), k).path;
            if (badPath)
                *badPath = path;
            if (path.isEmpty())
                return kTextNoFile;
            if (!QFileInfo(path).isFile())
                return kTextFileGone;
        }
    // From here on a failure leaves data partly filled, so the caller must go by the return value.
    data.assign(VOICE_DATA_BYTES, 0);
    for (size_t g = 0; g < groups; ++g)
        for (int k = 0; k < VOICE_ITEMS; ++k) {
            const QString path = project.Item(int(g), k).path;
            if (badPath)
                *badPath = path;
            QFile file(path);
            if (!olvy::openRegularFile(file) || file.size() < qint64(WAVE_HEADER_SIZE))
                return kTextBadWave;
            // The 32000-byte limit counts the header too: a longer file gives 32000 minus the
            // header size, and the rest of its place stays zero.
            const qint64 take = std::min<qint64>(file.size(), VOICE_ITEM_BYTES) - qint64(WAVE_HEADER_SIZE);
            if (!file.seek(qint64(WAVE_HEADER_SIZE)))
                return kTextBadWave;
            // Sixteen prompts of 32000 bytes fill a group's 512000 exactly; prompt 2 of group 1
            // starts at 512000 + 64000 = 576000.
            uint8_t* at = data.data() + g * VOICE_SLOT_BYTES + size_t(k) * VOICE_ITEM_BYTES;
            if (take > 0 && file.read(reinterpret_cast<char*>(at), take) != take)
                return kTextBadWave;
        }
    if (badPath)
        badPath->clear();
    return 0;
}

// slot must point to VOICE_SLOT_BYTES readable bytes. When the prepare command does not succeed,
// no data is streamed and result.stream keeps its defaults.
VoiceGroupResult DownloadVoiceGroup(LinkSession& session, uint8_t code, const uint8_t* slot,
                                    const BulkStreamOptions& options)
{
    VoiceGroupResult result;
    const BulkPrepare prepare = MakeBulkPrepare(BulkKind::Voice, VOICE_SLOT_BYTES, code);
    result.prepared = session.transact(prepare.command, prepare.data.data(), uint16_t(prepare.data.size()),
                                       LinkReplyCode(prepare.command));
    if (result.prepared)
        result.stream = StreamBulkData(session.link(), slot, VOICE_SLOT_BYTES, options);
    return result;
}
