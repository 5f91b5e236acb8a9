/*
 * Moves a repeater configuration between files, the shared document g_pRepeaterIni and the
 * program's model and band globals. A load parses the bytes into a separate document and judges
 * its encoding and its end; only an accepted one replaces the shared document, after which missing
 * defaults are filled in. The default channels need a band, so FillDefaults settles the band
 * globals first, from the document's model section or else from their current values.
 * ApplyModelInfo then carries that section into the globals, or derives one from the channels and
 * stores it. The free functions turn what a load refused, dropped or found ambiguous into text for
 * the user.
 */
#include "core/repeater/repeaterdata.h"

#include "core/base/codepage.h"
#include "core/base/files.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/config/moduleswitches.h"
#include "core/model/bandlimits.h"
#include "core/model/modelcatalog.h"
#include "core/repeater/repeaterkeys.h"
#include "platform/regularfile.h"

#include <algorithm>
#include <memory>

RepeaterData g_RepeaterData;

namespace {

constexpr char16_t kModelSection[] = u"SECTION_MODEL";
// Repeaters store their model under this name; the program knows the model as RQT6210.
const QString kStoredModelName = QStringLiteral("TOVELA_REPEATER");
const QString kRepeaterModel = RepeaterModelName();
// The channel sections searched for a frequency run from SECTION_CHN0 to SECTION_CHN63.
constexpr int kChannelSections = 64;

// Lets a unique_ptr own a document parsed only for a look, so that every return path releases it.
struct IniDeleter {
    void operator()(INI_CFG* cfg) const { IniDelete(cfg); }
};

} // namespace

namespace {

// True only when all six values are there. The fields are filled as they are found, so after false
// the structure may be partly overwritten and must not be used.
bool ReadModelInfoOf(INI_CFG* cfg, REPEATER_MODEL_INFO* info)
{
    if (cfg == nullptr)
        return false;
    int found = 0;
    found += IniGetValue(cfg, kModelSection, u"type", &info->type, INI_TYPE_INT) >= 0;
    found += IniGetValue(cfg, kModelSection, u"subtype", &info->subtype, INI_TYPE_INT) >= 0;
    found += IniGetValue(cfg, kModelSection, u"freqno", &info->freqno, INI_TYPE_INT) >= 0;
    found += IniGetValue(cfg, kModelSection, u"freqmin", &info->freqmin, INI_TYPE_UINT) >= 0;
    found += IniGetValue(cfg, kModelSection, u"freqmax", &info->freqmax, INI_TYPE_UINT) >= 0;
    QString model;
    if (IniGetValue(cfg, kModelSection, u"model", &model, INI_TYPE_STRING) >= 0) {
        ++found;
        // The name is translated on reading only; WriteModelInfo stores whatever name it is given.
        if (model == kStoredModelName)
            model = kRepeaterModel;
        // A longer name is cut to leave one element free, and the array is zeroed before the copy,
        // so the result is always terminated. ApplyModelInfo depends on that when it reads the
        // array back without a length.
        const int length = int(std::min<qsizetype>(model.size(), std::size(info->model) - 1));
        std::fill(std::begin(info->model), std::end(info->model), u'\0');
        std::copy_n(model.utf16(), length, info->model);
    }
    return found == 6;
}

// The text as it would read with CR as its line end, when it has no other.
QString CrLinesAsLf(QString text, bool* crOnly)
{
    *crOnly = !text.contains(u'\n') && text.contains(u'\r');
    // Text with CR LF contains LF and is left alone; only "a\rb" becomes "a\nb" and sets the flag.
    if (*crOnly)
        text.replace(u'\r', u'\n');
    return text;
}

// Stricter than its name: the section must supply all six model values, not merely exist. The
// parsed document and the values are thrown away.
bool HoldsModelSection(const QString& text)
{
    const std::unique_ptr<INI_CFG, IniDeleter> cfg(IniLoadText(QString(), text));
    REPEATER_MODEL_INFO info;
    return ReadModelInfoOf(cfg.get(), &info);
}

} // namespace

bool RepeaterData::ReadModelInfo(REPEATER_MODEL_INFO* info, const QString& path) const
{
    if (info == nullptr)
        return false;
    // A path of exactly one space stands for the document in memory. An empty path does not; it
    // goes on to the file read.
    if (path == QLatin1String(" "))
        return ReadModelInfoOf(g_pRepeaterIni, info);
    // A look at whether the file is a repeater configuration, which a file of another kind is not:
    // one the reader would refuse is none, and the reader of its kind says why.
    QByteArray bytes;
    if (platform::readRegularFile(path, INI_MAX_FILE_BYTES, &bytes) != platform::FileRead::Ok)
        return false;
    const std::unique_ptr<INI_CFG, IniDeleter> loaded(IniLoadBytes(path, std::move(bytes)));
    return ReadModelInfoOf(loaded.get(), info);
}

// Names a form only when the text decoded that way holds a complete model section. Native
// therefore also covers files that cannot be read, are shorter than three bytes or are no repeater
// configuration, so it is no proof that the file can be loaded.
RepeaterFileForm RepeaterFileFormOf(const QString& path)
{
    QByteArray bytes;
    // The three-byte minimum lets the mark tests below index bytes 0 to 2 without further checks.
    if (platform::readRegularFile(path, INI_MAX_FILE_BYTES, &bytes) != platform::FileRead::Ok ||
        bytes.size() < 3)
        return RepeaterFileForm::Native;
    const auto byte = [&bytes](int i) { return static_cast<uint8_t>(bytes[i]); };
    // Joins byte pairs starting at the given offset. The bytes 5B 00 give '[' in little-endian
    // order, 00 5B in big-endian order. The division drops an odd last byte: 7 bytes read from
    // offset 2 give two characters.
    const auto utf16 = [&bytes](int from, bool bigEndian) {
        QString text((bytes.size() - from) / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const uint8_t a = static_cast<uint8_t>(bytes[from + 2 * i]);
            const uint8_t b = static_cast<uint8_t>(bytes[from + 2 * i + 1]);
            text[i] = QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
        }
        return text;
    };
    // The file as the configuration's reader takes it, and the other forms that it may be in.
    QString text;
    RepeaterFileForm form = RepeaterFileForm::Native;
    // The marks are tested before the guesses from a zero byte. This form leaves the result
    // Native, as the configuration's reader takes it; only CR line ends can still make it a form
    // worth reporting.
    if (byte(0) == 0xFF && byte(1) == 0xFE) {
        text = utf16(2, false);
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        text = utf16(2, true);
        form = RepeaterFileForm::Utf16BigEndian;
    } else if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        text = QString::fromUtf8(bytes.mid(3));
        form = RepeaterFileForm::Utf8WithMark;
    } else if (byte(0) == 0 && byte(1) != 0) {
        // Without a mark, the zero half of an ASCII first character tells the byte order: a file
        // that starts with '[' begins 00 5B here and 5B 00 in the next case.
        text = utf16(0, true);
        form = RepeaterFileForm::Utf16BigEndian;
    } else if (byte(0) != 0 && byte(1) == 0) {
        text = utf16(0, false);
        form = RepeaterFileForm::Utf16WithoutMark;
    } else {
        // Eight-bit text is decoded as GBK and only up to the first zero byte, if there is one.
        const qsizetype zero = bytes.indexOf('\0');
        text = olvy::gbkToUnicode(bytes.constData(), zero < 0 ? bytes.size() : zero);
    }
    bool crOnly = false;
    text = CrLinesAsLf(text, &crOnly);
    // A native encoding with ordinary line ends is settled without parsing. Any other form must
    // prove itself by its model section, so that an unrelated file is not reported as a repeater
    // file in the wrong form.
    if ((form == RepeaterFileForm::Native && !crOnly) || !HoldsModelSection(text))
        return RepeaterFileForm::Native;
    // An encoding that needs reporting takes precedence over CR line ends when a file has both.
    return form == RepeaterFileForm::Native ? RepeaterFileForm::CrLineEnds : form;
}

// Reads the file afresh and returns an empty string when there is nothing to report, so callers
// can test the text itself.
QString RepeaterFileFormMessage(const QString& path)
{
    int name = 0;
    switch (RepeaterFileFormOf(path)) {
    case RepeaterFileForm::Native:
        return {};
    case RepeaterFileForm::Utf16BigEndian:
        name = 96505;
        break;
    case RepeaterFileForm::Utf16WithoutMark:
        name = 96506;
        break;
    case RepeaterFileForm::Utf8WithMark:
        name = 96507;
        break;
    case RepeaterFileForm::CrLineEnds:
        name = 96508;
        break;
    }
    return olvy::withArgs(olvy::langString(96504), {path, olvy::langString(name)});
}

bool RepeaterData::WriteModelInfo(const REPEATER_MODEL_INFO* info) const
{
    if (info == nullptr || g_pRepeaterIni == nullptr)
        return false;
    // The array is read up to its terminator and shortened only afterwards, so info->model must be
    // terminated on entry.
    const QString model = QString::fromUtf16(info->model).left(int(std::size(info->model)) - 1);
    int written = 0;
    written += IniSetValue(g_pRepeaterIni, kModelSection, u"type", &info->type, INI_TYPE_INT);
    written += IniSetValue(g_pRepeaterIni, kModelSection, u"subtype", &info->subtype, INI_TYPE_INT);
    written += IniSetValue(g_pRepeaterIni, kModelSection, u"freqno", &info->freqno, INI_TYPE_INT);
    written += IniSetValue(g_pRepeaterIni, kModelSection, u"freqmin", &info->freqmin, INI_TYPE_UINT);
    written += IniSetValue(g_pRepeaterIni, kModelSection, u"freqmax", &info->freqmax, INI_TYPE_UINT);
    written += IniSetValue(g_pRepeaterIni, kModelSection, u"model", &model, INI_TYPE_STRING);
    // Success means that the six results add up to 6. A false return does not undo values already
    // written.
    return written == 6;
}

void RepeaterData::InsertModelSection() const
{
    // A model section further down goes first: an empty one put before it would hide it, and
    // the document would hold the section twice.
    if (IniMoveSectionFirst(g_pRepeaterIni, kModelSection) == 0)
        IniInsertSectionFirst(g_pRepeaterIni, kModelSection);
}

// Also sets the band globals, so a call can change the program's band as well as the document.
// Keys without a fallback are passed over.
void RepeaterData::FillDefaults(bool loadChannels) const
{
    if (g_pRepeaterIni == nullptr)
        return;
    InsertModelSection();
    // The default channels depend on the band: the document's own, when it names one.
    const RepeaterBand band = Band();
    // Set before the loop because LoadChannels, called inside it, makes channels that depend on
    // the band.
    g_dMinRxFreq = band.min;
    g_dMaxRxFreq = band.max;
    bool channelsLoaded = false;
    for (const RepeaterKey& k : RepeaterKeys()) {
        if (k.fallback == nullptr)
            continue;
        // Channels are loaded once, at the first SECTION_FAN key that has a fallback, so their
        // place among the defaults follows from the order of the key table. Moving that section in
        // the table moves this step too.
        if (!channelsLoaded && QStringView(k.section) == u"SECTION_FAN") {
            if (loadChannels)
                LoadChannels();
            channelsLoaded = true;
        }
        const QString value = QString::fromLatin1(k.fallback);
        IniSetDefault(g_pRepeaterIni, k.section, k.key, &value, INI_TYPE_STRING);
    }
}

namespace {

// The file as a new document, checked: what it cannot hold as it stands is left out and listed.
// Null, with the fault set, when its text ends as a file cut short does or is not GBK.
INI_CFG* LoadUncut(const QString& path, RepeaterFileLoad* load, bool gbkChosen)
{
    // Line faults are only collected here; whether they forbid the load is the caller's decision.
    // ReloadDocument refuses them, LoadConfigFile goes on.
    IniFileForm form;
    INI_CFG* loaded = IniLoadFile(path, &form, &load->lineFaults);
    load->notGbkLine = form.notGbkLine;
    load->reading = form.reading;
    // A damaged end is reported ahead of any doubt about the encoding. The reading and the line
    // that is not GBK are stored before this, so they remain available to messages when the load
    // is refused.
    load->fault = form.oddUtf16       ? RepeaterFileFault::CutInCharacter
                  : form.openLastLine ? RepeaterFileFault::OpenLastLine
                                      : RepeaterTextFault(form, gbkChosen);
    if (load->fault == RepeaterFileFault::None)
        return loaded;
    IniDelete(loaded);
    return nullptr;
}

// Lists a section once, in table order, as soon as one of its keys with a fallback is missing. It
// has to run before FillDefaults, which supplies those very keys.
QStringList SectionsLackingDefaultsOf(INI_CFG* cfg)
{
    QStringList sections;
    for (const RepeaterKey& k : RepeaterKeys())
        if (k.fallback != nullptr && !sections.contains(QStringView(k.section)) &&
            IniGetValue(cfg, k.section, k.key, nullptr, INI_TYPE_STRING) < 0)
            sections << QString::fromUtf16(k.section);
    return sections;
}

} // namespace

QString RepeaterDroppedText(const QList<IniRepeat>& dropped, int repeatsText, int unnamedText,
                            const QStringList& args)
{
    // Named repeats and unnamed entries get a sentence each, and a kind with no entries gets none.
    // The list of entries is the last argument, after those the caller passes, which fixes the
    // placeholder order in both texts.
    QList<IniRepeat> repeats, unnamed;
    for (const IniRepeat& r : dropped)
        (r.unnamed ? unnamed : repeats) << r;
    QStringList texts;
    if (!repeats.isEmpty())
        texts << olvy::withArgs(olvy::langString(repeatsText),
                                args + QStringList{RepeaterRepeatsText(repeats)});
    if (!unnamed.isEmpty())
        texts << olvy::withArgs(olvy::langString(unnamedText),
                                args + QStringList{RepeaterRepeatsText(unnamed)});
    return olvy::joinSentences(texts);
}

QString RepeaterRepeatsText(const QList<IniRepeat>& repeats)
{
    // At most 12 entries are shown, so a thirteenth adds only "…". A value of 40 characters is
    // shown whole; one of 41 is cut to 40 and marked.
    constexpr int kShown = 12;
    constexpr int kValueChars = 40;
    QStringList items;
    for (const IniRepeat& r : repeats.first(std::min<qsizetype>(repeats.size(), kShown))) {
        QString item = u'[' + r.section + u']';
        if (!r.key.isEmpty()) {
            const QString value = r.value.size() > kValueChars ? r.value.left(kValueChars) + u'…' : r.value;
            item += u' ' + r.key + u'=' + value;
        }
        items << item;
    }
    if (repeats.size() > kShown)
        items << QStringLiteral("…");
    return items.join(QStringLiteral("; "));
}

// gbkChosen settles only a tie between the two readings. Text judged to be UTF-8, or neither, is
// refused even when it is set.
RepeaterFileFault RepeaterTextFault(const IniFileForm& form, bool gbkChosen)
{
    // The mark first: GBK reads it with the '[' after it as two characters, so that the first
    // section vanishes without any byte that is no GBK.
    if (form.utf8Mark)
        return RepeaterFileFault::Utf8WithMark;
    switch (form.reading.verdict) {
    case olvy::EightBitVerdict::Gbk:
        return RepeaterFileFault::None;
    case olvy::EightBitVerdict::Either:
        return gbkChosen ? RepeaterFileFault::None : RepeaterFileFault::Utf8OrGbk;
    case olvy::EightBitVerdict::Utf8:
        return RepeaterFileFault::Utf8WithoutMark;
    case olvy::EightBitVerdict::Neither:
        return RepeaterFileFault::NeitherReading;
    case olvy::EightBitVerdict::One:
        break;
    }
    // Reached only with the verdict One, where the two encodings are not weighed against each
    // other and the form's own flags decide.
    return form.utf8         ? RepeaterFileFault::Utf8WithoutMark
           : form.notGbkLine ? RepeaterFileFault::NotGbk
                             : RepeaterFileFault::None;
}

namespace {

// The order is the line number, its GBK reading, then its UTF-8 reading. Callers that put a
// subject in front shift these to the second to fourth arguments.
QStringList ReadingArgs(const olvy::EightBitReading& reading)
{
    return {QString::number(reading.line), reading.gbkLine, reading.utf8Line};
}

} // namespace

// Speaks whenever both readings are plausible, even if the verdict favoured one of them;
// RepeaterReadingQuestion speaks only for an undecided tie.
QString RepeaterReadingNote(const olvy::EightBitReading& reading, const QString& what)
{
    if (!reading.bothPlausible())
        return {};
    return olvy::withArgs(olvy::langString(96806), QStringList{what} + ReadingArgs(reading));
}

QString RepeaterReadingQuestion(const olvy::EightBitReading& reading, const QString& what)
{
    if (reading.verdict != olvy::EightBitVerdict::Either)
        return {};
    return olvy::withArgs(olvy::langString(96807), QStringList{what} + ReadingArgs(reading));
}

QString RepeaterUtf8ReadingText(const olvy::EightBitReading& reading)
{
    if (reading.verdict != olvy::EightBitVerdict::Utf8)
        return {};
    return olvy::withArgs(olvy::langString(96808), ReadingArgs(reading));
}

QString RepeaterLineFaultsText(const QList<IniLineFault>& faults, bool dropped)
{
    // The limits are 12 lines and 60 characters of each. The flag selects between two wordings of
    // the same fault, and the last pair of numbers serves every kind other than the first two.
    constexpr int kShown = 12;
    constexpr int kLineChars = 60;
    QStringList items;
    for (const IniLineFault& f : faults.first(std::min<qsizetype>(faults.size(), kShown))) {
        const int text = f.kind == IniLineFault::NoSectionLine ? (dropped ? 96803 : 96520)
                         : f.kind == IniLineFault::LongKeyName ? (dropped ? 96804 : 96521)
                                                               : (dropped ? 96805 : 96522);
        const QString line = f.text.size() > kLineChars ? f.text.left(kLineChars) + u'…' : f.text;
        items << olvy::withArgs(olvy::langString(text), {QString::number(f.line), line});
    }
    if (faults.size() > kShown)
        items << QStringLiteral("…");
    return items.join(QStringLiteral("; "));
}

// Empty unless defaults had to be filled. It lists only unnamed entries and faulty lines as
// possible causes; repeats that have a name are left out.
QString RepeaterDroppedForDefaultsText(const RepeaterFileLoad& load)
{
    if (load.filled.isEmpty())
        return {};
    QList<IniRepeat> unnamed;
    for (const IniRepeat& r : load.dropped)
        if (r.unnamed)
            unnamed << r;
    QStringList items;
    if (!unnamed.isEmpty())
        items << RepeaterRepeatsText(unnamed);
    if (!load.lineFaults.isEmpty())
        items << RepeaterLineFaultsText(load.lineFaults);
    return items.join(QStringLiteral("; "));
}

QStringList RepeaterData::SectionsLackingDefaults() const
{
    return SectionsLackingDefaultsOf(g_pRepeaterIni);
}

// Every refusal comes before the shared document is touched, so a failed reload leaves the old one
// in place. On success the old document is deleted, and pointers into it are no longer valid.
RepeaterFileLoad RepeaterData::ReloadDocument(const QString& fileName, bool gbkChosen) const
{
    RepeaterFileLoad load;
    INI_CFG* loaded = LoadUncut(fileName, &load, gbkChosen);
    if (load.fault != RepeaterFileFault::None)
        return load;
    // A file is taken as it stands or not at all: what the document cannot hold is named.
    if (!load.lineFaults.isEmpty()) {
        // With no fault set, LoadUncut has handed over ownership, so this refusal must release the
        // document itself.
        IniDelete(loaded);
        load.fault = RepeaterFileFault::LineNotHeld;
        return load;
    }
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = loaded;
    // A new document gets the default channels of the current band at once: the frame takes
    // the band from its first channel, so the band chosen survives. A loaded file's channels
    // wait until the frame has applied the file's model.
    const bool empty = IniCountSections(g_pRepeaterIni) == 0;
    // Taken before FillDefaults, after which nothing would be lacking. A new, empty document
    // reports no filled sections.
    if (!empty)
        load.filled = SectionsLackingDefaults();
    // Done before bModified is remembered, so only what FillDefaults does to the mark is undone
    // below.
    InsertModelSection();
    // Defaults added on loading are no change of the user's.
    const int32_t modified = g_pRepeaterIni ? g_pRepeaterIni->bModified : 0;
    FillDefaults(empty);
    if (g_pRepeaterIni)
        g_pRepeaterIni->bModified = modified;
    if (!empty)
        ReadAllChannels();
    return load;
}

RepeaterFileLoad RepeaterData::LoadConfigFile(const QString& path, bool gbkChosen) const
{
    RepeaterFileLoad load;
    if (path.isEmpty())
        return load;
    // The template's settings replace the document, but the repeater in use keeps being reached
    // at the address it has now.
    const QString localIp = Text(u"SECTION_NETSET", u"local_ip");
    INI_CFG* loaded = LoadUncut(path, &load, gbkChosen);
    // The current document stays, and load.fault tells why.
    if (loaded == nullptr)
        return load;
    // The template becomes a new document that no file holds: what its pages show is all it
    // keeps, so what a write sends is what they show.
    load.dropped = IniFindRepeats(loaded);
    // Both lists describe the template as it was read, so they are taken before the repeats are
    // dropped and the defaults filled.
    load.filled = SectionsLackingDefaultsOf(loaded);
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = loaded;
    IniDropRepeats(g_pRepeaterIni);
    g_pRepeaterIni->bModified = 1;
    // Overwrites the template's address with the one read from the previous document, which is why
    // that was fetched before the deletion above.
    IniSetValue(g_pRepeaterIni, u"SECTION_NETSET", u"local_ip", &localIp, INI_TYPE_STRING);
    FillDefaults();
    return load;
}

// True when the document named its model completely. False is no failure: it means that the model
// and band were derived from the channels and written to the document.
bool RepeaterData::ApplyModelInfo() const
{
    REPEATER_MODEL_INFO info;
    if (ReadModelInfo(&info, QStringLiteral(" "))) {
        g_nRadioKind = info.type;
        g_nSignalSystem = info.subtype;
        // The variant is the sub-type system.ini keeps for the repeater.
        g_byRadioSubType = uint8_t(info.subtype);
        g_nFreqNo = info.freqno;
        // The document keeps the limits in Hz and the globals in MHz: 400000000 becomes 400.0.
        g_dMinRxFreq = info.freqmin / 1000000.0;
        g_dMaxRxFreq = info.freqmax / 1000000.0;
        g_strModelName = QString::fromUtf16(info.model);
        return true;
    }

    // The starting values, which stand when no channel has a frequency or the first one found lies
    // in neither range below.
    g_nRadioKind = 2;
    g_nSignalSystem = 0;
    g_byRadioSubType = 0;
    g_nFreqNo = 16;
    g_dMinRxFreq = 100;
    g_dMaxRxFreq = 800;
    for (int channel = 0; channel < kChannelSections; ++channel) {
        uint32_t sendFreq = 0;
        const QString section = QStringLiteral("SECTION_CHN") + QString::number(channel);
        // Only a channel without a frequency is skipped; the first that has one ends the search,
        // whatever its value. With 150000000 in SECTION_CHN3 and none before it, the band becomes
        // 136 to 174 with number 0.
        if (IniGetValue(g_pRepeaterIni, section, u"send_freq", &sendFreq, INI_TYPE_UINT) < 0)
            continue;
        if (sendFreq >= 400000000u && sendFreq <= 480000000u) {
            g_nFreqNo = 1;
            g_dMinRxFreq = 400;
            // The upper limit depends on marker files in the start directory. The 480 marker is
            // asked first and wins when both exist; without either the limit is 470.
            if (olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/480MFreq.txt")))
                g_dMaxRxFreq = 480;
            else if (olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/527MFreq.txt")))
                g_dMaxRxFreq = 527;
            else
                g_dMaxRxFreq = 470;
        } else if (sendFreq >= 136000000u && sendFreq <= 174000000u) {
            g_nFreqNo = 0;
            g_dMinRxFreq = 136;
            g_dMaxRxFreq = 174;
        }
        break;
    }
    g_strModelName = kRepeaterModel;
    // Once stored, the derived section is what later calls of Band and ApplyModelInfo read, so the
    // channels are not searched again.
    StoreModelInfo();
    return false;
}

bool RepeaterData::StoreModelInfo() const
{
    REPEATER_MODEL_INFO info;
    info.type = g_nRadioKind;
    info.subtype = g_nSignalSystem;
    info.freqno = g_nFreqNo;
    // BandLimitHz is also what Holds compares with, so stored limits and checked limits are
    // converted alike.
    info.freqmin = BandLimitHz(g_dMinRxFreq);
    info.freqmax = BandLimitHz(g_dMaxRxFreq);
    const QString model = g_strModelName.left(int(std::size(info.model)) - 1);
    std::copy_n(model.utf16(), model.size(), info.model);
    return WriteModelInfo(&info);
}

bool RepeaterBand::Holds(uint32_t hz) const
{
    // A band whose maximum is not above its minimum restricts nothing. Written as a negation, the
    // test also treats a limit that is not a number as no band.
    if (!(max > min))
        return true;
    // Both limits belong to the band.
    return hz >= BandLimitHz(min) && hz <= BandLimitHz(max);
}

// The document's limits count only when the model section is complete, the minimum is above zero
// and the maximum lies above it. Otherwise the globals answer, which is how a new document keeps
// the band in use.
RepeaterBand RepeaterData::Band() const
{
    REPEATER_MODEL_INFO model;
    if (ReadModelInfo(&model, QStringLiteral(" ")) && model.freqmin > 0 && model.freqmax > model.freqmin)
        return {model.freqmin / 1000000.0, model.freqmax / 1000000.0};
    return {g_dMinRxFreq, g_dMaxRxFreq};
}
