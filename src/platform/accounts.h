#pragma once
// The names the system gives users and groups, as messages name them.

#include <QString>
#include <sys/types.h>

namespace platform {

// The user's name, or the number where the system has no name for it.
QString userName(uid_t uid);
// The group's name, or the number where the system has no name for it.
QString groupName(gid_t gid);

} // namespace platform
