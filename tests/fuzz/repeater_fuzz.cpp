// The repeater's configuration answer and its CSV file come from outside. The first byte picks
// which: the read parser, fed in pieces cut by the following bytes, or the CSV import of the rest
// into a new document (which a sound file leaves exporting the same way again).

#include <QString>
#include <cstdlib>

#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/link/repeaterlink.h"
#include "core/repeater/repeatercsv.h"
#include "core/repeater/repeaterdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const int length = int(size - 2);
    if (data[0] & 1) {
        RepeaterReadParser parser;
        const int piece = 1 + data[1];
        for (int at = 0; at < length; at += piece) {
            const auto status = parser.Feed(bytes + at, std::min(piece, length - at));
            if (status == RepeaterReadParser::Status::PasswordNeeded ||
                status == RepeaterReadParser::Status::PasswordWrong)
                parser.Reset();
        }
        return 0;
    }
    g_pRepeaterIni = IniLoadText(QStringLiteral("fuzz.ini"), QString());
    g_RepeaterData.FillDefaults();
    if (ImportRepeaterCsvBytes(QByteArray(bytes, length)) == RepeaterCsvStatus::Imported) {
        const QByteArray first = RepeaterCsvBytes();
        if (ImportRepeaterCsvBytes(first) != RepeaterCsvStatus::Imported || RepeaterCsvBytes() != first)
            std::abort();
    }
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = nullptr;
    return 0;
}
