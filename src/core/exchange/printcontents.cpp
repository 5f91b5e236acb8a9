/*
 * Builds what is printed for a page: a document of sections, each a list of label and value pairs.
 * For list pages every filled grid row becomes a section, made of the columns PrintedColumns picks
 * and, for a channel in use, of further entries read from its record in the image. Those entries
 * are described by tables of Entry, which recordEntries selects by kind and model and valueOf
 * turns into text. EntriesPerSection counts from the same two sources, so a change to the tables
 * reaches both. Signalling and zone pages bring their texts ready-made and need no image.
 */
#include "core/exchange/printcontents.h"

#include "core/analog/analogchannelrules.h"
#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/model/machinedata.h"

#include <cmath>

namespace {

using C = CHANNEL_INFO;

// How a record entry shows its value.
enum class V : uint8_t {
    Number,    // the byte in decimal
    Flag,      // a yes/no setting: Yes or No, as the grid and the channel dialog show it
    NoneIf255, // text 90025 for 255
    TimeOut,   // text 4882 for 0, else seconds
    Channel,   // the name of the channel the word names
    Key,       // the name of the encryption key entry
    Emergency, // the name of the emergency system
    Code,      // a word of its table; an empty value past it
    TailPhase, // "120" / "180"
    Personality,
    PhoneSystem, // text 90025 for 0, else the number
};

// One printed line of a channel record: the text number of its label, the form valueOf switches
// on, and the member of the record it reads. The tables fill the fields by position, so their
// order matters. An entry of form Channel leaves byte null, since valueOf takes Word1 for it.
struct Entry {
    int label;
    V form;
    uint8_t C::*byte = nullptr;
    std::vector<int> codes = {}; // text numbers by value; 0: the literal of `literals`
    // Read at the same index as codes, so it must reach at least as far as the last 0 there.
    std::vector<const char*> literals = {};
    int otherCode = -1; // the text of values past the table; -1: an empty value
};

// All codes are 0, so the literals are printed: value 1 gives "20", and 3 or more gives an empty
// value.
const Entry kSpacing{4803, V::Code, &C::Bandwidth, {0, 0, 0}, {"12.5", "20", "25"}};
// 0 gives text 4858, 1 gives 4859, and 2 or more gives 4860.
const Entry kAdmit{4804, V::Code, &C::OptC3, {4858, 4859}, {}, 4860};
const Entry kTimeOut{4808, V::TimeOut, &C::OptB1};

// The entries print in the order they stand here. The list is built on the first call, copying the
// shared constants above, and then lives to the end of the program, so recordEntries may hand out
// pointers into it.
const std::vector<Entry>& digitalEntries()
{
    static const std::vector<Entry> e{
        kTimeOut,
        {4811, V::Number, &C::OptB4},
        {4810, V::Number, &C::OptB3},
        {4809, V::Number, &C::OptB2},
        {4878, V::Channel},
        {4826, V::Flag, &C::EncryptOn},
        {4827, V::Code, &C::OptD4, {4875, 4876, 605}, {}, 4875},
        {4828, V::Key, &C::EncryptKey},
        {4816, V::Emergency, &C::EmergencySystem},
        kSpacing,
        kAdmit,
        {4894, V::Code, &C::OptD2, {4895, 4896}, {}, 4898},
        {4897, V::Flag, &C::FlagD3},
        {4820, V::Flag, &C::FlagE5},
        {4819, V::Flag, &C::FlagE3},
        {4907, V::Flag, &C::FlagE4},
        {4815, V::Flag, &C::FlagD1},
        {4821, V::Flag, &C::FlagE6},
        {4818, V::Flag, &C::FlagE2},
        {4824, V::Flag, &C::FlagE9},
        {4822, V::Flag, &C::FlagE7},
        {4817, V::Flag, &C::FlagE1},
        {4823, V::Flag, &C::FlagE8},
        {4825, V::Flag, &C::FlagE10},
        {4909, V::Flag, &C::FlagD11},
        {4910, V::Flag, &C::FlagD12},
        {4912, V::Code, &C::OptD13, {4926, 4927}, {}, 4928},
        {5907, V::Flag, &C::FlagD6},
        {5908, V::Flag, &C::FlagD7},
        {4916, V::Flag, &C::FlagD8},
        {4920, V::Code, &C::OptD9, {4917, 4919, 4918}, {}, 4919},
    };
    return e;
}

// Entries only some models print, by the facts their channel dialogs show.
const Entry kPrivateCallType{4899, V::Code, &C::OptD17, {4900, 4901, 4902}};
// Without an otherCode, a value of 3 or more prints as an empty value.
const Entry kCallType{1434, V::Code, &C::OptD14, {90025, 6612, 1541}};
const Entry kSingleFreqRepeater{4921, V::Flag, &C::FlagD10};
const Entry kPhoneSystem{7700, V::PhoneSystem, &C::OptD16};

// Entries shared with the digital list are written out again because the order differs: 4824
// follows 4820 directly here, while several others stand between them there.
const std::vector<Entry>& analogEntries()
{
    static const std::vector<Entry> e{
        kTimeOut,
        {4811, V::Number, &C::OptB4},
        {4810, V::Number, &C::OptB3},
        {4809, V::Number, &C::OptB2},
        {4816, V::Emergency, &C::EmergencySystem},
        kSpacing,
        kAdmit,
        {4829, V::NoneIf255, &C::OptA1},
        {4830, V::NoneIf255, &C::OptA2},
        {4843, V::Code, &C::OptA9, {4844, 4845, 4846, 4847, 4848}},
        {4835, V::TailPhase, &C::FlagA6},
        {4903, V::Flag, &C::FlagA7},
        {4836, V::Code, &C::OptA8, {90025, 4837, 4838}, {}, 4839},
        {4840, V::Personality, &C::Personality},
        {4820, V::Flag, &C::FlagE5},
        {4824, V::Flag, &C::FlagE9},
        {4821, V::Flag, &C::FlagE6},
        {4822, V::Flag, &C::FlagE7},
        {4819, V::Flag, &C::FlagE3},
        {4818, V::Flag, &C::FlagE2},
        {4817, V::Flag, &C::FlagE1},
        {4823, V::Flag, &C::FlagE8},
        {4825, V::Flag, &C::FlagE10},
        {4833, V::Flag, &C::FlagA4},
        {4834, V::Flag, &C::FlagA5},
        {4832, V::Flag, &C::FlagA3},
        {4907, V::Flag, &C::FlagE4},
    };
    return e;
}

// Every kind but AnalogChannels gets the digital entries, so callers check first that the kind is
// a channel kind. The entries that depend on the model come last. The pointers lead to static
// entries and stay valid.
std::vector<const Entry*> recordEntries(PrintKind kind, const ModelState& m)
{
    std::vector<const Entry*> out;
    if (kind == PrintKind::AnalogChannels) {
        for (const Entry& e : analogEntries())
            out.push_back(&e);
        return out;
    }
    for (const Entry& e : digitalEntries())
        out.push_back(&e);
    if (m.Traits().digiCallType) {
        out.push_back(&kPrivateCallType);
        out.push_back(&kCallType);
    }
    if (m.Traits().singleFreqRepeater)
        out.push_back(&kSingleFreqRepeater);
    if (m.Traits().phoneSystem)
        out.push_back(&kPhoneSystem);
    return out;
}

// A name field without its last unit, which holds the terminator.
QString nameOf(const char16_t* field, int units)
{
    return RecordNameText(field, units - 1);
}

// Looks up a text by number, through the caller's function if one is set and otherwise through the
// program's language texts. It keeps only a reference, so the ExchangeTexts given must outlive it.
class Texts {
public:
    explicit Texts(const ExchangeTexts& t) : m_t(t) {}
    QString operator()(int n) const { return m_t ? m_t(n) : theUf.LoadLangString(n); }

private:
    const ExchangeTexts& m_t;
};

// Words one entry of the channel ch. References to other records count from 1; one that is 0, out
// of range or leads to an unused record prints as text 90025 and never reaches the arrays.
QString valueOf(const Entry& e, const C& ch, const CMachineData& image, const Texts& text, PrintKind kind)
{
    const int v = e.byte ? ch.*e.byte : 0;
    const QString none = text(90025);
    switch (e.form) {
    case V::Number:
        return QString::number(v);
    case V::Flag:
        return text(v != 0 ? 90003 : 90004);
    case V::NoneIf255:
        return v == 255 ? none : QString::number(v);
    case V::TimeOut:
        // The byte counts steps of five seconds: 12 prints as "60".
        return v == 0 ? text(4882) : QString::number(v * 5);
    case V::Channel: {
        // A reference names a channel only while that channel is in use.
        const int n = ch.Word1;
        if (n < 1 || n > MAX_CHANNELS || !image.m_channels[n - 1].isUsed())
            return none;
        return nameOf(image.m_channels[n - 1].Name, RECORD_NAME_UNITS);
    }
    case V::Key:
        if (v < 1 || v > MAX_ENCRYPT_KEYS || !image.m_encryptKeys[v - 1].isUsed())
            return none;
        return nameOf(image.m_encryptKeys[v - 1].Name, 17);
    case V::Emergency: {
        // Analog channels name the analog systems as 33..64.
        const EMERGENCY_SYSTEM_INFO* table = image.m_emergencyDigital;
        int n = v;
        // On an analog channel 40 becomes 8 and names the eighth analog system, while 5 is still
        // looked up among the digital ones. On a digital channel 40 stays as it is and fails the
        // range check below.
        if (kind == PrintKind::AnalogChannels && n > MAX_EMERGENCY_SYSTEMS) {
            table = image.m_emergencyAnalog;
            n -= MAX_EMERGENCY_SYSTEMS;
        }
        if (n < 1 || n > MAX_EMERGENCY_SYSTEMS || !table[n - 1].isUsed())
            return none;
        return nameOf(table[n - 1].Name, 17);
    }
    case V::Code:
        // A byte is never negative, so the upper bound is the only check the index needs.
        if (v < int(e.codes.size()))
            return e.codes[size_t(v)] ? text(e.codes[size_t(v)]) : QString::fromLatin1(e.literals[size_t(v)]);
        return e.otherCode >= 0 ? text(e.otherCode) : QString();
    case V::TailPhase:
        return v == 0 ? QStringLiteral("120") : QStringLiteral("180");
    case V::Personality:
        return v == 0 ? none : text(4877) + QString::number(v);
    case V::PhoneSystem:
        return v == 0 ? none : QString::number(v);
    }
    return {};
}

} // namespace

// The class name must match exactly, case included. Any other page gives None, for which
// PrintedColumns lists no columns.
PrintKind PrintKindOfPage(const QString& pageClass)
{
    static const std::pair<const char*, PrintKind> pages[] = {
        {"CDigiChanInfoFrm", PrintKind::DigitalChannels},
        {"CAnaChanInfoFrm", PrintKind::AnalogChannels},
        {"CPdtContactFrm", PrintKind::PdtContacts},
        {"CMptContactFrm", PrintKind::MptContacts},
        {"CDigitalContactFrm", PrintKind::DigitalContacts},
        {"CDigitalPdtContactFrm", PrintKind::DigitalContacts},
        {"CSignalDigitalFrm", PrintKind::DigitalSignalling},
        {"CZoneSettingFrm", PrintKind::Zone},
    };
    for (const auto& [name, kind] : pages)
        if (pageClass == QLatin1String(name))
            return kind;
    return PrintKind::None;
}

// Grid columns in print order; the same numbers pick the labels from the heading row. Digital
// channels leave out column 8. Signalling and zone pages fall to the default, as they are not
// printed from a grid.
std::vector<int> PrintedColumns(PrintKind kind, const CMachineData& image)
{
    switch (kind) {
    case PrintKind::DigitalChannels:
        return {1, 2, 3, 4, 5, 6, 7, 9, 10, 11};
    case PrintKind::AnalogChannels:
        if (HasTrainChannels(image.Model()))
            return {1, 2, 3, 4, 5, 6, 7, 8, 9};
        return {1, 2, 3, 4, 5, 6, 7, 8};
    case PrintKind::PdtContacts: {
        const uint8_t mode = image.m_pdtDialMode.DialMode;
        // In these two dial modes column 3 is left out.
        if (mode == 3 || mode == 4)
            return {1, 2, 4, 5};
        return {1, 2, 3, 4, 5};
    }
    case PrintKind::MptContacts:
        return {1, 2, 3, 4, 5, 6};
    case PrintKind::DigitalContacts:
        return {1, 2, 3};
    default:
        return {};
    }
}

// The most entries a section of BuildListPrintout can hold. A digital channel has 10 columns and
// 31 record entries, so 41, and up to 45 where the model has all the optional ones; an analog
// channel has 27 record entries and so 35, or 36 with the train column.
int EntriesPerSection(PrintKind kind, const CMachineData& image)
{
    int n = int(PrintedColumns(kind, image).size());
    if (kind == PrintKind::DigitalChannels || kind == PrintKind::AnalogChannels)
        n += int(recordEntries(kind, image.Model()).size());
    return n;
}

PrintDocument BuildListPrintout(PrintKind kind, const PrintPageTable& table, const CMachineData& image,
                                const ExchangeTexts& texts)
{
    const Texts text(texts);
    PrintDocument doc;
    doc.pageTitle = table.Title();
    const std::vector<int> columns = PrintedColumns(kind, image);
    const bool channels = kind == PrintKind::DigitalChannels || kind == PrintKind::AnalogChannels;
    const std::vector<const Entry*> extra =
        channels ? recordEntries(kind, image.Model()) : std::vector<const Entry*>{};
    // Row 0 holds the headings, so the rows to print start at 1.
    for (int row = 1; row < table.Rows(); ++row) {
        // Column 1 decides whether a row counts as filled. The title keeps the grid's row number,
        // so with row 2 empty the sections are numbered 1 and 3.
        if (table.Text(row, 1).isEmpty())
            continue;
        PrintSection s;
        s.title = table.Text(0, 0) + QLatin1Char(' ') + QString::number(row);
        for (const int c : columns)
            s.entries.emplace_back(table.Text(0, c), table.Text(row, c));
        // A row that names no channel prints its grid entries: the rest of the sheet still prints.
        const int number = channels ? table.ChannelNumber(row) : 0;
        if (number >= 1 && number <= MAX_CHANNELS && image.m_channels[number - 1].isUsed()) {
            const C& ch = image.m_channels[number - 1];
            // The channel number comes from the table and need not equal the row. It is 0 for
            // other kinds, which keeps them out of this branch.
            for (const Entry* e : extra)
                s.entries.emplace_back(text(e->label), valueOf(*e, ch, image, text, kind));
        }
        doc.sections.push_back(std::move(s));
    }
    return doc;
}

// Makes a single section of the given entries and sets the four column widths, which the other two
// builders leave as they are.
PrintDocument BuildSignallingPrintout(const QString& title, std::vector<std::pair<QString, QString>> entries,
                                      const PrintMetrics& m)
{
    PrintDocument doc;
    doc.pageTitle = title;
    PrintSection s;
    s.entries = std::move(entries);
    doc.sections.push_back(std::move(s));
    const double widths[4] = {m.columnWidth - 8 * m.unitsPerMmX, m.columnWidth + 15 * m.unitsPerMmX,
                              m.columnWidth + 18.17 * m.unitsPerMmX, m.columnWidth - 12.37 * m.unitsPerMmX};
    // The four widths add up to more than the printable width: scaled down so the right values
    // end at the margin instead of beyond it.
    const double sum = widths[0] + widths[1] + widths[2] + widths[3];
    // The widths add up to four columns plus 12.8 mm. With a column of 500, 10 units per mm and
    // 2000 printable, the sum is 2128 and the widths become 394, 610, 640 and 353. Cutting off the
    // fractions keeps the total within the margin. Widths that fit are not stretched.
    const double scale = sum > m.printableWidth ? m.printableWidth / sum : 1.0;
    for (int i = 0; i < 4; ++i)
        doc.widths[i] = int(widths[i] * scale);
    return doc;
}

PrintDocument BuildZonePrintout(const QString& title, const QStringList& items)
{
    PrintDocument doc;
    doc.pageTitle = title;
    // Every member prints: past the entries one section holds, untitled sections follow.
    for (qsizetype i = 0; i == 0 || i < items.size(); i += PRINT_MAX_ENTRIES) {
        PrintSection s;
        for (const QString& item : items.mid(i, PRINT_MAX_ENTRIES)) {
            // Only the first colon divides label and value: "a:b:c" gives "a" and "b:c". An item
            // without a colon prints as a value with an empty label.
            const qsizetype colon = item.indexOf(u':');
            if (colon < 0)
                s.entries.emplace_back(QString(), item);
            else
                s.entries.emplace_back(item.left(colon), item.mid(colon + 1));
        }
        doc.sections.push_back(std::move(s));
    }
    return doc;
}

QString PrintHeaderText(const CMachineData& image, const ExchangeTexts& texts)
{
    const Texts text(texts);
    QString label = text(601);
    // The label may end in a colon of its own; the header has one.
    while (label.endsWith(u':') || label.endsWith(u'：'))
        label.chop(1);
    const ModelState& m = image.Model();
    // Fractions of a MHz are cut off, not rounded: 136.5 to 174.9 prints as [136-174MHz]. The
    // model name is joined outside the arg calls, so a percent sign in it is not taken for a
    // placeholder.
    return label + QStringLiteral(": ") + m.modelName +
           QStringLiteral("[%1-%2MHz]").arg(int(std::trunc(m.minRxFreq))).arg(int(std::trunc(m.maxRxFreq)));
}
