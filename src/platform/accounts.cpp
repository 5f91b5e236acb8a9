/*
 * Looks up the name for a numeric user or group id, falling back to the id in decimal digits.
 */
#include "platform/accounts.h"

#include <grp.h>
#include <pwd.h>
#include <vector>

namespace platform {

// The reentrant lookups: saves and the station's stores run on worker threads.
QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A zero result with found still null means the id has no entry.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    // Members' names share this buffer; a group too large for it fails and yields its number.
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name &&
        *found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

} // namespace platform
