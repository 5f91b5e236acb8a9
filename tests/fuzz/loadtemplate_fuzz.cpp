// Feeds arbitrary bytes to the clone-template loader. Besides crashes it checks that a template
// that is refused leaves the image and the model state as they were, and that a pasted one saves.

#include "imagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzImageLoad(
        "VR615", 0x34, data, size,
        [](CMachineData& m, const QByteArray& bytes) {
            return m.LoadTemplateBytes(bytes) == CMachineData::TemplateStatus::Loaded;
        },
        [](CMachineData& m) {
            QByteArray again;
            return m.SaveTemplateBytes(again);
        });
}
