// Feeds arbitrary text to the JSON data-file reader. Besides crashes it checks that a document
// that is refused leaves the image as it was, and that what is read writes out again.

#include <cstdlib>
#include <string>

#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CMachineData* pristine = nullptr;
    static CMachineData* image = nullptr;
    static std::string baseText;
    if (!image) {
        resetProgramState();
        ModelState::Chosen(QStringLiteral("QM48"), 0x12, 1, 400, 470).Restore();
        pristine = new CMachineData;
        pristine->InitAllDefaults();
        baseText = pristine->JsonDataText();
        image = new CMachineData;
        *image = *pristine;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!image->ReadJsonDataText(text)) {
        if (image->JsonDataText() != baseText)
            std::abort(); // a refused document changed the image
        return 0;
    }
    // What was read is written again, and reads back to the same document.
    const std::string written = image->JsonDataText();
    if (!image->ReadJsonDataText(written) || image->JsonDataText() != written)
        std::abort();
    *image = *pristine;
    return 0;
}
