// Feeds arbitrary bytes to File > Import of the table exchange file, and to the character-string
// text tables read through the same table reader. Besides crashes it checks that a refused file
// leaves the image and the model state as they were, that an imported image exports a file that
// imports again, and that a character-string file saves the same after it is opened again.

#include "fuzzseeds.h"
#include "imagefuzz.h"

#include "core/exchange/characterstrings.h"
#include "core/exchange/csvexchange.h"
#include "core/exchange/csvtable.h"
#include "core/model/records_channels.h"

#include <memory>

namespace {

// The reader finds everything by counting rows; titles only need to be texts.
QString FuzzText(int number)
{
    return QStringLiteral("T%1").arg(number);
}

void CheckCharacterStrings(const CsvTable& table)
{
    // The same file as reference and as the user's file, saved; the saved file opened again saves
    // the same bytes.
    std::vector<CharacterStringRow> rows = CharacterStringRows(table);
    ApplyCharacterStringFile(rows, table);
    const QByteArray saved = CharacterStringFileBytes(rows);
    CsvTable reopened;
    if (!rows.empty() && !reopened.LoadBytes(saved))
        std::abort();
    ApplyCharacterStringFile(rows, reopened);
    if (CharacterStringFileBytes(rows) != saved)
        std::abort();
}

void WriteSeeds(const QString& dir)
{
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR615"), 0x14, 1, 400, 470).Restore();
    auto owned = std::make_unique<CMachineData>();
    CMachineData& image = *owned;
    image.InitAllDefaults();
    WriteFuzzSeed(dir, QStringLiteral("seed-defaults.csv"), CsvExchangeWriter(image, FuzzText).ExportBytes());
    image.NewChannelRecord(1, 1);
    image.NewAnalogChannelRecord(2, 2);
    image.m_channelKinds[0] = CHANNEL_LIST_DIGITAL;
    image.m_channelKinds[1] = CHANNEL_LIST_ANALOG;
    WriteFuzzSeed(dir, QStringLiteral("seed-channels.csv"), CsvExchangeWriter(image, FuzzText).ExportBytes());
    WriteFuzzSeed(dir, QStringLiteral("seed-strings.txt"),
                  Utf16FileBytes(QStringLiteral("Menu\t12\nZone\tArea\t8\nScan\t\t30\n")));
}

} // namespace

OLVY_FUZZ_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzImageLoad(
        "VR615", 0x14, data, size,
        [](CMachineData& image, const QByteArray& bytes) {
            CsvTable table;
            if (!table.LoadBytes(bytes))
                return false;
            CheckCharacterStrings(table);
            return ImportCsvTable(image, table) == CsvImportStatus::Imported;
        },
        [](CMachineData& image) {
            CsvTable again;
            static CMachineData* copy = new CMachineData; // one allocation: an image is megabytes
            *copy = image;
            return again.LoadBytes(CsvExchangeWriter(image, FuzzText).ExportBytes()) &&
                   ImportCsvTable(*copy, again) == CsvImportStatus::Imported;
        });
}
