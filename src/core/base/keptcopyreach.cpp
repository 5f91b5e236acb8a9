#include "core/base/keptcopyreach.h"

#include "core/base/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace olvy {

namespace {

QString nameOfUser(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    return user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

} // namespace

QString groupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name &&
        *found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    return count > 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

QString cutSaveUntoldToOthers(const QString& path)
{
    const QByteArray target = QFile::encodeName(saveTarget(QFileInfo(path).absoluteFilePath()));
    struct stat file {};
    if (target.isEmpty() || ::stat(target.constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return {};
    const uid_t me = ::geteuid();
    // The file's owner, its group or others by its mode, or anyone its access list names.
    const bool othersWrite = file.st_uid != me || (file.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
                             ::getxattr(target.constData(), "system.posix_acl_access", nullptr, 0) > 0;
    if (!othersWrite)
        return {};
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.left(slash) : QByteArray("/");
    struct stat folder {};
    struct statvfs room {};
    const bool takesNew = ::stat(dir.constData(), &folder) == 0 &&
                          ::faccessat(AT_FDCWD, dir.constData(), W_OK | X_OK, AT_EACCESS) == 0 &&
                          !(::statvfs(dir.constData(), &room) == 0 && room.f_files > 0 && room.f_favail == 0);
    if (!takesNew)
        return QStringLiteral("the folder %1 takes no new file from this user, so a save writes the file "
                              "in place and keeps the copy of what it held in this user's own folder, "
                              "where the file's other users do not look")
            .arg(QFile::decodeName(dir));
    if (me == 0)
        return {};
    // A new file gets the folder's group where it passes its group on, else its maker's.
    const gid_t made = (folder.st_mode & S_ISGID) ? folder.st_gid : ::getegid();
    // Where this user may give a file the old one's group, a save in place (of another user's file)
    // keeps the copy with the file's own access.
    if (made == file.st_gid || inGroup(file.st_gid))
        return {};
    return QStringLiteral("a new file cannot keep the owner and group of the file (user %1, group %2), "
                          "so a save writes it in place, and the copy of what it held can only be this "
                          "user's alone, as this user is not in group %2")
        .arg(nameOfUser(file.st_uid), groupName(file.st_gid));
}

} // namespace olvy
