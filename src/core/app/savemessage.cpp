#include "core/app/savemessage.h"

#include "core/app/ufapp.h"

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
    if (error.damaged && !error.copy.isEmpty())
        return (texts ? texts(kTextSaveFailedCopyKept) : theUf.LoadLangString(kTextSaveFailedCopyKept))
            .arg(path, error.reason, error.copy);
    int number = error.damaged ? kTextSaveFailedDamaged : keptText;
    // A failed save leaves what was there, so nothing there now means there was nothing before.
    struct stat info {};
    if (!error.damaged && ::lstat(QFile::encodeName(path).constData(), &info) != 0 &&
        (errno == ENOENT || errno == ENOTDIR)) {
        if (keptText == kTextSaveFailedKept)
            number = kTextSaveFailedNothingWritten;
        else if (keptText == kTextPrintoutFailedKept)
            number = kTextPrintoutFailedNothingWritten;
    }
    return (texts ? texts(number) : theUf.LoadLangString(number)).arg(path, error.reason);
}
