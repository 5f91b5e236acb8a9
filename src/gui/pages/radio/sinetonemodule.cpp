/*
 * Loads the sound module at run time and asks it for a tone output. The overload without a folder
 * looks beside the program.
 */
#include "gui/pages/radio/sinetoneoutput.h"

#include "core/base/log.h"

#include <QCoreApplication>
#include <QLibrary>

std::unique_ptr<AlertToneOutput> MakeSineToneOutput(const QString& moduleDir)
{
    // The module stays loaded for good: an output it made may outlive every page.
    QLibrary module(moduleDir + QStringLiteral("/olvy_tone"));
    using Maker = AlertToneOutput* (*)();
    // Resolving loads the library if needed and finds the function by its plain C name, which must
    // match the exported one.
    const auto make = reinterpret_cast<Maker>(module.resolve("olvyMakeSineToneOutput"));
    if (make == nullptr) {
        qCInfo(lcOlvy) << "alert preview: off, no sound output module:" << module.errorString();
        return nullptr;
    }
    return std::unique_ptr<AlertToneOutput>(make());
}

std::unique_ptr<AlertToneOutput> MakeSineToneOutput()
{
    return MakeSineToneOutput(QCoreApplication::applicationDirPath());
}
