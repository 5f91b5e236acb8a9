// DDA templates: the image keeps an index of up to ten template files; a saved file carries the
// files' bytes under /24 and a load re-creates them in the template folder of the environment.
// The name a re-created file gets comes from inside the data file, so only a plain file name is
// taken, and nothing is written outside that folder.

#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/base/log.h"
#include "core/model/bytefield.h"
#include "core/model/loadcheck.h"
#include "core/model/machinedata.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kIndexBytes = 84;
// A node's data length is 16 bits wide in the container's writer.
constexpr qint64 kMaxTemplateBytes = 0xFFFF;
constexpr int kNameOffset = 8;
constexpr int kNameUnits = 8;

uint32_t headOf(const QByteArray& bytes)
{
    uint8_t head[4] = {};
    std::memcpy(head, bytes.constData(), size_t(std::min<qsizetype>(4, bytes.size())));
    return get32(head);
}

// The UTF-16 name in bytes 8-23 of a template file, as far as the file reaches.
QString innerName(const QByteArray& file)
{
    const QByteArray field = file.mid(kNameOffset, 2 * kNameUnits);
    return olvy::le16Text(reinterpret_cast<const uint8_t*>(field.constData()), size_t(field.size() / 2),
                          true);
}

// A name that stays a file inside the folder: no separators, no parent step, no control characters.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")) || !QStringView(name).isValidUtf16())
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

struct Template {
    QByteArray bytes;
    uint32_t head;
};

// The file name a template is re-created under when its inner name is none: longer than any inner
// name (eight units), so it never meets a template's own.
QString substituteName(int index)
{
    return QStringLiteral("dda-template-%1").arg(index + 1);
}

// The name template index is re-created under: its own, unless an earlier template of the same
// load took it or the folder holds another file of that name, which stays the user's; then the
// first free substitute. A file there with the same bytes is the template itself.
QString freeName(const QString& folder, const QString& name, int index, const QByteArray& bytes,
                 const QStringList& taken)
{
    const auto isFree = [&](const QString& candidate) {
        const QString path = QDir(folder).filePath(candidate + QStringLiteral(".dda"));
        if (taken.contains(path, Qt::CaseInsensitive))
            return false;
        const QFileInfo info(path);
        if (!info.exists() || info.isSymLink())
            return true;
        QByteArray there;
        return platform::readRegularFile(path, kMaxTemplateBytes, &there) == platform::FileRead::Ok &&
               there == bytes;
    };
    if (isFree(name))
        return name;
    QString candidate = substituteName(index);
    for (int n = 2; !isFree(candidate); ++n)
        candidate = QStringLiteral("%1-%2").arg(substituteName(index)).arg(n);
    return candidate;
}

constexpr int kTextListFull = 6552;
constexpr int kTextNoPlainName = 99420;

} // namespace

void CMachineData::InitDdaTemplates()
{
    DDA_TEMPLATE_INFO& d = m_ddaTemplates;
    d.TemplateCount = 0;
    d.SelectedTemplate = 0;
    std::fill(std::begin(d.FileHeads), std::end(d.FileHeads), 0u);
    std::fill(std::begin(d.FileLengths), std::end(d.FileLengths), 0u);
    for (QString& path : d.FilePaths)
        path.clear();
}

bool CMachineData::SaveDdaTemplates(uint32_t parent)
{
    DDA_TEMPLATE_INFO& d = m_ddaTemplates;
    const uint32_t index = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 1, kIndexBytes, 0);
    if (!index)
        return false;

    // Templates whose file is gone are dropped, the later ones moving up. A file that changed size
    // since it was added travels as it is now, with its head and length.
    std::vector<Template> kept;
    const int count = std::min<int>(d.TemplateCount, MAX_DDA_TEMPLATES);
    int next = 0;
    for (int i = 0; i < count; ++i) {
        const QString path = d.FilePaths[i];
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        QByteArray bytes;
        const platform::FileRead read = platform::readRegularFile(path, kMaxTemplateBytes, &bytes);
        if (read != platform::FileRead::Ok) {
            qCWarning(lcOlvy) << "cannot take the DDA template" << path << ":"
                              << platform::fileReadText(read);
            return false;
        }
        uint32_t head = d.FileHeads[i];
        if (uint32_t(bytes.size()) != d.FileLengths[i])
            head = headOf(bytes);
        d.FilePaths[next] = path;
        d.FileHeads[next] = head;
        d.FileLengths[next] = uint32_t(bytes.size());
        kept.push_back({bytes, head});
        ++next;
    }
    for (int i = next; i < MAX_DDA_TEMPLATES; ++i) {
        d.FilePaths[i].clear();
        d.FileHeads[i] = d.FileLengths[i] = 0;
    }
    d.TemplateCount = uint16_t(next);
    if (d.SelectedTemplate > next)
        d.SelectedTemplate = next == 0 ? 0 : 1;

    uint8_t data[kIndexBytes];
    std::memset(data, 0xFF, sizeof data);
    put16(data, d.TemplateCount);
    put16(data + 2, d.SelectedTemplate);
    for (int i = 0; i < next; ++i) {
        put32(data + 4 + 8 * i, d.FileHeads[i]);
        put32(data + 8 + 8 * i, d.FileLengths[i]);
    }
    if (WriteNodeData(m_pFile, index, data, kIndexBytes) != kIndexBytes)
        return false;
    for (int i = 0; i < next; ++i) {
        const QByteArray& bytes = kept[size_t(i)].bytes;
        if (!AppendDataNode(parent, uint16_t(i + 2), bytes.constData(), uint16_t(bytes.size())))
            return false;
    }
    return true;
}

namespace {

thread_local bool onlyChecks = false;

} // namespace

bool LoadOnlyChecks()
{
    return onlyChecks;
}

LoadOnlyCheck::LoadOnlyCheck() : m_was(onlyChecks)
{
    onlyChecks = true;
}

LoadOnlyCheck::~LoadOnlyCheck()
{
    onlyChecks = m_was;
}

bool CMachineData::LoadDdaTemplates()
{
    InitDdaTemplates();
    uint8_t data[kIndexBytes];
    const int read = ReadNodeAt("/24/1", data, kIndexBytes);
    if (read < 0)
        return true;
    if (read != kIndexBytes)
        return false;
    // The index has room for ten templates.
    const int count = std::min<int>(get16(data), MAX_DDA_TEMPLATES);
    if (count == 0)
        return true;

    // Every template is read and its name checked before any file is written.
    QStringList names;
    std::vector<QByteArray> files;
    for (int i = 0; i < count; ++i) {
        const uint32_t length = get32(data + 8 + 8 * i);
        const QByteArray path = "/24/" + QByteArray::number(i + 2);
        const uint32_t node = RecFileFindNode(m_pFile, path.constData());
        if (!node || RecFileDataLength(m_pFile, node) < int64_t(length))
            return false;
        QByteArray bytes(qsizetype(length), char(0));
        if (length && RecFileReadData(m_pFile, node, bytes.data(), int(length)) != int(length))
            return false;
        // Its bytes travel on unchanged; only the file it is re-created as takes another name.
        QString name = innerName(bytes);
        if (!isPlainFileName(name)) {
            qCWarning(lcOlvy) << "the DDA template" << i + 1 << "names no plain file (" << name
                              << "); re-created as" << substituteName(i);
            name = substituteName(i);
        }
        names.append(name);
        files.push_back(bytes);
    }
    // Whether the templates can be re-created is the folder's matter, not the file's.
    if (LoadOnlyChecks())
        return true;
    const QString folder = Env().ddaFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QStringList targets;
    for (int i = 0; i < count; ++i) {
        const QString name = freeName(folder, names[i], i, files[size_t(i)], targets);
        if (name != names[i])
            qCWarning(lcOlvy) << "the DDA template" << i + 1 << "is re-created as" << name
                              << "beside the file" << names[i] << "it would replace";
        targets.append(QDir(folder).filePath(name + QStringLiteral(".dda")));
        // A link there would lead the write elsewhere.
        if (QFileInfo(targets.last()).isSymLink()) {
            qCWarning(lcOlvy) << "not replacing the link" << targets.last();
            return false;
        }
    }

    DDA_TEMPLATE_INFO& d = m_ddaTemplates;
    for (int i = 0; i < count; ++i) {
        QString error;
        if (!olvy::writeFileAtomically(targets[i], files[size_t(i)], &error)) {
            qCWarning(lcOlvy) << "cannot re-create the DDA template" << targets[i] << ":" << error;
            return false;
        }
        d.FileHeads[i] = get32(data + 4 + 8 * i);
        d.FileLengths[i] = uint32_t(files[size_t(i)].size());
        d.FilePaths[i] = targets[i];
    }
    d.TemplateCount = uint16_t(count);
    d.SelectedTemplate = get16(data + 2);
    return true;
}

CMachineData::DdaAddStatus CMachineData::AddDdaTemplate(const QString& path)
{
    DDA_TEMPLATE_INFO& d = m_ddaTemplates;
    if (d.TemplateCount >= MAX_DDA_TEMPLATES)
        return DdaAddStatus::Full;
    QByteArray bytes;
    if (platform::readRegularFile(path, kMaxTemplateBytes, &bytes) != platform::FileRead::Ok)
        return DdaAddStatus::Unreadable;
    if (!isPlainFileName(innerName(bytes)))
        return DdaAddStatus::NoPlainName;
    const int i = d.TemplateCount;
    d.FileHeads[i] = headOf(bytes);
    d.FileLengths[i] = uint32_t(bytes.size());
    d.FilePaths[i] = path;
    d.TemplateCount = uint16_t(i + 1);
    return DdaAddStatus::Added;
}

int CMachineData::DdaAddStatusText(DdaAddStatus status)
{
    switch (status) {
    case DdaAddStatus::Full:
        return kTextListFull;
    case DdaAddStatus::NoPlainName:
        return kTextNoPlainName;
    case DdaAddStatus::Added:
    case DdaAddStatus::Unreadable:
        break;
    }
    return 0;
}
