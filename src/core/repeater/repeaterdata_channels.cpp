/*
 * Keeps the 64 channel slots of g_RepeaterChannels in step with the sections SECTION_CHN0 to
 * SECTION_CHN63 of the document g_pRepeaterIni. LoadChannels fills the table and closes gaps or
 * installs two default channels; it takes their frequencies from the global band limits, so those
 * must be set before it runs. Adding, renaming, moving or setting a channel changes the slot
 * first, then has WriteChannel copy it to its section. Kind 0 marks an empty slot, and adding and
 * deleting rely on the used slots lying together from index 0. The queries by section walk a given
 * document instead, so they also find channels the table has no slot for.
 */
#include "core/repeater/repeaterdata.h"

#include "core/base/cnumber.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"

#include <algorithm>
#include <iterator>

// Test type, not the other fields, to see whether a slot is used: GetChannel leaves template
// values, a name among them, in slots that still count as empty.
REPEATER_CHANNEL_INFO g_RepeaterChannels[kRepeaterChannelSlots];

namespace {

// Used in two ways: as the name of the section that holds active_chn, and as the prefix of the
// numbered channel sections.
constexpr char16_t kChannelSection[] = u"SECTION_CHN";

QString SectionOf(int n)
{
    return QStringLiteral("SECTION_CHN") + QString::number(n);
}

// Names are compared exactly, case included; without a document no section exists.
bool SectionExists(const QString& name)
{
    for (const INI_SECTION* s = g_pRepeaterIni ? g_pRepeaterIni->pFirstSection : nullptr; s; s = s->pNext)
        if (QStringView(s->szName) == name)
            return true;
    return false;
}

// The guard for an index from a caller; it says nothing about whether the slot is used.
bool Valid(int n)
{
    return n >= 0 && n < kRepeaterChannelSlots;
}

// The name the user's language gives channel k (key "chnset<k>"); where it gives none, "Channel k"
// when a name is needed, else empty.
QString languageChannelName(int k, bool needed = true)
{
    QString name;
    // A failed lookup clears the name, so that the fallback below depends on one test, whether the
    // key is missing or its text is empty.
    if (!GetLangText(QStringLiteral("chnset%1").arg(k).toLatin1().constData(), &name))
        name.clear();
    if (name.isEmpty() && needed)
        name = QStringLiteral("Channel %1").arg(k);
    return name;
}

// The added half hertz turns the cast's truncation into rounding: a product of 399999999.99 gives
// 400000000, not 399999999. The band tests compare the result for equality, so one hertz less
// would pick the wrong band. The limit must not be negative or exceed what 32 bits hold in Hz,
// about 4294 MHz.
uint32_t MhzToHz(double mhz)
{
    return uint32_t((mhz + 0.0000005) * 1000000);
}

template <size_t N> void SetText(char16_t (&field)[N], const QString& text)
{
    // The whole field is cleared, not just terminated: the records' operator== compares complete
    // arrays, so characters left from a longer old text would make two equal names differ.
    std::fill(std::begin(field), std::end(field), u'\0');
    // One place is kept for the terminator: cwid with its 21 places takes 20 characters, chn_name
    // with 64 takes 63.
    const qsizetype length = std::min<qsizetype>(text.size(), qsizetype(N) - 1);
    std::copy_n(text.utf16(), length, field);
}

// The common start for a prepared, added or default channel. The callers replace the frequencies
// with those of the band and adjust the kind and its fields, so the record is not meant to be
// stored as it stands.
REPEATER_CHANNEL_INFO ChannelTemplate()
{
    REPEATER_CHANNEL_INFO c;
    SetText(c.chn_name, QStringLiteral("Channe l"));
    c.type = 1;
    c.send_freq = 410012500;
    c.recv_freq = 400012500;
    c.pow_level = 1;
    c.cc = 1;
    c.digital_encrypt_type = 1;
    c.digital_encrypt_key_id = 1;
    c.ctcss_freq_rx = c.ctcss_freq_tx = 670;
    c.cdcss_code_rx = c.cdcss_code_tx = 19;
    c.analog_type = 2;
    c.n5tone_sys = 1;
    return c;
}

// The first channel frequencies of the model's band.
void ApplyBandFrequencies(REPEATER_CHANNEL_INFO* c)
{
    const uint32_t minHz = MhzToHz(g_dMinRxFreq);
    const uint32_t maxHz = MhzToHz(g_dMaxRxFreq);
    if (minHz == 136000000u) {
        c->recv_freq = 136012500u;
        c->send_freq = 142712500u;
    } else if (minHz == 400000000u) {
        c->recv_freq = 400012500u;
        c->send_freq = 410012500u;
    } else {
        // A band given upside down gets no offset rather than a wrapped-around one.
        const uint32_t span = maxHz > minHz ? maxHz - minHz : 0;
        // The send frequency lies an eighth of the band's width above the receive frequency, in
        // whole steps of 12.5 kHz. For 350 to 400 MHz the span is 50000000, giving 500 steps or
        // 6.25 MHz: receive 350012500, send 356262500.
        c->recv_freq = minHz + 12500u;
        c->send_freq = minHz + 12500u + (span / 100000u) * 12500u;
    }
}

// The analog channel's identification defaults, and its band width by the interface language.
void ApplyAnalogDefaults(REPEATER_CHANNEL_INFO* c)
{
    c->cwid_en = 0;
    SetText(c->cwid, QStringLiteral("A123456789"));
    c->cwid_freq = 1000;
    c->cwid_dot = 2;
    c->cwid_int = 900;
    c->cwid_opt = 2;
    c->band_width = g_nLangBase == 100000 ? 2 : 0;
}

// Binds a slot's section name, so that the key lists give only key, field and type. The value
// travels as a void pointer, which the compiler cannot check: the INI type must match the field's
// width, such as INI_TYPE_USHORT for a uint16_t. Results are dropped; a caller that needs to know
// whether a key was found calls IniGetValue itself.
class SectionIo {
public:
    explicit SectionIo(int n) : m_section(SectionOf(n)) {}
    void Write(const char16_t* key, const void* value, int type) const
    {
        IniSetValue(g_pRepeaterIni, m_section, key, value, type);
    }
    void Read(const char16_t* key, void* value, int type) const
    {
        IniGetValue(g_pRepeaterIni, m_section, key, value, type);
    }

private:
    QString m_section;
};

// The analogue signalling keys in the order the file holds them, read and written alike; the
// selective-call system key follows the signalling type just handled.
template <class Channel, class Field> void AnalogKeys(Channel& c, Field field)
{
    // This key must be handled first: on reading, the test below sees the value just taken from
    // the document. Any type other than 1 or 2 handles neither system key. Channel is a const
    // record when writing and a changeable one when reading, so a single list serves both.
    field(u"analog_type", &c.analog_type, INI_TYPE_BYTE);
    if (c.analog_type == 2)
        field(u"n5tone_sys", &c.n5tone_sys, INI_TYPE_BYTE);
    else if (c.analog_type == 1)
        field(u"n2tone_sys", &c.n2tone_sys, INI_TYPE_BYTE);
    field(u"css_type_tx", &c.css_type_tx, INI_TYPE_BYTE);
    field(u"cdcss_code_tx", &c.cdcss_code_tx, INI_TYPE_USHORT);
    field(u"ctcss_freq_tx", &c.ctcss_freq_tx, INI_TYPE_USHORT);
    field(u"css_type_rx", &c.css_type_rx, INI_TYPE_BYTE);
    field(u"cdcss_code_rx", &c.cdcss_code_rx, INI_TYPE_USHORT);
    field(u"ctcss_freq_rx", &c.ctcss_freq_rx, INI_TYPE_USHORT);
    field(u"ctc_dcs_type_rx", &c.ctc_dcs_type_rx, INI_TYPE_BYTE);
    field(u"rxcss_group_id", &c.rxcss_group_id, INI_TYPE_BYTE);
    field(u"txcss_mode", &c.txcss_mode, INI_TYPE_BYTE);
    field(u"analog_encrypt_type", &c.analog_encrypt_type, INI_TYPE_BYTE);
    field(u"analog_encrypt_data", &c.analog_encrypt_data, INI_TYPE_UINT);
}

} // namespace

QString REPEATER_CHANNEL_INFO::Name() const
{
    return QString::fromUtf16(chn_name,
                              std::find(std::begin(chn_name), std::end(chn_name), u'\0') - chn_name);
}

void REPEATER_CHANNEL_INFO::SetName(const QString& name)
{
    SetText(chn_name, name);
}

// The pointer leads into the shared table, so a change made through it reaches the document only
// once the slot is written. An empty slot is prepared afresh on each call, which discards edits
// made through an earlier pointer while its kind was still 0.
REPEATER_CHANNEL_INFO* RepeaterData::GetChannel(int n) const
{
    if (!Valid(n))
        return nullptr;
    REPEATER_CHANNEL_INFO& slot = g_RepeaterChannels[n];
    if (slot.type == 0) {
        slot = ChannelTemplate();
        // The template is a digital channel; its kind goes back to 0 so that looking at a slot
        // does not turn it into a channel that counts and searches would find.
        slot.type = 0;
        ApplyBandFrequencies(&slot);
    }
    return &slot;
}

// Neither the name's uniqueness nor a gap before slot n is checked here; both are up to the
// caller. The result is 0 for an ignored index too.
int RepeaterData::SetChannel(const REPEATER_CHANNEL_INFO& record, int n) const
{
    if (Valid(n)) {
        g_RepeaterChannels[n] = record;
        WriteChannel(n);
    }
    return 0;
}

// Builds the record completely in the table and writes its section once at the end, so the
// document receives the final name and frequencies and not the template's.
int RepeaterData::AddChannel(int kind) const
{
    if (kind < 1 || kind > 3)
        return -1;
    int n = 0;
    while (n < kRepeaterChannelSlots && g_RepeaterChannels[n].type != 0)
        ++n;
    if (n == kRepeaterChannelSlots)
        return -1;
    REPEATER_CHANNEL_INFO& c = g_RepeaterChannels[n];
    c = ChannelTemplate();
    c.type = uint8_t(kind);
    // A digital channel has no use for tones, so the template's tone values are cleared; an
    // analogue or mixed one keeps them.
    if (kind == 1) {
        c.ctcss_freq_rx = c.cdcss_code_rx = c.ctcss_freq_tx = c.cdcss_code_tx = 0;
    } else if (kind == 2) {
        ApplyAnalogDefaults(&c);
    }
    // Numbers without a language text are skipped rather than given the English fallback. When no
    // candidate is free, the template's name stays. Example: with "chnset1" and "chnset3" taken,
    // the new channel gets the text of "chnset2".
    for (int k = 1; k <= kRepeaterChannelSlots; ++k) {
        const QString candidate = languageChannelName(k, false);
        if (candidate.isEmpty())
            continue;
        bool taken = false;
        for (int i = 0; i <= n && !taken; ++i)
            taken = g_RepeaterChannels[i].Name() == candidate;
        if (!taken) {
            c.SetName(candidate);
            break;
        }
    }
    if (kind == 3)
        c.css_type_rx = c.ctc_dcs_type_rx = 0;
    // Replaces the template's fixed frequencies and so has to come before the write.
    ApplyBandFrequencies(&c);
    WriteChannel(n);
    return n;
}

// Moves each later channel down by one until an empty slot ends the run. With slots 0 to 3 used
// and n = 1, slot 2 goes to 1 and 3 to 2, slot 4 is found empty, and slot 3 is cleared. The result
// tells how the move ended, not whether a channel was deleted: a full table gives false for n = 5
// although the channel is gone. The stored active channel number is left as it is.
bool RepeaterData::DeleteChannel(int n) const
{
    if (!Valid(n))
        return false;
    // The slot left behind is emptied whether or not the document held its section: a channel
    // only in the table must not stay there twice.
    const auto clearSlot = [this](int k) {
        DeleteChannelSection(k);
        g_RepeaterChannels[k] = REPEATER_CHANNEL_INFO();
    };
    // k is the slot whose content is already copied down or is to be deleted, so it may be
    // overwritten or cleared.
    int k = n;
    for (int s = k + 1; s < kRepeaterChannelSlots; ++s) {
        if (g_RepeaterChannels[s].type == 0) {
            clearSlot(k);
            return true;
        }
        g_RepeaterChannels[k] = g_RepeaterChannels[s];
        WriteChannel(k);
        k = s;
    }
    clearSlot(k);
    return n == kRepeaterChannelSlots - 1;
}

int RepeaterData::FindChannel(const QString& name) const
{
    // Empty slots are skipped because they can carry the template's name after GetChannel.
    for (int n = 0; n < kRepeaterChannelSlots; ++n)
        if (g_RepeaterChannels[n].type != 0 && g_RepeaterChannels[n].Name() == name)
            return n;
    return -1;
}

bool RepeaterData::RenameChannel(int n, const QString& name) const
{
    if (!Valid(n))
        return false;
    // A match in slot n itself is no conflict; the search gives the lowest slot with the name.
    const int other = FindChannel(name);
    if (other >= 0 && other != n)
        return false;
    // The same name again (a label editor closed unchanged) is no edit: the document stays clean.
    if (g_RepeaterChannels[n].Name() == name)
        return true;
    g_RepeaterChannels[n].SetName(name);
    WriteChannel(n);
    return true;
}

int RepeaterData::GetActiveChannel() const
{
    uint8_t active = 0;
    IniGetValue(g_pRepeaterIni, kChannelSection, u"active_chn", &active, INI_TYPE_BYTE);
    return active;
}

int RepeaterData::SetActiveChannel(int n) const
{
    const int previous = GetActiveChannel();
    // Only the low 8 bits are stored, so 256 would become 0; the index is not held to the table's
    // range.
    const uint8_t active = uint8_t(n);
    IniSetValue(g_pRepeaterIni, kChannelSection, u"active_chn", &active, INI_TYPE_BYTE);
    return previous;
}

int RepeaterData::GetChannelCount() const
{
    return int(std::count_if(std::begin(g_RepeaterChannels), std::end(g_RepeaterChannels),
                             [](const REPEATER_CHANNEL_INFO& c) { return c.type != 0; }));
}

namespace {

// Calls visit for every section of cfg that holds a channel, in the document's order.
template <class Visit> void ForEachChannelSection(const INI_CFG* cfg, Visit visit)
{
    const QStringView prefix(kChannelSection);
    for (const INI_SECTION* s = cfg ? cfg->pFirstSection : nullptr; s; s = s->pNext) {
        const QStringView name(s->szName);
        if (!name.startsWith(prefix))
            continue;
        // The bare SECTION_CHN leaves an empty number and is passed over, as is a name with
        // anything but the digits 0 to 9 after the prefix. The number itself is not limited:
        // SECTION_CHN70 is visited although no slot has that name.
        const QStringView number = name.mid(prefix.size());
        if (number.isEmpty() ||
            !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        // A kind given twice holds a channel when any of its values does.
        bool channel = false;
        for (const INI_KEY* k = s->pFirstKey; k && !channel; k = k->pNext)
            channel =
                QStringView(k->szName) == QStringView(u"type") && olvy::cStrToLong(IniKeyValue(k), 10) != 0;
        if (channel)
            visit(*s);
    }
}

} // namespace

QStringList RepeaterData::ChannelSections(const INI_CFG* cfg) const
{
    QStringList names;
    ForEachChannelSection(cfg, [&names](const INI_SECTION& s) {
        const QString name = QString::fromUtf16(s.szName);
        // A section given twice is visited twice but listed once, at its first place.
        if (!names.contains(name))
            names.append(name);
    });
    return names;
}

std::optional<RepeaterChannelOutside> RepeaterData::ChannelOutsideBand(const INI_CFG* cfg) const
{
    // The band and the table belong to the current document, not to cfg; the row and name found
    // below fit only when cfg holds the same channels as the table.
    const RepeaterBand band = Band();
    std::optional<RepeaterChannelOutside> outside;
    QStringList seen;
    ForEachChannelSection(cfg, [&](const INI_SECTION& s) {
        const QString name = QString::fromUtf16(s.szName);
        const bool first = !seen.contains(name);
        // Noted before any check, so that a second section of the same name counts as a repeat
        // even when the first lay inside the band.
        seen.append(name);
        // The walk cannot be stopped from here, so the sections after the first hit are passed
        // over.
        if (outside)
            return;
        // Every value counts: the repeater may take another of a key given twice.
        bool inside = true;
        for (const char16_t* key : {u"send_freq", u"recv_freq"}) {
            bool found = false;
            for (const INI_KEY* k = s.pFirstKey; k; k = k->pNext) {
                if (QStringView(k->szName) != QStringView(key))
                    continue;
                found = true;
                inside = inside && band.Holds(olvy::cStrToULong(IniKeyValue(k), 10));
            }
            // A missing key is judged as 0 Hz: in a band of 400 to 470 MHz a section without
            // recv_freq lies outside, whatever its send_freq. A band without limits accepts it.
            inside = inside && (found || band.Holds(0));
        }
        if (inside)
            return;
        outside = RepeaterChannelOutside{name, 0, {}};
        // The table mirrors the first section of each slot's name; the list shows its used slots
        // in order, gaps closed.
        for (int n = 0, row = 0; n < kRepeaterChannelSlots && first; ++n) {
            if (g_RepeaterChannels[n].type == 0)
                continue;
            // Only used slots count: with slots 0, 1 and 3 used, SECTION_CHN3 is shown in row 3. A
            // section beyond the table or a repeated one matches no slot here and keeps row 0 and
            // an empty name.
            ++row;
            if (SectionOf(n) == name) {
                outside->row = row;
                outside->name = g_RepeaterChannels[n].Name();
            }
        }
    });
    return outside;
}

// Writes the six keys common to all kinds, then those the kind needs; kind 0 gets the common ones
// only. Keys of another kind that the section already holds are not removed.
void RepeaterData::WriteChannel(int n) const
{
    if (!Valid(n) || g_pRepeaterIni == nullptr)
        return;
    const QString section = SectionOf(n);
    // A new section is placed behind that of the slot before it, or behind SECTION_CHN for slot 0,
    // which keeps the sections in slot order. Writing several new slots should therefore go from
    // low to high.
    if (!SectionExists(section))
        IniInsertSectionAfter(g_pRepeaterIni, section,
                              n == 0 ? QStringLiteral("SECTION_CHN") : SectionOf(n - 1));
    const REPEATER_CHANNEL_INFO& c = g_RepeaterChannels[n];
    const SectionIo io(n);
    const int kind = c.type;
    const bool digital = kind == 1, analog = kind == 2, mixed = kind == 3;
    const QString name = c.Name();
    io.Write(u"chn_name", &name, INI_TYPE_STRING);
    io.Write(u"type", &c.type, INI_TYPE_BYTE);
    io.Write(u"send_freq", &c.send_freq, INI_TYPE_UINT);
    io.Write(u"recv_freq", &c.recv_freq, INI_TYPE_UINT);
    io.Write(u"pow_level", &c.pow_level, INI_TYPE_BYTE);
    io.Write(u"band_width", &c.band_width, INI_TYPE_BYTE);
    if (digital) {
        io.Write(u"digital_encrypt_key_id_1", &c.digital_encrypt_key_id_1, INI_TYPE_BYTE);
        io.Write(u"digital_encrypt_key_id_2", &c.digital_encrypt_key_id_2, INI_TYPE_BYTE);
    }
    if (analog || mixed)
        io.Write(u"sql", &c.sql, INI_TYPE_USHORT);
    if (digital || mixed) {
        io.Write(u"cc", &c.cc, INI_TYPE_BYTE);
        io.Write(u"digital_encrypt_type", &c.digital_encrypt_type, INI_TYPE_USHORT);
        io.Write(u"digital_encrypt_key_id", &c.digital_encrypt_key_id, INI_TYPE_USHORT);
    }
    if (analog || mixed) {
        AnalogKeys(c, [&io](const char16_t* key, auto* value, int type) { io.Write(key, value, type); });
    }
    if (analog) {
        const QString cwid =
            QString::fromUtf16(c.cwid, std::find(std::begin(c.cwid), std::end(c.cwid), u'\0') - c.cwid);
        io.Write(u"cwid_en", &c.cwid_en, INI_TYPE_BYTE);
        io.Write(u"cwid", &cwid, INI_TYPE_STRING);
        io.Write(u"cwid_freq", &c.cwid_freq, INI_TYPE_USHORT);
        io.Write(u"cwid_dot", &c.cwid_dot, INI_TYPE_BYTE);
        io.Write(u"cwid_int", &c.cwid_int, INI_TYPE_USHORT);
        io.Write(u"cwid_opt", &c.cwid_opt, INI_TYPE_BYTE);
    }
}

// Reads into the slot without clearing it first, apart from the kind. ReadAllChannels resets the
// record beforehand, so that missing keys show defaults and not values of an earlier document.
bool RepeaterData::ReadChannel(int n) const
{
    if (!Valid(n))
        return false;
    REPEATER_CHANNEL_INFO& c = g_RepeaterChannels[n];
    const SectionIo io(n);
    QString text;
    if (IniGetValue(g_pRepeaterIni, SectionOf(n), u"chn_name", &text, INI_TYPE_STRING) >= 0)
        c.SetName(text);
    // Without this, a slot whose section or type key is missing would keep its old kind and still
    // count as used.
    c.type = 0;
    io.Read(u"type", &c.type, INI_TYPE_BYTE);
    io.Read(u"send_freq", &c.send_freq, INI_TYPE_UINT);
    io.Read(u"recv_freq", &c.recv_freq, INI_TYPE_UINT);
    io.Read(u"pow_level", &c.pow_level, INI_TYPE_BYTE);
    io.Read(u"band_width", &c.band_width, INI_TYPE_BYTE);
    // With this marker in the start directory the stored band width is overruled for every kind.
    // Only the table changes here; the document follows when the slot is next written.
    if (olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/NAmerica.txt")))
        c.band_width = 0;
    const int kind = c.type;
    if (kind == 1) {
        io.Read(u"digital_encrypt_key_id_1", &c.digital_encrypt_key_id_1, INI_TYPE_BYTE);
        io.Read(u"digital_encrypt_key_id_2", &c.digital_encrypt_key_id_2, INI_TYPE_BYTE);
    }
    io.Read(u"cc", &c.cc, INI_TYPE_BYTE);
    // The tests from here exclude a kind instead of naming those wanted, unlike the ones in
    // WriteChannel: a slot of kind 0 reads both the digital and the analogue keys.
    if (kind != 1)
        io.Read(u"sql", &c.sql, INI_TYPE_USHORT);
    if (kind != 2) {
        io.Read(u"digital_encrypt_type", &c.digital_encrypt_type, INI_TYPE_USHORT);
        io.Read(u"digital_encrypt_key_id", &c.digital_encrypt_key_id, INI_TYPE_USHORT);
    }
    if (kind != 1) {
        AnalogKeys(c, [&io](const char16_t* key, auto* value, int type) { io.Read(key, value, type); });
    }
    if (kind == 2) {
        io.Read(u"cwid_en", &c.cwid_en, INI_TYPE_BYTE);
        if (IniGetValue(g_pRepeaterIni, SectionOf(n), u"cwid", &text, INI_TYPE_STRING) >= 0)
            SetText(c.cwid, text);
        io.Read(u"cwid_freq", &c.cwid_freq, INI_TYPE_USHORT);
        io.Read(u"cwid_dot", &c.cwid_dot, INI_TYPE_BYTE);
        io.Read(u"cwid_int", &c.cwid_int, INI_TYPE_USHORT);
        io.Read(u"cwid_opt", &c.cwid_opt, INI_TYPE_BYTE);
    }
    return c.type != 0;
}

bool RepeaterData::ReadAllChannels() const
{
    bool used = false;
    for (int n = 0; n < kRepeaterChannelSlots; ++n) {
        g_RepeaterChannels[n] = REPEATER_CHANNEL_INFO();
        // ReadChannel stands first on purpose: with the operands swapped, the first used slot
        // would short-circuit the rest and leave the later slots unread.
        used = ReadChannel(n) || used;
    }
    return used;
}

void RepeaterData::LoadChannels() const
{
    if (ReadAllChannels()) {
        // k is the next slot to fill and never passes s, so no unread channel is overwritten. With
        // slots 0, 2 and 5 used, 2 moves to 1 and 5 to 2. A table without gaps causes no write.
        int k = 0;
        for (int s = 0; s < kRepeaterChannelSlots; ++s) {
            if (g_RepeaterChannels[s].type == 0)
                continue;
            if (s != k) {
                g_RepeaterChannels[k] = g_RepeaterChannels[s];
                WriteChannel(k);
                g_RepeaterChannels[s] = REPEATER_CHANNEL_INFO();
                // The old section goes only after the copy is written under its new number; left
                // in place, it would come back as a second copy at the next load.
                DeleteChannelSection(s);
            }
            ++k;
        }
        return;
    }
    struct Band {
        uint32_t minHz;
        uint32_t send1, recv1, send2, recv2;
    };
    static constexpr Band kBands[] = {
        {136000000u, 158625000u, 151025000u, 158125000u, 150525000u},
        {350000000u, 364375000u, 354375000u, 365375000u, 355375000u},
        {450000000u, 491375000u, 481375000u, 490375000u, 480375000u},
        {0, 422375000u, 412375000u, 421375000u, 411375000u},
    };
    const uint32_t minHz = MhzToHz(g_dMinRxFreq);
    // The search leaves out the last row, and its end is that row: a lower limit not listed falls
    // through to it, so the pointer always names a band. 350 MHz finds the second row; 400 MHz has
    // none and gets 422375000 and 412375000 for the first channel.
    const Band* band = std::find_if(std::begin(kBands), std::end(kBands) - 1,
                                    [minHz](const Band& b) { return b.minHz == minHz; });
    REPEATER_CHANNEL_INFO& first = g_RepeaterChannels[0];
    first = ChannelTemplate();
    first.SetName(languageChannelName(1));
    first.type = 1;
    first.send_freq = band->send1;
    first.recv_freq = band->recv1;
    first.ctcss_freq_rx = first.cdcss_code_rx = first.ctcss_freq_tx = first.cdcss_code_tx = 0;
    first.rxcss_group_id = first.txcss_mode = 0;
    first.digital_encrypt_key_id_1 = first.digital_encrypt_key_id_2 = 0;
    REPEATER_CHANNEL_INFO& second = g_RepeaterChannels[1];
    second = ChannelTemplate();
    second.SetName(languageChannelName(2));
    second.type = 2;
    second.send_freq = band->send2;
    second.recv_freq = band->recv2;
    ApplyAnalogDefaults(&second);
    SetActiveChannel(0);
    // Both channels reach the document, so that it holds what the table and the tree show.
    WriteChannel(0);
    // Slot 1 comes second because its new section is placed behind that of slot 0.
    WriteChannel(1);
}

// Takes only the section away; the table slot stays, and callers that drop the channel reset it
// themselves.
bool RepeaterData::DeleteChannelSection(int n) const
{
    if (!Valid(n))
        return false;
    const QString section = SectionOf(n);
    // Looked up before the deletion, since afterwards the answer would be lost.
    const bool existed = SectionExists(section);
    IniDeleteSection(g_pRepeaterIni, section);
    return existed;
}
