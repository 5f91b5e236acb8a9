// Table sheets and printing of a full channel table: 1024 channels exported to a workbook and
// imported back, and 1024 digital channels printed into a PDF file.

#include <benchmark/benchmark.h>

#include <QPrinter>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "core/channels/digitalchannelrules.h"
#include "core/config/globals.h"
#include "core/exchange/printcontents.h"
#include "core/exchange/tablesheets.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/frame/gridprinter.h"

namespace {

// Stands in for the program's text lookup: number 12 gives "T12".
QString benchText(int n)
{
    return QStringLiteral("T%1").arg(n);
}

SheetTexts texts()
{
    SheetTexts t;
    t.text = benchText;
    t.version = QStringLiteral("3.37");
    return t;
}

// 1024 digital channels.
std::unique_ptr<CMachineData> fullImage()
{
    // The program state is reset and the model chosen before the image is built, so that the
    // defaults are made with this model in force.
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR625"), 0x34, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    // Wipes what InitAllDefaults put in the channel tables, so the image holds just the channels
    // made below. The cast to void* tells the compiler that overwriting the objects byte by byte
    // is intended.
    std::memset(static_cast<void*>(image->m_channels), 0xFF, sizeof image->m_channels);
    std::memset(image->m_channelKinds, CHANNEL_LIST_NONE, sizeof image->m_channelKinds);
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        image->NewChannelRecord(i + 1, i);
        // Spreads the channels in steps of 0.0125 from 400: the last one, i = 1023, gets 412.7875,
        // well inside the range of 400 to 470 chosen above.
        image->m_channels[i].RxFreq = image->m_channels[i].TxFreq = 400 + i * 0.0125;
        image->m_channelKinds[i] = CHANNEL_LIST_DIGITAL;
    }
    return image;
}

void BM_ExportDigitalChannels(benchmark::State& state)
{
    auto image = fullImage();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.xlsx"));
    // Each iteration writes to the same path, so from the second one on the workbook already
    // exists.
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportTableSheet(SheetKind::DigitalChannels, *image, path, texts()).rows);
}
BENCHMARK(BM_ExportDigitalChannels)->Unit(benchmark::kMillisecond);

void BM_ImportDigitalChannels(benchmark::State& state)
{
    auto image = fullImage();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.xlsx"));
    // The workbook to import is made once, before the timing starts. Each iteration then imports
    // it into the image it came from, so the channel table is already full.
    ExportTableSheet(SheetKind::DigitalChannels, *image, path, texts());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportTableSheet(SheetKind::DigitalChannels, *image, path, texts()).rows);
}
BENCHMARK(BM_ImportDigitalChannels)->Unit(benchmark::kMillisecond);

// The grid of the digital channel page, one row per channel.
class Table : public PrintPageTable {
public:
    // Keeps only a reference, so the image must outlive the table.
    explicit Table(const CMachineData& image) : m_image(image) {}
    QString Title() const override { return QStringLiteral("Digital Channels"); }
    // Row 0 holds the headings, hence one row more than there are channels.
    int Rows() const override { return MAX_CHANNELS + 1; }
    QString Text(int row, int column) const override
    {
        if (row == 0)
            return QStringLiteral("Column %1").arg(column);
        // Row r shows channel index r - 1, so row 3, column 1 reads "400.025000" from index 2. The
        // other columns hold made-up text such as "Cell 3.2".
        return column == 1 ? QStringLiteral("%1").arg(m_image.m_channels[row - 1].RxFreq, 0, 'f', 6)
                           : QStringLiteral("Cell %1.%2").arg(row).arg(column);
    }
    // Channel numbers count from 1, as in fullImage, so they equal the row; the heading row gives
    // 0.
    int ChannelNumber(int row) const override { return row; }

private:
    const CMachineData& m_image;
};

void BM_PrintDigitalChannelsToPdf(benchmark::State& state)
{
    auto image = fullImage();
    // The global only borrows the image, which the unique_ptr frees at the end of this function;
    // it is set back to null before that.
    g_pMachineData = image.get();
    QTemporaryDir dir;
    int sheets = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
        // The Table is a temporary that is gone after this statement, so the document must not
        // refer to it when it is printed.
        const PrintDocument doc =
            BuildListPrintout(PrintKind::DigitalChannels, Table(*image), *image, benchText);
        sheets = gridprint::PrintDocumentTo(printer, doc);
    }
    state.counters["sheets"] = sheets;
    g_pMachineData = nullptr;
}
BENCHMARK(BM_PrintDigitalChannelsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
