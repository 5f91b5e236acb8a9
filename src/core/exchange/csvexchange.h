#pragma once
// The table exchange file: the channels, zones, scan lists, DMR contacts, RX group lists, quick
// texts and DMR status messages of an image as one tab-separated UTF-16LE text that a spreadsheet
// opens, written by File > Export and read back by File > Import.
//
// Layout: a header row (marker text, model, band limits, band number, version text) and an empty
// line; then the channel section (a digital and an analog block, each a title row with its count,
// a column-header row and one row per channel) and six table sections, each a title row with its
// count, a column-header row, one row per record and an empty line. Every cell is followed by a
// TAB, every line ends with CR LF; the reader finds each section by adding up the counts before
// it. Titles and column headers are language texts, so their words follow the user's language.

#include "core/exchange/csvtable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

class CMachineData;

using ExchangeTexts = std::function<QString(int number)>;

// The writers read the image and change nothing. Texts come from the language service unless set.
class CsvExchangeWriter {
public:
    explicit CsvExchangeWriter(const CMachineData& image, ExchangeTexts texts = {});

    QString ExportCsvHeader() const;
    QString ExportCsvChannels() const;
    QString ExportCsvZones() const;
    QString ExportCsvScanLists() const;
    QString ExportCsvContacts() const;
    QString ExportCsvRxGroups() const;
    QString ExportCsvQuickTexts() const;
    QString ExportCsvStatusMsgs() const;
    static QString FinishCsvText(const QString& text);
    // The eight sections joined and finished.
    QString ExportText() const;
    // The file's bytes: the mark FF FE and the text in UTF-16LE.
    QByteArray ExportBytes() const;

private:
    QString text(int number) const;
    // The column-header row of these texts.
    QString headerTexts(std::initializer_list<int> numbers) const;

    const CMachineData& m_image;
    ExchangeTexts m_texts;
};

// What File > Import did; every outcome but Imported leaves the image as it was.
enum class CsvImportStatus : uint8_t {
    Imported,
    Unreadable,      // the file could not be read or holds no text
    AskReading,      // 8-bit text that reads both as GBK and as UTF-8: which is meant (report.read)
    NotText,         // neither UTF-8 nor GBK text (report.read names the line)
    UnknownModel,    // the file names no model of the catalogue
    OtherBand,       // another frequency-band number than the image's
    BadContent,      // band limits, version text, a count or a record number the file cannot hold
    Repeated,        // two rows of a section give one record number
    SameChannelName, // two rows give two channels one name, which the channel list holds once
    SameContactName, // two rows give two contacts one name, which the contact list holds once
    OtherModel,      // another model's file, holding what this model's tables cannot take (report.model)
};
// The text number the user is shown; 0 when there is none.
int CsvImportStatusText(CsvImportStatus status);

// What an import left out or stumbled on, beside its status.
struct CsvImportReport {
    int dropped = 0;   // rows read but not imported: past a table's room, or a record number outside it
    int badRow = 0;    // BadContent: the line and column (both from 1) where the file went wrong, 0
    int badColumn = 0; // when the header was at fault; Repeated: the later row and its number's column
    int firstRow = 0;  // Repeated: the earlier row
    QString name;      // SameChannelName, SameContactName: the name; the rows as for Repeated
    QString model;     // OtherModel: the file's model; the place as for BadContent
    // How the file's bytes were read.
    TableTextRead read;
};
// What the user is told after an import: the refusal and where the file went wrong, or how many
// rows were left out; empty for a whole import.
QString CsvImportMessage(CsvImportStatus status, const CsvImportReport& report,
                         const ExchangeTexts& texts = {});

// Reads the table into a copy of the image and puts the copy in place only when the header and
// every section are sound: the image's channels, zones, scan lists, contacts, RX group lists, quick
// texts and status messages become those of the file, its band limits those of the header.
// Afterwards the channel kinds, list counters and list positions agree; an image that mirrors the
// program state publishes its model state and channel counters.
CsvImportStatus ImportCsvTable(CMachineData& image, const CsvTable& table, CsvImportReport* report = nullptr);
// Loads the file into table first (the image's own table in File > Import); a tie of 8-bit text is
// asked (AskReading) or taken as tie says.
CsvImportStatus ImportCsvFile(CMachineData& image, CsvTable& table, const QString& path,
                              CsvImportReport* report = nullptr, EightBitTie tie = EightBitTie::Gbk);

// The readers of the header and of each section, over the image they fill. Each section reader
// first empties its tables, then takes the rows its title row counts, cut to the table's capacity;
// rows whose record number lies outside the table are skipped (both counted in Dropped). A section
// fails when its count names other rows than stand there (a file cut short), when a row holds
// fewer cells than it needs, or when a cell holds a value its field cannot take; BadRow and
// BadColumn then say where. It fails too when a row gives the record number of an earlier row,
// which would replace what that row gave: FirstRow then names the earlier row.
class CsvExchangeReader {
public:
    CsvExchangeReader(CMachineData& image, const CsvTable& table) : m_image(image), m_table(table) {}

    QString ReadCsvModel() const;
    QString ReadCsvMinFreq() const;
    QString ReadCsvMaxFreq() const;
    QString ReadCsvFreqNo() const;
    // False when the last four characters of the version text hold no full stop; else the version
    // number (digits without the full stop; 0 when they are no number).
    bool ReadCsvVersion();
    int Version() const { return m_version; }
    void SetVersion(int version) { m_version = version; }

    // Every section in file order; false at the first that fails.
    bool ImportCsvTables();
    bool ImportCsvChannels();
    bool ImportCsvZones();
    bool ImportCsvScanLists();
    bool ImportCsvContacts();
    bool ImportCsvRxGroups();
    bool ImportCsvQuickTexts();
    bool ImportCsvStatusMsgs();

    int Dropped() const { return m_dropped; }
    int BadRow() const { return m_badRow; }
    int BadColumn() const { return m_badColumn; }
    int FirstRow() const { return m_firstRow; }
    // The name two rows gave, when that was where the file went wrong, and whether of contacts.
    const QString& SameName() const { return m_sameName; }
    bool SameContactName() const { return m_sameContactName; }

private:
    // The count cell of a title row: false when it is no number or the rows it counts are not all
    // there (followed by an empty line when closed); n is cut to the capacity.
    bool count(int row, int column, int capacity, int* n, bool closed = true);
    // False when the row holds fewer than needed cells.
    bool cells(int row, int needed);
    // A number cell of 0 .. max (empty reads as 0); false for anything else.
    bool value(int row, int column, int64_t max, int64_t* out);
    // count 16-bit values from a column on, as value reads them.
    bool members16(int row, int column, uint16_t* members, int count);
    // The member count in column 3 and as many member cells after it.
    bool memberCount(int row, int64_t* members);
    template <class Rec, size_t N, size_t NameUnits, class Check, class Fill>
    bool importLists(int section, Rec (&records)[N], int shown, uint16_t Rec::*numberField,
                     char16_t (Rec::*name)[NameUnits], Check check, Fill fill);
    // Notes the first place the file went wrong; always false.
    bool bad(int row, int column);
    // Notes the row as the first to give the record number in column, or, when an earlier row gave
    // it, both rows: false.
    bool once(QHash<int64_t, int>& given, int64_t number, int row, int column);
    // As once, for a name that its list holds once; an empty name is not compared.
    bool onceName(QHash<QString, int>& given, const QString& name, int row, int column, bool contact);
    // Title rows of the sections after the channels, from the counts before them; false, noting
    // where, when a count before it is no number or the title would stand past the file's end.
    bool sectionTitle(int section, int* row);
    // A section's title row and its row count, cut to capacity.
    bool sectionRows(int section, int capacity, int* title, int* n);
    int64_t number(int row, int column) const;

    CMachineData& m_image;
    const CsvTable& m_table;
    int m_version = 0;
    int m_dropped = 0;
    int m_badRow = 0;
    int m_badColumn = 0;
    int m_firstRow = 0;
    QString m_sameName;
    bool m_sameContactName = false;
};

// ---- cell forms shared by the writer and the reader ----
namespace csvcell {
// A decimal cell: trimmed text read as a whole number; text that is no number reads as 0.
int64_t Number(const QString& cell);
// A cell of a field that holds 0 .. max: empty reads as 0; false for a word, a fraction, a
// negative number or one past max.
bool CheckedNumber(const QString& cell, int64_t max, int64_t* value);
// A text cell: TAB, CR and LF, which would end the cell or the row, become blanks.
QString Text(const QString& text);
// Frequency in MHz to the cell: whole Hz, rounded to 10 Hz.
QString Frequency(double mhz, uint32_t storedHz);
// A frequency cell: above 1000 it is Hz, else MHz. hz receives the Hz a Hz cell names, else 0.
double FrequencyMhz(const QString& cell, uint32_t* hz);
// As FrequencyMhz for a channel field: false (nothing set) for an empty cell, a word, a negative
// value or one past what 32 bits of Hz hold.
bool CheckedFrequency(const QString& cell, double* mhz, uint32_t* hz);
} // namespace csvcell
