#pragma once
// The shared frame of the workbook fuzz targets: a workbook file made from the input is read as a
// sheet, imported as a table sheet over an image and read as the download dialog's item list.
// Besides crashes it checks the sheet's bounds, that a refused sheet leaves the image and the
// model state as they were, and that an imported table exports rows that import again.

#include "fuzzseeds.h"
#include "imagefuzz.h"

#include "core/exchange/tablesheets.h"
#include "core/exchange/workbook.h"
#include "core/model/records_channels.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

inline constexpr char kSheetFuzzModel[] = "VR615";
inline constexpr uint8_t kSheetFuzzSubType = 0x14;

inline SheetTexts SheetFuzzTexts()
{
    SheetTexts t;
    t.text = [](int n) { return QStringLiteral("T%1").arg(n); };
    t.version = QStringLiteral("3.37");
    return t;
}

// Kind 1 + selector % 7.
inline SheetKind SheetFuzzKind(uint8_t selector)
{
    return SheetKind(1 + selector % 7);
}

// The file each input is written to: one per process.
inline QString SheetFuzzPath(const char* suffix)
{
    return QDir::temp().filePath(
        QStringLiteral("olvy-fuzz-%1.%2").arg(qint64(getpid())).arg(QLatin1String(suffix)));
}

inline void WriteSheetFuzzFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort(); // the fuzzer cannot run without its file
}

// The workbooks of the seeds: a default image with a digital and an analog channel, one sheet per
// kind, written by the program's own writer, and an item list.
inline void WriteSheetFuzzWorkbooks(
    const QString& dir,
    const std::function<void(const QString& name, uint8_t kind, const QString& workbook)>& take)
{
    resetProgramState();
    ModelState::Chosen(QLatin1String(kSheetFuzzModel), kSheetFuzzSubType, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    image->NewChannelRecord(1, 1);
    image->NewAnalogChannelRecord(2, 2);
    image->m_channelKinds[0] = CHANNEL_LIST_DIGITAL;
    image->m_channelKinds[1] = CHANNEL_LIST_ANALOG;
    const QString path = QDir(dir).filePath(QStringLiteral("workbook.tmp"));
    for (uint8_t kind = 0; kind < 7; ++kind) {
        const SheetResult written = ExportTableSheet(SheetFuzzKind(kind), *image, path, SheetFuzzTexts());
        if (written.status != SheetStatus::Ok)
            std::abort();
        take(QStringLiteral("kind%1").arg(kind + 1), kind, path);
    }
    if (!workbook::WriteSheet(path, QStringLiteral("Item"), {QStringLiteral("No"), QStringLiteral("File")},
                              {{QStringLiteral("1"), QStringLiteral("voice.bin")}}))
        std::abort();
    take(QStringLiteral("items"), 0, path);
    QFile::remove(path);
}

// Reads the workbook at path every way the program does.
inline int FuzzSheetFile(uint8_t selector, const QString& path)
{
    workbook::Sheet sheet;
    if (workbook::ReadSheet(path, QStringLiteral("Item"), sheet) == workbook::ReadStatus::Ok) {
        if (sheet.header.size() > workbook::MAX_COLUMNS || sheet.rows.size() >= workbook::MAX_ROWS)
            std::abort();
        for (const QStringList& row : sheet.rows)
            if (row.size() < sheet.header.size() || row.size() > workbook::MAX_COLUMNS)
                std::abort();
    }
    QStringList items;
    if (ReadXlsItemList(path, items))
        for (const QString& item : items)
            if (item.size() > ITEM_LIST_TEXT_MAX)
                std::abort();
    workbook::SheetNames(path);

    const SheetKind kind = SheetFuzzKind(selector);
    return FuzzImageLoad(
        kSheetFuzzModel, kSheetFuzzSubType, nullptr, 0,
        [&](CMachineData& image, const QByteArray&) {
            const SheetResult result = ImportTableSheet(kind, image, path, SheetFuzzTexts());
            return result.status == SheetStatus::Ok || result.status == SheetStatus::RowsDropped;
        },
        [&](CMachineData& image) {
            QStringList header;
            QList<QStringList> rows;
            TableSheetRows(kind, image, SheetFuzzTexts(), header, rows);
            static CMachineData* copy = new CMachineData; // one allocation: an image is megabytes
            *copy = image;
            return rows.isEmpty() ||
                   ImportTableSheetRows(kind, *copy, SheetFuzzTexts(), rows).status == SheetStatus::Ok;
        });
}
