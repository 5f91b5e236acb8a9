#pragma once
// The shared frame of the image loaders' fuzz targets: one base image of a chosen model state,
// an input loaded over a copy of it, and the check that a refused input leaves the image and the
// model state as they were.

#include <cstdlib>

#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

// load returns true when the input was taken; taken(image) then checks what it made. Each target
// binary calls this from one place, so the statics are that target's own.
template <typename Load, typename Taken>
int FuzzImageLoad(const char* model, uint8_t subType, const uint8_t* data, size_t size, Load load,
                  Taken taken)
{
    static CMachineData* pristine = nullptr;
    static CMachineData* image = nullptr;
    static QByteArray baseBytes;
    const auto setBaseState = [&] {
        resetProgramState();
        ModelState::Chosen(QLatin1String(model), subType, 1, 400, 470).Restore();
    };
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
    if (!load(*image, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) {
        QByteArray after;
        image->SaveDataBytes(after);
        if (!(ModelState::Capture() == before) || after != baseBytes)
            std::abort(); // a refused input changed the image or the model state
        return 0;
    }
    if (!taken(*image))
        std::abort();
    // The next input starts from the same image again.
    *image = *pristine;
    return 0;
}
