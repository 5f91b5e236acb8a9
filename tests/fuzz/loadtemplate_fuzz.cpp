// Feeds arbitrary bytes to the clone-template loader. Besides crashes it checks that a template
// that is refused leaves the image and the model state as they were.

#include <cstdlib>

#include "core/app/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

namespace {

void setBaseState()
{
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR615"), 0x34, 1, 400, 470).Restore();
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
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (image->LoadTemplateBytes(bytes) != CMachineData::TemplateStatus::Loaded) {
        QByteArray after;
        image->SaveDataBytes(after);
        if (!(ModelState::Capture() == before) || after != baseBytes)
            std::abort(); // a refused template changed the image or the model state
        return 0;
    }
    // A pasted template saves again without fault; the next input starts from the same image.
    QByteArray again;
    if (!image->SaveTemplateBytes(again))
        std::abort();
    *image = *pristine;
    return 0;
}
