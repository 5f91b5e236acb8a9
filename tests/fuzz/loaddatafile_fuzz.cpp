// Feeds arbitrary bytes to the data-file loader. Besides crashes it checks that a refused file
// leaves the image and the model state as they were.

#include <cstdlib>

#include "core/app/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

namespace {

void setBaseState()
{
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR615"), 0x14, 1, 400, 470).Restore();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CMachineData* pristine = nullptr;
    static CMachineData* image = nullptr;
    static QByteArray baseBytes;
    if (!image) {
        setBaseState();
        pristine = new CMachineData;
        pristine->InitAllDefaults();
        pristine->SaveDataBytes(baseBytes);
        image = new CMachineData;
        *image = *pristine;
    }
    setBaseState();
    const ModelState before = ModelState::Capture();

    if (!image->LoadDataBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) {
        QByteArray after;
        image->SaveDataBytes(after);
        if (!(ModelState::Capture() == before) || after != baseBytes)
            std::abort(); // a refused file changed the image or the model state
        return 0;
    }
    // The file loaded: start the next input from the same image again.
    *image = *pristine;
    return 0;
}
