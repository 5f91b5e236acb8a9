// Feeds .xlsx workbooks to the sheet reader and the table-sheet import. A mutated archive mostly
// fails its checksums, so most inputs are the XML parts themselves, packed into a sound archive
// here: the first byte picks the table kind (bits 0-6) and whether the rest is a whole file as it
// stands (bit 7); else the rest holds the workbook, its relationships, the shared strings and the
// sheet, separated by NUL bytes.

#include "sheetfuzz.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

const char* const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/worksheets/sheet1.xml"};
constexpr uint8_t kRawFile = 0x80;

void WriteArchive(const QString& path, const QList<QByteArray>& parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        std::abort();
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kParts)); ++i) {
        // Stored, not deflated: the parts are what is fuzzed.
        if (zipOpenNewFileInZip64(zip, kParts[i], nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) !=
                ZIP_OK ||
            zipWriteInFileInZip(zip, parts[i].constData(), unsigned(parts[i].size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            std::abort();
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        std::abort();
}

QByteArray ReadEntry(unzFile zip, const char* name)
{
    QByteArray out;
    if (unzLocateFile(zip, name, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return out;
    char buffer[4096];
    for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    unzCloseCurrentFile(zip);
    return out;
}

void WriteSeeds(const QString& dir)
{
    WriteSheetFuzzWorkbooks(dir, [&](const QString& name, uint8_t kind, const QString& workbook) {
        QFile file(workbook);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        WriteFuzzSeed(dir, QStringLiteral("seed-%1-file").arg(name), char(kind | kRawFile) + file.readAll());
        unzFile zip = unzOpen64(QFile::encodeName(workbook).constData());
        if (!zip)
            std::abort();
        QByteArray parts(1, char(kind));
        for (const char* part : kParts)
            parts += ReadEntry(zip, part) + '\0';
        unzClose(zip);
        parts.chop(1);
        WriteFuzzSeed(dir, QStringLiteral("seed-%1-parts").arg(name), parts);
    });
}

} // namespace

OLVY_FUZZ_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString path = SheetFuzzPath("xlsx");
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & kRawFile)
        WriteSheetFuzzFile(path, rest);
    else
        WriteArchive(path, rest.split('\0'));
    return FuzzSheetFile(data[0] & 0x7f, path);
}
