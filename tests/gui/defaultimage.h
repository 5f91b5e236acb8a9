#pragma once
// A default image of the model given, made the current one.
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

#include <memory>

inline void UseDefaultImage(std::unique_ptr<CMachineData>& image, const char* model, int subType,
                            int signalSystem, double minFreq, double maxFreq)
{
    ModelState::Chosen(QLatin1String(model), subType, signalSystem, minFreq, maxFreq).Restore();
    image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    g_pMachineData = image.get();
}
