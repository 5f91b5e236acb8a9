#pragma once
// What the printout of each printable page holds. A list page prints one section per filled grid
// row: the title names the row, the entries pair each printed column's header with the row's
// text, and the two channel lists add settings of the channel record the grid does not show. The
// digital signalling and zone pages print one section of their own label/value pairs.
//
// Pages are matched to their printout by their class, never by their window title.

#include "core/exchange/csvexchange.h"
#include "core/exchange/printlayout.h"

#include <QStringList>
#include <vector>

class CMachineData;

enum class PrintKind : uint8_t {
    DigitalChannels = 0,
    AnalogChannels = 1,
    PdtContacts = 2,
    MptContacts = 3,
    DigitalContacts = 4,
    DigitalSignalling = 5,
    Zone = 6,
    None = 7,
};

// The printout of the page class; None for a page without one (the relay and dual-network
// channel lists among them).
PrintKind PrintKindOfPage(const QString& pageClass);

// A list page's grid as the printout reads it: row 0 holds the headers, column 0 the row number.
class PrintPageTable {
public:
    virtual ~PrintPageTable() = default;
    virtual QString Title() const = 0;
    virtual int Rows() const = 0;
    virtual QString Text(int row, int column) const = 0;
    // The channel number of the row's record (channel lists), 0 when the row has none.
    virtual int ChannelNumber(int /*row*/) const { return 0; }
};

// The grid columns a list page prints, for the image's model and settings.
std::vector<int> PrintedColumns(PrintKind kind, const CMachineData& image);
// Entries of each section of a list printout.
int EntriesPerSection(PrintKind kind, const CMachineData& image);

// The document of a list page (kinds 0 to 4). texts: the language service unless set.
PrintDocument BuildListPrintout(PrintKind kind, const PrintPageTable& table, const CMachineData& image,
                                const ExchangeTexts& texts = {});
// The digital signalling page: one untitled section of the page's label/value pairs, with the
// column widths of that layout.
PrintDocument BuildSignallingPrintout(const QString& title, std::vector<std::pair<QString, QString>> entries,
                                      const PrintMetrics& metrics);
// The zone page: one untitled section, an entry per member item ("tag: name" -> tag, " name").
PrintDocument BuildZonePrintout(const QString& title, const QStringList& items);

// The header line of every sheet: the model and its band.
QString PrintHeaderText(const CMachineData& image, const ExchangeTexts& texts = {});
