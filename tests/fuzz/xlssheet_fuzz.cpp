// Feeds legacy .xls workbooks (compound documents holding BIFF records) to the sheet reader and the
// table-sheet import: the first byte picks the table kind, the rest is the file. The seeds come
// from a standard writer (scripts/fuzz.sh), as the program writes no .xls itself.

#include "sheetfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString path = SheetFuzzPath("xls");
    WriteSheetFuzzFile(path, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    return FuzzSheetFile(data[0], path);
}
