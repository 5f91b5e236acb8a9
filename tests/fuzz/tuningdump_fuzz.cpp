// Feeds arbitrary files to the tuning grid's dump-file readers (radio and repeater kind) and to the
// production station's adjust-data file. Besides crashes it checks that a radio dump keeps the bytes
// it read, that every cell the grid shows stores back as the same text, and that the adjust frame
// carries the file's table unchanged.

#include "fuzzseeds.h"

#include "core/mes/stationdata.h"
#include "core/station/radiotuning.h"
#include "core/station/repeatertuning.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void CheckRadioDump(const std::vector<uint8_t>& file)
{
    RadioTuningTable table;
    table.FillDefaults(71);
    if (!table.LoadDumpFile(file))
        return;
    const size_t used = std::min<size_t>(file.size(), RADIO_DUMP_BYTES);
    const std::vector<uint8_t> saved = table.DumpFile();
    if (saved.size() != used || !std::equal(saved.begin() + 2, saved.end(), file.begin() + 2))
        std::abort(); // a save without edits writes the table as it was read
    if (table.Points() < 0 || table.Points() > RADIO_POINT_BLOCK_MAX ||
        RadioGridRows(table.Points()) > RADIO_FIRST_POINT_ROW + 2 * RADIO_POINT_BLOCK_MAX)
        std::abort();
    for (int row = 1; row <= RADIO_TUNING_ROWS; ++row)
        for (int column = 1; column <= RadioTuneRowOf(row).desc.values; ++column) {
            const QString shown = table.CellText(row, column);
            table.StoreCell(row, column, shown);
            if (table.CellText(row, column) != shown)
                std::abort(); // the grid would change a value nobody edited
        }
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < table.Points(); ++i)
            table.PointValue(block, i);
    for (int j = 0; j < 8; ++j)
        table.TestFrequency(true, j), table.TestFrequency(false, j);
}

void CheckRepeaterDump(const std::vector<uint8_t>& file)
{
    REPEATER_TUNING_BLOCK block = RepeaterDefaultBlock(470);
    block.Unpack(file.data(), file.size());
    const std::vector<uint8_t> packed = block.Pack();
    // Whole fields only: every 4-byte field starts at a multiple of 4.
    const size_t whole = std::min(file.size(), size_t(REPEATER_TUNING_BYTES)) & ~size_t(3);
    if (packed.size() != size_t(REPEATER_TUNING_BYTES) ||
        !std::equal(file.begin(), file.begin() + long(whole), packed.begin()))
        std::abort(); // what the file holds is kept as it was
    for (int row = 1; row <= REPEATER_TUNING_ROWS; ++row)
        for (int column = 1; column <= 8; ++column) {
            if (!RepeaterCellExists(row, column))
                continue;
            const QString shown = RepeaterCellText(block, row, column);
            StoreRepeaterCell(block, row, column, shown);
            if (RepeaterCellText(block, row, column) != shown)
                std::abort();
        }
}

void CheckAdjustFile(const std::vector<uint8_t>& file)
{
    std::array<uint8_t, ADJUST_FRAME_SIZE> frame{};
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    if (!BuildAdjustFrame(bytes, &frame))
        return;
    if (file.size() != size_t(ADJUST_FILE_SIZE) ||
        std::memcmp(frame.data() + ADJUST_HEADER_BYTES, file.data() + 2, RADIO_TUNING_BYTES) != 0)
        std::abort();
}

void WriteSeeds(const QString& dir)
{
    RadioTuningTable table;
    table.FillDefaults(71);
    const std::vector<uint8_t> radio = table.DumpFile();
    WriteFuzzSeed(dir, QStringLiteral("seed-radio.bat"),
                  QByteArray(reinterpret_cast<const char*>(radio.data()), qsizetype(radio.size())));
    const std::vector<uint8_t> repeater = RepeaterDefaultBlock(470).Pack();
    WriteFuzzSeed(dir, QStringLiteral("seed-repeater.bat"),
                  QByteArray(reinterpret_cast<const char*>(repeater.data()), qsizetype(repeater.size())));
}

} // namespace

OLVY_FUZZ_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> file(data, data + size);
    CheckRadioDump(file);
    CheckRepeaterDump(file);
    CheckAdjustFile(file);
    return 0;
}
