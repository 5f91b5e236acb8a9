#pragma once
// The preview's tones on the PC's sound output: a sine of the step's frequency and length. Null
// when the program was built without Qt Multimedia; the preview is then off.

#include "core/general/alertpreview.h"

#include <memory>

std::unique_ptr<AlertToneOutput> MakeSineToneOutput();
