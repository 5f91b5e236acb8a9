#pragma once
// The preview's tones on the PC's sound output: a sine of the step's frequency and length. The
// output lives in a module of its own (olvy_tone, beside the program) that is loaded on the first
// preview, so the sound libraries cost nothing at start-up. Null without the module (a build
// without Qt Multimedia); the preview is then off.

#include "core/general/alertpreview.h"

#include <QString>
#include <memory>

// From the module in the program's folder.
std::unique_ptr<AlertToneOutput> MakeSineToneOutput();
// From the module in moduleDir.
std::unique_ptr<AlertToneOutput> MakeSineToneOutput(const QString& moduleDir);

// The module's one entry point: a new output the caller owns.
extern "C" AlertToneOutput* olvyMakeSineToneOutput();
