// Clone templates: the fleet-wide part of an image in the data-file container, under an identity
// node that marks the file as a template and carries the band instead of a model.

#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/base/log.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "platform/regularfile.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr char16_t kTemplateMarker[] = u"A55A";
constexpr int kMarkerUnits = 5; // with its terminator
// The model the template was made for, in the bytes after the marker that other readers ignore:
// an older template has none there and is pasted on its structure alone.
constexpr int kModelTagOffset = 2 * kMarkerUnits;
constexpr int kModelTagUnits = (32 - kModelTagOffset) / 2; // with its terminator
constexpr qint64 kMaxTemplateSize = 64 * 1024 * 1024;

void putText(uint8_t* out, const QString& text, int units)
{
    const int n = std::min<int>(int(text.size()), units - 1);
    for (int i = 0; i < n; ++i)
        put16(out + 2 * i, text.at(i).unicode());
    put16(out + 2 * n, 0);
}

bool wideTrunk(const ModelState& m)
{
    return m.radioSubType == 50 || m.radioSubType == 52;
}
bool narrowTrunk(const ModelState& m)
{
    return m.radioSubType == 18 || m.radioSubType == 20;
}
bool trunkTemplate(const ModelState& m)
{
    return m.Trunking() && (narrowTrunk(m) || wideTrunk(m));
}

using S = MachineSection;

// The sections a template carries, each with the model states that carry it.
struct TemplateSection {
    MachineSection section;
    bool (*when)(const ModelState& m);
};
const TemplateSection kTemplateSections[] = {
    {S::SignallingDigital, nullptr},
    {S::DigitalContacts, nullptr},
    {S::RxGroupLists, nullptr},
    {S::QuickTexts, nullptr},
    {S::DmrStatusMsgs, nullptr},
    {S::ScanLists, nullptr},
    {S::Channels, nullptr},
    {S::ChannelExt, [](const ModelState& m) { return m.Has(TABLE_CHANNEL_EXT); }},
    {S::Zones, nullptr},
    {S::PdtNetwork, trunkTemplate},
    {S::PdtScan, trunkTemplate},
    {S::PdtScheme, trunkTemplate},
    {S::PdtContacts, trunkTemplate},
    // Written by the narrow trunking sub-types only; read by every trunking image from a template
    // that has them.
    {S::PdtGroupLists, trunkTemplate},
    {S::PdtGroupListSel, trunkTemplate},
    {S::PdtSystem, trunkTemplate},
};

// Sections that only some templates hold: a template without them leaves the image's own.
bool optionalSection(MachineSection section)
{
    return section == S::PdtGroupLists || section == S::PdtGroupListSel || section == S::PdtSystem;
}

// A container of /20 and the sections under it, in file order (Group: none).
struct TrunkGroup {
    uint16_t id;
    uint16_t children;
    MachineSection sections[3];
};

bool carries(const ModelState& m, MachineSection section)
{
    for (const TemplateSection& t : kTemplateSections)
        if (t.section == section)
            return !t.when || t.when(m);
    return false;
}

} // namespace

bool CMachineData::WriteTemplateIdent(uint32_t root)
{
    uint8_t d[IDENT_NODE_SIZE];
    std::memset(d, 0xFF, sizeof d);
    putUnits(d, kTemplateMarker, kMarkerUnits);
    if (m_model.modelName.size() < kModelTagUnits)
        putText(d + kModelTagOffset, m_model.modelName, kModelTagUnits);
    put16(d + 32, m_radioIdent.BandLowMHz);
    put16(d + 34, m_radioIdent.BandHighMHz);
    d[36] = m_radioIdent.FreqNo;
    putUnits(d + 80, m_radioIdent.VersionText, 16);
    return AppendDataNode(root, 1, d, IDENT_NODE_SIZE) != 0;
}

bool CMachineData::ReadTemplateIdent()
{
    uint8_t d[IDENT_NODE_SIZE];
    const uint32_t node = RecFileFindNode(m_pFile, "/1");
    if (!node || RecFileReadData(m_pFile, node, d, IDENT_NODE_SIZE) != IDENT_NODE_SIZE ||
        olvy::le16Text(d, 16, true) != QStringView(kTemplateMarker))
        return false;
    RADIO_IDENT_INFO& info = m_radioIdent;
    info.BandLowMHz = get16(d + 32);
    info.BandHighMHz = get16(d + 34);
    info.FreqNo = d[36];
    getUnits(info.VersionText, d + 80, 16);
    m_model.minRxFreq = info.BandLowMHz;
    m_model.maxRxFreq = info.BandHighMHz;
    m_model.freqNo = info.FreqNo;
    m_model.firmwareVer = ParseFirmwareVersion(olvy::le16Text(d + 80, 16, true));
    return true;
}

bool CMachineData::IsTemplateBytes(const QByteArray& bytes)
{
    RecFile file;
    file.bytes = bytes;
    if (!RecFileCheckTree(&file))
        return false;
    uint8_t d[IDENT_NODE_SIZE];
    const uint32_t node = RecFileFindNode(&file, "/1");
    return node && RecFileReadData(&file, node, d, IDENT_NODE_SIZE) == IDENT_NODE_SIZE &&
           olvy::le16Text(d, 16, true) == QStringView(kTemplateMarker);
}

bool CMachineData::SaveTemplateFile(const QString& path, olvy::SaveError* error)
{
    return SaveToFile(path, &CMachineData::SaveTemplateBytes, error);
}

bool CMachineData::SaveTemplateBytes(QByteArray& bytes)
{
    return SaveTreeBytes(bytes, &CMachineData::SaveTemplate);
}

bool CMachineData::SaveTemplate()
{
    const auto save = [this](MachineSection section, uint32_t parent) {
        return SaveSection(SectionInfo(section), parent);
    };
    const auto group = [this](uint32_t parent, uint16_t id, uint16_t children) {
        return RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, id, 0, children);
    };
    const uint32_t root = RecFileAppendNode(m_pFile, 0, 0, 0, 4, 35);
    if (!root || !WriteTemplateIdent(root))
        return false;
    uint32_t node = group(root, 3, 3);
    if (!node || !save(S::SignallingDigital, node) || !save(S::ScanLists, root))
        return false;
    if (!(node = group(root, 12, 2)) || !save(S::Channels, node) ||
        (carries(m_model, S::ChannelExt) && !save(S::ChannelExt, node)))
        return false;
    if (!(node = group(root, 11, 2)) || !save(S::Zones, node))
        return false;
    if (!(node = group(root, 8, 30)))
        return false;
    for (MachineSection s : {S::DigitalContacts, S::RxGroupLists, S::QuickTexts, S::DmrStatusMsgs})
        if (!save(s, node))
            return false;
    if (!trunkTemplate(m_model))
        return true;
    const uint32_t pdt = group(root, 20, 8);
    if (!pdt)
        return false;
    // The file order of the trunking nodes differs between the two kinds of sub-type.
    const bool narrow = narrowTrunk(m_model);
    static const TrunkGroup narrowGroups[] = {{2, 2, {S::PdtNetwork}},
                                              {3, 6, {S::PdtScan}},
                                              {4, 6, {S::PdtScheme}},
                                              {5, 6, {S::PdtContacts, S::PdtGroupLists, S::PdtGroupListSel}},
                                              {6, 2, {S::PdtSystem}}};
    static const TrunkGroup wideGroups[] = {
        {2, 2, {S::PdtNetwork}}, {4, 6, {S::PdtScheme}}, {5, 6, {S::PdtContacts}}, {3, 6, {S::PdtScan}}};
    for (const TrunkGroup& g :
         narrow ? std::span<const TrunkGroup>(narrowGroups) : std::span<const TrunkGroup>(wideGroups)) {
        const uint32_t n = group(pdt, g.id, g.children);
        if (!n)
            return false;
        for (MachineSection s : g.sections)
            if (s != S::Group && !save(s, n))
                return false;
    }
    return !m_model.Has(TABLE_MPT) || SaveMptTemplateSystems(root);
}

CMachineData::TemplateStatus CMachineData::LoadTemplateFile(const QString& path)
{
    QByteArray bytes;
    const platform::FileRead read = platform::readRegularFile(path, kMaxTemplateSize, &bytes);
    if (read != platform::FileRead::Ok) {
        NoteLoadFailure(QString(), QString::fromLatin1(platform::fileReadText(read)));
        return read == platform::FileRead::NotRegular ? TemplateStatus::NotRegular : TemplateStatus::Failed;
    }
    return LoadTemplateBytes(bytes);
}

CMachineData::TemplateStatus CMachineData::LoadTemplateBytes(const QByteArray& bytes)
{
    RecFile file;
    file.bytes = bytes;
    NoteLoadFailure(QString(), QString());
    if (!RecFileCheckTree(&file)) {
        NoteLoadFailure(QString(), QStringLiteral("the node tree is damaged (a link outside the file, a node "
                                                  "past its end, or a cycle)"));
        return TemplateStatus::Failed;
    }
    if (!IsTemplateBytes(bytes))
        return TemplateStatus::NotTemplate;
    if (!m_model.Known())
        return TemplateStatus::OtherModel;

    // The paste runs on a copy, so a node that is too short half-way leaves the image as it was.
    auto work = std::make_unique<CMachineData>();
    *work = *this;
    work->m_pFile = &file;
    const auto finish = [&](TemplateStatus status) {
        work->m_pFile = nullptr;
        if (status != TemplateStatus::Loaded) {
            // Why the paste failed is the copy's; the image keeps nothing else of it.
            m_failure = work->m_failure;
            return status;
        }
        *this = *work;
        if (m_mirrorsProgramState)
            m_model.Restore();
        return status;
    };

    uint8_t d[IDENT_NODE_SIZE];
    RecFileReadData(&file, RecFileFindNode(&file, "/1"), d, IDENT_NODE_SIZE);
    const QString madeFor = olvy::le16Text(d + kModelTagOffset, kModelTagUnits, true);
    const bool hasExt = RecFileFindNode(&file, "/12/3") != 0;
    if (!madeFor.isEmpty() && madeFor != m_model.modelName)
        return finish(TemplateStatus::OtherModel);
    // Without a model tag the channel extensions tell a template of the one model that has them.
    if (m_model.Has(TABLE_CHANNEL_EXT) != hasExt)
        return finish(madeFor.isEmpty() && !hasExt ? TemplateStatus::NotTemplate
                                                   : TemplateStatus::OtherModel);
    if (!work->ReadTemplateIdent())
        return finish(TemplateStatus::NotTemplate);

    // In the data file's load order, so the zones see the template's channels.
    for (const LoadStep& step : LoadOrder()) {
        if (!carries(work->m_model, step.section))
            continue;
        if (optionalSection(step.section) && !RecFileFindNode(&file, SectionInfo(step.section).nodes))
            continue;
        if (!work->LoadSection(SectionInfo(step.section))) {
            if (work->m_failure.why.isEmpty())
                work->NoteUnreadSection(SectionInfo(step.section));
            return finish(TemplateStatus::Failed);
        }
    }
    if (trunkTemplate(work->m_model) && work->m_model.Has(TABLE_MPT) && !work->LoadMptTemplateSystems())
        return finish(TemplateStatus::Failed);
    // The general settings keep a copy of two digital flags, which a data-file load takes over the
    // flags themselves: the copy follows the pasted flags, so that the file saved next reopens as
    // pasted.
    GEN_MISC_INFO& misc = work->m_generalSettings.Misc;
    misc.DigiMirrorFlag1 = work->m_signalDigital.F3 ? 0xA5 : 0x5A;
    misc.DigiMirrorFlag2 = work->m_signalDigital.F8 ? 0xA5 : 0x5A;
    return finish(TemplateStatus::Loaded);
}

int CMachineData::TemplateStatusText(TemplateStatus status)
{
    switch (status) {
    case TemplateStatus::Loaded:
        return 0;
    case TemplateStatus::NotTemplate:
        return 430;
    case TemplateStatus::OtherModel:
        return 99104;
    case TemplateStatus::NotRegular:
        return 96461;
    case TemplateStatus::Failed:
        break;
    }
    return 99105;
}
