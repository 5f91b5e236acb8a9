#include "core/model/machinedata.h"
#include "core/model/loadcheck.h"

#include <json/json.h>

#include "core/base/asidefile.h"
#include "core/base/atomicfile.h"
#include "core/base/log.h"
#include "core/base/threadcache.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/model/bytefield.h"
#include "core/model/datafilecheck.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "platform/regularfile.h"

namespace {

// Per-thread images kept for loads and their checks (see threadCache: the work kept at the
// program's end loads through them too).
struct KeptImage {
    CMachineData image;
};
struct LayoutImage {
    CMachineData image;
};
struct ReaderImage {
    CMachineData image;
};
// The layout a save of the model state last loaded writes.
struct LastLayout {
    ModelState state;
    RecFile layout;
    bool set = false;
};

} // namespace

namespace {

constexpr qsizetype kSaveReserve = 1024 * 1024;

// The sum of the bytes, sixteen at a time where the processor allows and the last few eight, four
// and one at a time (most records are not a multiple of sixteen long); with Copy, the bytes are
// copied to `out` on the way, so that a save sums what it writes without reading it back.
template <bool Copy> uint64_t byteSum(const uint8_t* bytes, int length, uint8_t* out = nullptr)
{
    uint64_t sum = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = zero;
    for (; length - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if constexpr (Copy)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(block, zero));
    }
    if (length - i >= 8) {
        const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        if constexpr (Copy)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), block);
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(block, zero));
        i += 8;
    }
    sum = uint64_t(_mm_cvtsi128_si64(lanes)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#endif
    if (length - i >= 4) {
        uint32_t word;
        std::memcpy(&word, bytes + i, 4);
        if constexpr (Copy)
            std::memcpy(out + i, &word, 4);
        sum += (word & 0xFF) + (word >> 8 & 0xFF) + (word >> 16 & 0xFF) + (word >> 24);
        i += 4;
    }
    for (; i < length; ++i) {
        sum += bytes[i];
        if constexpr (Copy)
            out[i] = bytes[i];
    }
    return sum;
}

// The node whose data starts at `data` is the file's tail: its flag and checksum are filled in where
// they lie, as WriteNodeData would write them, and summed from the fields (a header built in memory
// and read back whole stalls the processor, and a save appends every node of the file). Its links
// and checksum are still zero; its flag is set, so the sum is never that of an empty node.
void sealNode(uint8_t* data, uint16_t id, uint16_t length, uint16_t childCount, uint64_t dataSum)
{
    const auto bytesOf = [](uint32_t v) {
        return (v & 0xFF) + (v >> 8 & 0xFF) + (v >> 16 & 0xFF) + (v >> 24);
    };
    uint8_t* raw = data - NODE_HEADER_SIZE;
    const uint64_t sum =
        bytesOf(id) + bytesOf(NODE_FLAG_WRITTEN) + bytesOf(length) + bytesOf(childCount) + dataSum;
    put16(raw + offsetof(NODE_HEADER, flags), NODE_FLAG_WRITTEN);
    put16(raw + offsetof(NODE_HEADER, checksum), uint16_t(sum));
}

} // namespace

// Value-initialised, so no byte of a fresh image is indeterminate before its defaults or a load.
// The channel groupings start free: a zeroed list would read as in use. So do the PDT
// quick-exchange control channels, which no file carries.
CMachineData::CMachineData() : CMachineTables()
{
    fillFree(m_zones);
    fillFree(m_scanLists);
    fillFree(m_roamLists);
    fillFree(m_pdtPageBlocks.QuickExchCtrlChannels);
}
CMachineData::~CMachineData() = default;

// ---- node routines ----

int CMachineData::WriteNodeData(RecFile* file, uint32_t node, const void* data, int length)
{
    NODE_HEADER header;
    if (!data || length < 0 || !RecFileReadHeader(file, node, header))
        return -1;
    header.flags |= NODE_FLAG_WRITTEN;
    const int n = int(std::min<int64_t>(length, header.dataLength));
    uint8_t raw[NODE_HEADER_SIZE];
    header.ToBytes(raw);
    header.checksum = NodeChecksum(data, n, raw);
    header.ToBytes(raw);
    const int64_t offset = node < NODE_HEADER_SIZE ? 0 : node;
    if (RecFileSeek(file, offset, RECFILE_SEEK_SET) != 0 ||
        RecFileWrite(file, raw, NODE_HEADER_SIZE) != NODE_HEADER_SIZE)
        return -1;
    if (RecFileSeek(file, offset + NODE_HEADER_SIZE, RECFILE_SEEK_SET) != 0)
        return -1;
    return n == 0 ? 0 : int(RecFileWrite(file, data, n));
}

uint16_t CMachineData::NodeChecksum(const void* data, int length, const uint8_t* header)
{
    if (!data || !header)
        return 0xFFFF;
    // Summed wide and cut to 16 bits at the end, which gives the wrapping sum; bytes are never
    // negative, so a sum of 0 means every byte is 0.
    uint64_t sum = byteSum<false>(header, NODE_HEADER_SIZE);
    sum += byteSum<false>(static_cast<const uint8_t*>(data), length);
    if (sum == 0)
        return 0xFFFF;
    return uint16_t(sum - header[8] - header[9]);
}

uint16_t CMachineData::CalcBlockChecksum(const void* buffer, int count)
{
    if (!buffer || count <= 0)
        return 0xFFFF;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint16_t sum = 0;
    bool allZero = true;
    for (int i = 0; i < count; ++i) {
        allZero = allZero && bytes[i] == 0;
        if (i == 8 || i == 9 || (i >= 12 && i <= 15))
            continue;
        sum = uint16_t(sum + bytes[i]);
    }
    return allZero ? 0xFFFF : sum;
}

uint32_t CMachineData::AppendDataNode(uint32_t parent, uint16_t id, const void* data, uint16_t length,
                                      uint16_t childCount)
{
    if (!data) {
        RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, id, length, childCount);
        return 0;
    }
    uint8_t* out = nullptr;
    const uint32_t node =
        RecFileAppendNodeData(m_pFile, parent, NODE_LINK_CHILD, id, length, childCount, out);
    if (!node)
        return 0;
    // The data is copied as it is summed, and never zeroed first.
    sealNode(out, id, length, childCount, byteSum<true>(static_cast<const uint8_t*>(data), length, out));
    return node;
}

void CMachineData::SealPackedNode(uint8_t* data, uint16_t id, uint16_t length)
{
    sealNode(data, id, length, 0, byteSum<false>(data, length));
}

int CMachineData::ReadNodeAt(const char* path, void* buffer, int length)
{
    const uint32_t node = RecFileFindNode(m_pFile, path);
    if (!node)
        return -1;
    return std::max(0, RecFileReadData(m_pFile, node, buffer, length));
}

bool CMachineData::ForEachRecordChild(uint32_t node, int childLength, int maxChildren,
                                      const std::function<bool(const uint8_t* data)>& visit)
{
    return ForEachRecordChild(node, childLength, maxChildren, childLength, visit);
}

bool CMachineData::ForEachRecordChild(uint32_t node, int childLength, int maxChildren, int minLength,
                                      const std::function<bool(const uint8_t* data)>& visit)
{
    std::vector<uint8_t> padded;
    RecFileWalk children = RecFileChildren(m_pFile, node);
    NODE_HEADER header;
    int visited = 0;
    for (uint32_t child = children.Next(NODE_FILTER_WRITTEN, header); child && visited < maxChildren;
         child = children.Next(NODE_FILTER_WRITTEN, header), ++visited) {
        const uint8_t* data = RecFileRecordData(m_pFile, child, header, childLength, minLength, padded);
        if (!data || !visit(data))
            return false;
    }
    return true;
}

// ---- the cycle ----

void CMachineData::SetEnv(const ImageEnv& env)
{
    m_env = env;
    m_envSet = true;
}

const ImageEnv& CMachineData::Env() const
{
    if (!m_envSet) {
        m_env = ImageEnv::FromProgram();
        m_envSet = true;
    }
    return m_env;
}

void CMachineData::InitAllDefaults()
{
    InitAllDefaults(ModelState::Capture());
}

void CMachineData::InitAllDefaults(const ModelState& state)
{
    m_model = state;
    m_subTypeHeld = -1;
    m_fiveToneTablesLeft = false;
    m_model.maxChannels = 1024;
    for (const DefaultsStep& step : DefaultsOrder()) {
        if (step.when && !step.when(m_model))
            continue;
        if (auto init = SectionInfo(step.section).initDefaults)
            (this->*init)();
    }
    if (m_mirrorsProgramState)
        m_model.Restore();
}

void CMachineData::InitPocDevice()
{
    POC_DEVICE_INFO& poc = m_pocDevice;
    poc.IMEI_1 = poc.IMEI_2 = QStringLiteral("1111111111111111");
    poc.WIFIMAC = poc.BluetoothMAC = QStringLiteral("AA-BB_CC-DD-EE-FF");
    const uint32_t address = (192u << 24) | (168u << 16) | (1u << 8) | 100u; // 192.168.1.100
    poc.BusinessIP = poc.NetworkIP = poc.RemoveIP = poc.LogIP = address;
    poc.BusinessPort = poc.NetworkPort = poc.RemovePort = poc.LogPort = 2301;
    poc.Account = QStringLiteral("Admin");
    poc.Password.clear();
}

namespace {

// The bytes of the data file at path; false, with the failure noted on image, when it cannot be
// read.
bool readDataFile(CMachineData& image, const QString& path, QByteArray* bytes)
{
    const platform::FileRead read = platform::readRegularFile(path, DATA_FILE_LIMIT, bytes);
    if (read == platform::FileRead::Ok)
        return true;
    image.NoteLoadFailure(QString(), QString::fromLatin1(platform::fileReadText(read)),
                          read == platform::FileRead::Busy ? CMachineData::kBeingSavedText : 0);
    return false;
}

} // namespace

bool CMachineData::LoadDataFile(const QString& path)
{
    return LoadDataFile(path, g_bLoadingFromRadio);
}

bool CMachineData::LoadDataFile(const QString& path, bool fromRadio)
{
    QByteArray bytes;
    return readDataFile(*this, path, &bytes) && LoadDataBytes(bytes, fromRadio);
}

bool CMachineData::LoadDataFileWithJson(const QString& path)
{
    return LoadDataFileWithJson(path, g_bLoadingFromRadio);
}

bool CMachineData::LoadDataFileWithJson(const QString& path, bool fromRadio, QStringList* defaulted)
{
    if (defaulted)
        defaulted->clear();
    QByteArray bytes;
    if (!readDataFile(*this, path, &bytes))
        return false;
    // A model without a settings layout would load its identity alone, and leave the program on
    // a model that nothing can be saved as.
    QString model;
    const DataFileCheck check = CheckDataBytes(bytes, &model);
    if (check == DataFileCheck::UnknownModel || check == DataFileCheck::UnreadableModel ||
        check == DataFileCheck::CloneTemplate) {
        NoteLoadFailure(QString(), QStringLiteral("the file ") + DataFileCheckReason(check, model),
                        DataFileCheckText(check), {model});
        qCWarning(lcOlvy) << "data file not loaded:" << path << m_failure.why;
        return false;
    }
    // The document beside the file is checked before the image changes, so that a load either
    // takes both or neither.
    Json::Value beside;
    if (ModelTraitsOf(model).networkLink) {
        QString reason;
        m_jsonStop = {};
        m_jsonSaid = {};
        if (!ReadJsonBeside(path, beside, &reason, m_jsonTie, &m_jsonStop, &m_jsonSaid)) {
            // The reason names the document first, then why it was refused.
            const QString json = JsonPathBeside(path);
            NoteLoadFailure(QString(), reason, kJsonBesideText, {json, reason.mid(json.size() + 2)});
            qCWarning(lcOlvy) << "data file not loaded:" << m_failure.why;
            return false;
        }
    } else if (QFileInfo::exists(JsonPathBeside(path))) {
        qCInfo(lcOlvy) << "not read:" << JsonPathBeside(path) << "beside a data file of" << model
                       << ", a model that keeps no settings there";
    }
    if (!LoadDataBytes(bytes, fromRadio))
        return false;
    if (m_model.Traits().networkLink) {
        const QStringList keys = StoreJsonBeside(beside);
        if (!keys.isEmpty())
            qCInfo(lcOlvy) << JsonPathBeside(path) << "lacks" << keys << "; they have their defaults";
        if (defaulted)
            *defaulted = keys;
    }
    return true;
}

void CMachineData::NoteLoadFailure(const QString& node, const QString& why, int text,
                                   const QStringList& values)
{
    m_failure = {node.isEmpty() ? why : QStringLiteral("node %1: %2").arg(node, why), node, text, values};
}

void CMachineData::NoteUnreadSection(const MachineSectionInfo& section)
{
    NoteLoadFailure(QString(), QStringLiteral("the %1 (%2) cannot be read: a node is shorter "
                                              "than its content or names no record")
                                   .arg(QLatin1String(section.name), QLatin1String(section.nodes)));
}

int CMachineData::LoadFailureText() const
{
    if (m_failure.text)
        return m_failure.text;
    return m_failure.node.isEmpty() ? kNotDataFileText : kDamagedNodeText;
}

QString CMachineData::LoadFailureMessage(const std::function<QString(int)>& text) const
{
    const QString words = text ? text(LoadFailureText()) : QString();
    if (words.isEmpty())
        return m_failure.why.isEmpty() ? QStringLiteral("the file is not a data file, or it is damaged")
                                       : m_failure.why;
    // %1 the node, %2 … the values; the values alone where no node is to blame.
    return olvy::withArgs(words, m_failure.node.isEmpty() ? m_failure.values
                                                          : QStringList{m_failure.node} + m_failure.values);
}

QString CMachineData::CutShortCopyMessage(const olvy::CutShortCopy& kept,
                                          const std::function<QString(int)>& text)
{
    const QString words =
        text ? text(kept.unreadable.isEmpty() ? kKeptCopyText : kUnreadableRecordText) : QString();
    QStringList args{kept.file, kept.copy, kept.user,
                     kept.made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
    // Nothing is to be put back or removed on the word of a record that cannot be read.
    if (kept.unreadable.isEmpty())
        args << olvy::putBackCommand(kept.copy, kept.file) << olvy::removeCommand(kept.copy);
    else
        args << kept.record << kept.unreadable;
    return words.isEmpty() ? QStringLiteral("A save of %1 by %3 at %4 was cut short while it was written "
                                            "over: what the file held before that save is kept in %2.")
                                 .arg(args[0], args[1], args[2], args[3])
                           : olvy::withArgs(words, args);
}

QString CMachineData::KeptCopyMessage(const QString& dataFile, const std::function<QString(int)>& text)
{
    QStringList said;
    for (const QString& file : {dataFile, JsonPathBeside(dataFile)}) {
        const olvy::CutShortCopy kept = olvy::cutShortCopyOf(file);
        if (!kept.isNull())
            said << CutShortCopyMessage(kept, text);
    }
    return said.join(QStringLiteral("\n\n"));
}

bool CMachineData::LoadDataBytes(const QByteArray& bytes)
{
    return LoadDataBytes(bytes, g_bLoadingFromRadio);
}

namespace {
thread_local int dataLoads = 0;
} // namespace

int DataLoadsOnThisThread()
{
    return dataLoads;
}

bool CMachineData::LoadDataBytes(const QByteArray& bytes, bool fromRadio)
{
    ++dataLoads;
    // A load either takes the whole file or changes nothing: the image is kept aside and comes
    // back when the load fails (sections the file does not carry keep their content, the model
    // state comes from the file). The copy lives on between loads, so that a load neither
    // clears nor maps a fresh image of its size each time.
    RecFile file;
    file.bytes = bytes;
    if (!RecFileCheckTree(&file)) {
        NoteLoadFailure(QString(), QStringLiteral("the node tree is damaged (a link outside the file, a node "
                                                  "past its end, or a cycle)"));
        qCWarning(lcOlvy) << "data file not loaded:" << m_failure.why;
        return false;
    }
    CMachineData& kept = olvy::threadCache<KeptImage>().image;
    kept = *this;
    NoteLoadFailure(QString(), QString());
    RecFileLookups lookups;
    file.lookups = &lookups;
    m_pFile = &file;
    m_fromRadio = fromRadio;
    bool ok = LoadImage();
    m_pFile = nullptr;
    m_fromRadio = false;
    file.lookups = nullptr;
    if (ok && !lookups.missed.isEmpty())
        ok = CheckMissedNodes(file, lookups);
    if (!ok) {
        const LoadFailureNote failure = m_failure;
        *this = kept;
        m_failure = failure;
        qCWarning(lcOlvy) << "data file not loaded:" << m_failure.why;
        return false;
    }
    if (m_mirrorsProgramState)
        m_model.Restore();
    return true;
}

bool CMachineData::LoadImage()
{
    if (!ReadRadioInfo()) {
        NoteLoadFailure(QStringLiteral("/1"), QStringLiteral("the identity block is too short"),
                        kRecordShortText, {QString::number(IDENT_NODE_SIZE)});
        return false;
    }
    m_model.maxChannels = 1024;
    if (!m_model.Known())
        return true;
    if (m_subTypeHeld >= 0)
        ReachLayoutHeld();
    for (const LoadStep& step : LoadOrder()) {
        if (step.when && !step.when(m_model))
            continue;
        const MachineSectionInfo& section = SectionInfo(step.section);
        if (!LoadSection(section)) {
            if (m_failure.why.isEmpty())
                NoteUnreadSection(section);
            return false;
        }
    }
    return true;
}

namespace {

// The first child of `node` in `file` that is neither a node `layout` holds at `path` (an id as
// often as it holds it there) nor one a lookup of the load reached (sorted); 0 when there is none.
uint32_t foreignChild(RecFile* file, uint32_t node, RecFile* layout, const QByteArray& path,
                      const std::vector<uint32_t>& reached, uint16_t& id)
{
    QList<uint16_t> known;
    RecFileWalk written =
        RecFileChildren(layout, RecFileFindNode(layout, path.isEmpty() ? "/" : path.constData()));
    for (NODE_HEADER header; written.Next(NODE_FILTER_ANY, header);)
        known.append(header.id);
    RecFileWalk children = RecFileChildren(file, node);
    NODE_HEADER header;
    for (uint32_t child; (child = children.Next(NODE_FILTER_ANY, header)) != 0;) {
        if (known.removeOne(header.id) || std::binary_search(reached.begin(), reached.end(), child))
            continue;
        id = header.id;
        return child;
    }
    return 0;
}

} // namespace

bool CMachineData::CheckMissedNodes(RecFile& file, RecFileLookups& lookups)
{
    // A file of older firmware may lack a node (its records take their defaults), and one of newer
    // firmware may hold nodes this model does not know; but a node this model writes that is
    // missing where the file holds an unknown one has most likely lost its id, and its records
    // would be dropped. What this model writes is what a save of the records just loaded writes.
    // Which nodes it writes beside a missing one varies little with the records (the MPT1327
    // systems in use, which the loader looks up anyway), so the layout of the model state's last
    // load serves until a node unknown to it turns up; only then is the image saved to decide.
    const auto saveLayout = [this](RecFile& layout) {
        CMachineData& copy = olvy::threadCache<LayoutImage>().image;
        copy = *this;
        copy.m_mirrorsProgramState = false;
        return copy.SaveDataBytes(layout.bytes);
    };
    LastLayout& last = olvy::threadCache<LastLayout>();
    RecFile own;
    bool ownSaved = false;
    if (!last.set || !(last.state == m_model)) {
        // A model state that cannot be saved has no layout to hold the file against.
        if (!saveLayout(own))
            return true;
        ownSaved = last.set = true;
        last.state = m_model;
        last.layout.bytes = own.bytes;
    }
    std::vector<uint32_t>& reached = lookups.reached;
    std::sort(reached.begin(), reached.end());
    // A load misses a hundred nodes or more, some of them more than once, and most lie under a
    // few missing parents: each path and each missing node is looked at once. A path under a
    // missing node already looked at has that node nearest the root on its way (the nodes above
    // it are in the file), so it is passed over before it is split.
    QSet<QByteArray> paths;
    QList<QByteArray> checked, plainParents;
    const auto underChecked = [&checked](const QByteArray& path) {
        return std::any_of(checked.begin(), checked.end(), [&path](const QByteArray& node) {
            return path.startsWith(node) && (path.size() == node.size() || path[node.size()] == '/');
        });
    };
    for (const QByteArray& path : lookups.missed) {
        if (underChecked(path) || paths.contains(path))
            continue;
        paths.insert(path);
        // The missing node nearest the root on the way to the path, and its parent in the file.
        QByteArray parentPath, missing;
        uint32_t parent = ROOT_NODE_HANDLE;
        for (const QByteArray& part : path.mid(1).split('/')) {
            const QByteArray next = parentPath + '/' + part;
            const uint32_t node = RecFileFindNode(&file, next.constData());
            if (!node) {
                missing = next;
                break;
            }
            parentPath = next;
            parent = node;
        }
        if (missing.isEmpty() || checked.contains(missing))
            continue;
        checked.append(missing);
        // Whether the parent holds a foreign child does not depend on which child is missing.
        if (plainParents.contains(parentPath))
            continue;
        uint16_t id = 0;
        if (!foreignChild(&file, parent, &last.layout, parentPath, reached, id)) {
            plainParents.append(parentPath);
            continue;
        }
        if (!ownSaved && !(ownSaved = saveLayout(own)))
            return true;
        if (!RecFileFindNode(&own, missing.constData()) ||
            !foreignChild(&file, parent, &own, parentPath, reached, id))
            continue;
        NoteLoadFailure(QString::fromLatin1(missing),
                        QStringLiteral("the node is missing, and beside it the file holds a node %1/%2 "
                                       "this model does not write there: a damaged id would give its "
                                       "records their defaults")
                            .arg(QString::fromLatin1(parentPath))
                            .arg(id),
                        kDamagedIdText);
        return false;
    }
    return true;
}

void CMachineData::ReachLayoutHeld()
{
    // A file saved in the state its sub-type names holds that set's nodes where the layout of the
    // state taken has others (/6 for /4, /9/2 for /9/3): the file's own, not nodes whose id was
    // damaged. A save of the image in the state held gives them; sets differ two levels down at
    // most.
    RecFile held;
    CMachineData& copy = olvy::threadCache<LayoutImage>().image;
    copy = *this;
    copy.m_mirrorsProgramState = false;
    copy.m_model.radioSubType = uint8_t(m_subTypeHeld);
    copy.m_model.signalSystem = (m_subTypeHeld & 0x0F) == 2 ? 2 : 4;
    m_fiveToneTablesLeft = copy.m_model.FiveToneSet() && RecFileFindNode(m_pFile, "/6");
    if (!m_pFile->lookups || !copy.SaveDataBytes(held.bytes))
        return;
    QList<QByteArray>& missed = m_pFile->lookups->missed;
    const qsizetype missedBefore = missed.size();
    RecFileWalk top = RecFileChildren(&held, ROOT_NODE_HANDLE);
    for (NODE_HEADER header; const uint32_t node = top.Next(NODE_FILTER_ANY, header);) {
        const QByteArray path = '/' + QByteArray::number(header.id);
        if (!RecFileFindNode(m_pFile, path.constData()))
            continue;
        RecFileWalk below = RecFileChildren(&held, node);
        for (NODE_HEADER child; below.Next(NODE_FILTER_ANY, child);)
            RecFileFindNode(m_pFile, QByteArray(path + '/' + QByteArray::number(child.id)).constData());
    }
    // What the file lacks of that layout is no node the load missed.
    missed.resize(missedBefore);
}

QString CMachineData::SignalSetTakenMessage(const QString& dataFile,
                                            const std::function<QString(int)>& text) const
{
    if (m_subTypeHeld < 0)
        return QString();
    const QString held = QString::number(m_subTypeHeld), taken = QString::number(m_model.radioSubType);
    const auto words = [&text](int number, const char* english) {
        const QString found = text ? text(number) : QString();
        return found.isEmpty() ? QString::fromLatin1(english) : found;
    };
    const QString said =
        dataFile.isEmpty()
            ? olvy::withArgs(words(kSetTakenRadioText, "The radio gives the %1 the sub-type %2, whose 5-tone "
                                                       "signalling set the model does not run: the program "
                                                       "takes the sub-type %3, with the MDC1200 set."),
                             {m_model.modelName, held, taken})
            : olvy::withArgs(words(kSetTakenFileText,
                                   "The file %1 gives the %2 the sub-type %3, whose 5-tone "
                                   "signalling set the model does not run: the program "
                                   "takes the sub-type %4, with the MDC1200 set."),
                             {dataFile, m_model.modelName, held, taken});
    if (!m_fiveToneTablesLeft)
        return said;
    return olvy::joinSentences(
        {said, words(kFiveToneTablesLeftText, "Its 5-tone tables are not shown, and a save leaves them out; "
                                              "the MDC1200 tables it lacks have their defaults.")});
}

bool DataBytesLoadApart(const CMachineData& image, const QByteArray& bytes, QString* why)
{
    // A reader apart takes the bytes as a load of the file would, and the program-wide state stays
    // as it is: the image saved need not be the open one.
    CMachineData& reader = olvy::threadCache<ReaderImage>().image;
    reader.SetMirrorsProgramState(false);
    reader.SetEnv(image.Env());
    const LoadOnlyCheck checking;
    if (reader.LoadDataBytes(bytes, false))
        return true;
    if (why)
        *why = reader.LoadFailure();
    return false;
}

void CMachineData::NoteUnloadable(const QString& node, const QString& why)
{
    if (m_unloadable.isEmpty())
        m_unloadable = QStringLiteral("node %1: %2").arg(node, why);
}

bool CMachineData::OpensAgain(const QByteArray& bytes, QString* why)
{
    // A file the program writes is one it opens. The savers check what they build as a load will
    // check it (record numbers); the nodes they write are those the image's model state gives,
    // which are the nodes a load looks for as long as the identity block written gives it that
    // state back. Where it does not (a sub-type of another signalling set than the layout's, a
    // firmware version the program does not write), the bytes are loaded apart.
    QString fault = m_unloadable;
    if (fault.isEmpty()) {
        RecFile file;
        file.bytes = bytes;
        uint8_t block[IDENT_NODE_SIZE];
        const uint32_t node = RecFileFindNode(&file, "/1");
        ModelState carried = m_model;
        const bool read = node && RecFileReadData(&file, node, block, IDENT_NODE_SIZE) == IDENT_NODE_SIZE;
        if (read) {
            TakeIdentityState(block, carried);
            carried.maxChannels = 1024;
            // A model known to the radio under another name is the same model; the band (whole
            // megahertz in the block) decides no node, only defaults and frequencies read it.
            if (carried.model == m_model.model)
                carried.modelName = m_model.modelName;
            carried.minRxFreq = m_model.minRxFreq;
            carried.maxRxFreq = m_model.maxRxFreq;
        }
        if (read && carried == m_model)
            return true;
        if (DataBytesLoadApart(*this, bytes, &fault))
            return true;
    }
    if (why)
        *why = QStringLiteral("the file would not open again (%1)").arg(fault);
    return false;
}

QString CMachineData::UnsavableReason() const
{
    return m_model.Known() ? QStringLiteral("the image does not fit the file's layout")
                           : QStringLiteral("the model %1 has no file layout").arg(m_model.modelName);
}

namespace {

// Writes bytes through a temporary file in the same folder; the reason goes to error, or to the log
// where the caller takes none.
bool writeImageFile(const QString& path, const QByteArray& bytes, olvy::SaveError* error)
{
    olvy::SaveError failure;
    if (!olvy::writeFileAtomically(path, bytes, &failure)) {
        // A caller that takes the reason tells it itself.
        if (error)
            *error = failure;
        else
            qCWarning(lcOlvy) << "cannot save" << path << ":" << failure.text();
        return false;
    }
    return true;
}

} // namespace

bool CMachineData::SaveToFile(const QString& path, bool (CMachineData::*saveBytes)(QByteArray&),
                              olvy::SaveError* error)
{
    QByteArray bytes;
    if (!(this->*saveBytes)(bytes)) {
        if (error)
            *error = {UnsavableReason()};
        return false;
    }
    if (QString why; saveBytes == &CMachineData::SaveDataBytes && !OpensAgain(bytes, &why)) {
        if (error)
            *error = {why};
        else
            qCWarning(lcOlvy) << "cannot save" << path << ":" << why;
        return false;
    }
    return writeImageFile(path, bytes, error);
}

// The JSON documents are written as the data file is.
bool CMachineData::WriteJsonDataFile(const QString& folder)
{
    return writeImageFile(QDir(folder).filePath(QString::fromLatin1(JSON_DATA_FILE_NAME)),
                          QByteArray::fromStdString(JsonDataText()), nullptr);
}

bool CMachineData::WriteJsonBeside(const QString& dataFile, olvy::SaveError* error)
{
    return writeImageFile(JsonPathBeside(dataFile), QByteArray::fromStdString(JsonDataText()), error);
}

bool CMachineData::SaveDataFile(const QString& path, olvy::SaveError* error)
{
    return SaveToFile(path, &CMachineData::SaveDataBytes, error);
}

CMachineData::PairSave CMachineData::SaveDataFileWithJson(const QString& path)
{
    PairSave out;
    const bool pair = m_model.Traits().networkLink;
    const QString json = JsonPathBeside(path);
    // What the writer refuses at once is refused before the data file is replaced, so that the
    // pair is saved whole or not at all whenever that can be told beforehand.
    if (pair) {
        out.error.reason = olvy::refusalBeforeWriting(json);
        if (!out.error.reason.isEmpty()) {
            out.failedFile = json;
            return out;
        }
    }
    if (!SaveDataFile(path, &out.error)) {
        out.failedFile = path;
        return out;
    }
    out.dataFileWritten = true;
    if (pair && !WriteJsonBeside(path, &out.error)) {
        out.failedFile = json;
        return out;
    }
    out.saved = true;
    return out;
}

bool CMachineData::AsideFiles(QByteArray& bytes, std::vector<olvy::AsidePart>& parts, QString* error)
{
    parts.clear();
    if (!SaveDataBytes(bytes)) {
        if (error)
            *error = UnsavableReason();
        return false;
    }
    if (m_model.Traits().networkLink)
        parts.push_back({JsonPathBeside(QString()), QByteArray::fromStdString(JsonDataText())});
    return OpensAgain(bytes, error);
}

bool CMachineData::SaveDataBytes(QByteArray& bytes)
{
    return SaveTreeBytes(bytes, &CMachineData::SaveImage);
}

bool CMachineData::SaveTreeBytes(QByteArray& bytes, bool (CMachineData::*saveTree)())
{
    // An image of an unknown model has no layout to write; an empty file would load as nothing.
    if (!m_model.Known())
        return false;
    m_unloadable.clear();
    RecFile file;
    // Room for the largest images, so that the file is not moved as it grows.
    file.bytes.reserve(kSaveReserve);
    m_pFile = &file;
    const bool ok = (this->*saveTree)();
    m_pFile = nullptr;
    if (ok)
        bytes = file.bytes;
    return ok;
}

bool CMachineData::SaveImage()
{
    const uint32_t root = RecFileAppendNode(m_pFile, 0, 0, 0, 4, 35);
    if (!root)
        return false;
    // The containers appended so far, by path; a step's parent is its path up to the last slash.
    struct Container {
        std::string_view path;
        uint32_t node;
    };
    std::vector<Container> containers;
    containers.reserve(SaveOrder().size());
    for (const SaveStep& step : SaveOrder()) {
        if (step.when && !step.when(m_model))
            continue;
        const std::string_view path(step.path);
        const size_t slash = path.rfind('/');
        const std::string_view parentPath = path.substr(0, slash);
        uint32_t parent = parentPath.empty() ? root : 0;
        for (size_t i = 0; i < containers.size() && !parent; ++i)
            if (containers[i].path == parentPath)
                parent = containers[i].node;
        if (!parent)
            return false;
        if (step.section == MachineSection::Group) {
            const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD,
                                                    RecFilePathId(step.path), 0, step.childCount);
            if (!node)
                return false;
            containers.push_back({path, node});
        } else if (!SaveSection(SectionInfo(step.section), parent)) {
            return false;
        }
    }
    return true;
}

// ---- order lists ----

namespace {

// A list of 16-bit entries, or (words null) the one-byte list of the encryption keys.
struct OrderListNode {
    uint16_t id;
    ModelCondition applies; // null: always
    std::span<uint16_t> (*words)(CMachineTables& t);
};

template <auto List> std::span<uint16_t> wordList(CMachineTables& t)
{
    return std::span<uint16_t>(t.*List);
}

// The 2-tone and MDC lists go with the MDC tables.
constexpr ModelCondition kFiveTone = StateIs<&ModelState::FiveToneSet>;
constexpr ModelCondition kMdc = StateIs<&ModelState::MdcSet>;
constexpr ModelCondition kTrunking = StateIs<&ModelState::Trunking>;
const OrderListNode kOrderListNodes[] = {
    {1, nullptr, wordList<&CMachineTables::m_digitalContactOrder>},
    {4, nullptr, wordList<&CMachineTables::m_dmrStatusOrder>},
    {6, nullptr, nullptr},
    {5, kFiveTone, wordList<&CMachineTables::m_fiveToneContactOrder>},
    {2, kMdc, wordList<&CMachineTables::m_twoToneContactOrder>},
    {3, kMdc, wordList<&CMachineTables::m_mdcContactOrder>},
    {12, kTrunking, wordList<&CMachineTables::m_pdtContactOrder>},
};

// The encryption key list: a shorter node of at least this many bytes is taken too.
constexpr int kShortestKeyOrder = 30;

} // namespace

bool CMachineData::SaveOrderLists(uint32_t node)
{
    for (const OrderListNode& list : kOrderListNodes) {
        if (list.applies && !list.applies(m_model))
            continue;
        QByteArray data;
        if (!list.words) {
            data = QByteArray(reinterpret_cast<const char*>(m_encryptKeyOrder), MAX_ENCRYPT_KEYS);
        } else {
            const std::span<uint16_t> words = list.words(*this);
            data.resize(qsizetype(words.size()) * 2);
            for (size_t i = 0; i < words.size(); ++i)
                put16(reinterpret_cast<uint8_t*>(data.data()) + 2 * i, words[i]);
        }
        if (!AppendDataNode(node, list.id, data.constData(), uint16_t(data.size())))
            return false;
    }
    return true;
}

bool CMachineData::LoadOrderLists()
{
    // Files before 1.69 keep no order lists: each list is free until its table rebuilds it. A list
    // whose table the model does not read (2-tone on a model without 2-tone tables) stays free, so
    // it never saves what the image held before.
    for (const OrderListNode& list : kOrderListNodes) {
        if (list.applies && !list.applies(m_model))
            continue;
        if (!list.words) {
            std::memset(m_encryptKeyOrder, 0xFF, sizeof m_encryptKeyOrder);
            continue;
        }
        const std::span<uint16_t> words = list.words(*this);
        std::fill(words.begin(), words.end(), uint16_t(0xFFFF));
    }
    if (m_model.firmwareVer < 169)
        return true;
    for (const OrderListNode& list : kOrderListNodes) {
        if (list.applies && !list.applies(m_model))
            continue;
        const QByteArray path = "/23/" + QByteArray::number(list.id);
        if (!list.words) {
            uint8_t buffer[MAX_ENCRYPT_KEYS];
            std::memset(buffer, 0xFF, sizeof buffer);
            if (ReadNodeAt(path.constData(), buffer, sizeof buffer) >= kShortestKeyOrder)
                std::memcpy(m_encryptKeyOrder, buffer, sizeof buffer);
            continue;
        }
        const std::span<uint16_t> words = list.words(*this);
        const int bytes = int(words.size()) * 2;
        QByteArray buffer(bytes, char(0xFF));
        if (ReadNodeAt(path.constData(), buffer.data(), bytes) != bytes)
            continue;
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = get16(reinterpret_cast<const uint8_t*>(buffer.constData()) + 2 * i);
    }
    return true;
}
