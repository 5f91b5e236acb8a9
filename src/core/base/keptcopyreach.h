#pragma once
// Whether the copy a save writing a file in place keeps would reach the file's other writers: a
// save cut short there is told to whoever reads the file only where its copy and record lie beside
// the file with the file's own access.

#include <QString>
#include <sys/types.h>

namespace olvy {

// Why a save of path cut short while it wrote the file in place would go untold to others who may
// write the file: the save would write it in place (its folder takes no new file from this user,
// or a new file could not keep the old one's owner and group) and keep the copy of what it held
// where they cannot read it (this user's own folder, or beside the file readable by this user
// alone). Empty where such a cut would be told to them, where the save would make a new file, or
// where no one else may write the file.
QString cutSaveUntoldToOthers(const QString& path);

// Whether this process is in the group: its own or one of its supplementary groups.
bool inGroup(gid_t gid);
// The group's name, or its number where the system has no name for it.
QString groupName(gid_t gid);

} // namespace olvy
