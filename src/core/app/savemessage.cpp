/*
 * Turns a failed save into the text the user reads, taking the first case that fits: a refusal
 * over a kept copy, damage with a copy to put back, then a plain sentence whose text number may
 * change after a look at the disk.
 */
#include "core/app/savemessage.h"

#include "core/app/ufapp.h"
#include "core/config/langfile.h"
#include "core/model/machinedata.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace {

// The kept texts that say a file of that name was left as it was.
constexpr int kTextPrintoutFailedKept = 96080;

} // namespace

QString SaveFailureMessage(const QString& path, const olvy::SaveError& error, int keptText,
                           const std::function<QString(int number)>& texts)
{
    const auto text = [&texts](int number) { return texts ? texts(number) : theUf.LoadLangString(number); };
    if (!error.kept.isNull())
        return text(kTextSaveRefusedForCopy).arg(path) + QStringLiteral("\n\n") +
               CMachineData::CutShortCopyMessage(error.kept, text);
    if (error.damaged && !error.copy.isEmpty()) {
        const QString said =
            olvy::withArgs(text(kTextSaveFailedCopyKept), {path, error.reason, error.copy, error.inPlaceWhy,
                                                           olvy::putBackCommand(error.copy, path)});
        return error.copyUnseen ? said + QLatin1Char(' ') + text(kTextCopyUnseen) : said;
    }
    int number = error.damaged ? kTextSaveFailedDamaged : keptText;
    // A failed save leaves what was there, so nothing there now means there was nothing before.
    struct stat info {};
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // something there. Other errors, such as a folder that may not be searched, prove nothing and
    // leave the number alone.
    if (!error.damaged && ::lstat(QFile::encodeName(path).constData(), &info) != 0 &&
        (errno == ENOENT || errno == ENOTDIR)) {
        // A keptText other than these two stays as the caller gave it, even when nothing is there.
        if (keptText == kTextSaveFailedKept)
            number = kTextSaveFailedNothingWritten;
        else if (keptText == kTextPrintoutFailedKept)
            number = kTextPrintoutFailedNothingWritten;
    }
    if (number == kTextSaveFailedDamaged)
        return text(number).arg(path, error.reason, error.inPlaceWhy);
    return text(number).arg(path, error.reason);
}
