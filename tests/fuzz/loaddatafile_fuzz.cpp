// Feeds arbitrary bytes to the data-file loader. Besides crashes it checks that a refused file
// leaves the image and the model state as they were.

#include "imagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzImageLoad(
        "VR615", 0x14, data, size, [](CMachineData& m, const QByteArray& bytes) { return m.LoadDataBytes(bytes); },
        [](CMachineData&) { return true; });
}
