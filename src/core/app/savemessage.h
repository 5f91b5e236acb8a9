#pragma once
// What a user is told when a file could not be saved: the writer's reason, and truly what became
// of the file that was there.

#include "core/base/atomicfile.h"

#include <QString>
#include <functional>

// The text number of "%1 could not be saved: %2, a file of that name was left as it was".
constexpr int kTextSaveFailedKept = 96150;
// The text number of "%1 could not be saved: %2, and what it held before may be damaged".
constexpr int kTextSaveFailedDamaged = 96151;
// The same, %3 where the copy of what it held before is kept, %4 why it was written in place, %5 the
// command that puts the copy back.
constexpr int kTextSaveFailedCopyKept = 96901;
// Said after it where that copy is in the saver's own folder.
constexpr int kTextCopyUnseen = 4644;
// "%1 was not saved, and was left as it was", before what a copy a save cut short left says.
constexpr int kTextSaveRefusedForCopy = 4645;
// The question before a save that would keep its copy where the file's other users would not be
// told of it (SaveError::unseenRefused): %1 the file, %2 why.
constexpr int kTextAskUnseenCopy = 96903;
// The text numbers of "%1 could not be saved: %2, nothing was written", for a file and a printout.
constexpr int kTextSaveFailedNothingWritten = 96152;
constexpr int kTextPrintoutFailedNothingWritten = 96153;

// keptText (%1 the file, %2 the reason) when the file that was there is as it was; the damaged
// text when the save stopped while writing over it (naming the copy of what it held, where one
// is kept). A save refused for the copy a save cut short left says what the open says of it.
// Where no file of that name is there, the
// texts that would speak of one (the file's and the printout's) give way to one saying that
// nothing was written. Texts come from the language service unless texts is given.
QString SaveFailureMessage(const QString& path, const olvy::SaveError& error,
                           int keptText = kTextSaveFailedKept,
                           const std::function<QString(int number)>& texts = {});
