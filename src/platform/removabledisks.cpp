/*
 * Walks the block entries of a sysfs tree and turns the attribute files of its SCSI disks into
 * texts. One sorted list of sd* names feeds both results: a signature to compare with an earlier
 * one, and full records put together from the disk's block entry, its device directory and the USB
 * ancestor above it. Nothing is kept between calls, so two calls may see different disks.
 */
#include "platform/removabledisks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace platform {

namespace {

QStringList sdDisks(const QString& sysfsRoot)
{
    QStringList names =
        QDir(sysfsRoot + QStringLiteral("/block"))
            .entryList({QStringLiteral("sd*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Shorter names go first, since plain text order would put sdaa before sdb.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

// A sysfs attribute without its line end and trailing blanks; null when it cannot be read.
QString readAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.read(256);
    while (!bytes.isEmpty() && (bytes.endsWith('\n') || bytes.endsWith(' ') || bytes.endsWith('\0')))
        bytes.chop(1);
    QString text = QString::fromLatin1(bytes);
    // An attribute that is there but blank stays an empty, non-null text: listRemovableDisks takes
    // a null vendor for unreadable and drops the disk.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

// The serial number of the USB device the disk hangs from: the nearest ancestor of the SCSI
// device that has one.
QString usbSerial(const QString& sysfsRoot, const QString& deviceDir)
{
    // The device entry is a link, so its parents lead to the USB device only once it is resolved;
    // a missing entry gives an empty path and the loop is skipped.
    QString dir = QFileInfo(deviceDir).canonicalFilePath();
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    while (!dir.isEmpty() && dir.startsWith(root) && dir != root) {
        // The first directory with idVendor ends the climb even if it has no serial, so that of a
        // hub further up is not taken for the disk's.
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor")))
            return readAttribute(dir + QStringLiteral("/serial"));
        dir = QFileInfo(dir).path();
    }
    return QString();
}

QString genericNode(const QString& deviceDir)
{
    const QStringList sg = QDir(deviceDir + QStringLiteral("/scsi_generic"))
                               .entryList({QStringLiteral("sg*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    return sg.isEmpty() ? QString() : QStringLiteral("/dev/") + sg.first();
}

} // namespace

QString diskSetSignature(const QString& sysfsRoot)
{
    QString signature;
    for (const QString& name : sdDisks(sysfsRoot)) {
        const QString entry = sysfsRoot + QStringLiteral("/block/") + name;
        signature += name + u'=' + QFileInfo(entry).canonicalFilePath() + u'\n';
    }
    return signature;
}

QList<RemovableDisk> listRemovableDisks(const QString& sysfsRoot, int* unreadable)
{
    QList<RemovableDisk> disks;
    int bad = 0;
    for (const QString& name : sdDisks(sysfsRoot)) {
        const QString entry = sysfsRoot + QStringLiteral("/block/") + name;
        if (readAttribute(entry + QStringLiteral("/removable")) != QLatin1String("1"))
            continue;
        const QString device = entry + QStringLiteral("/device");
        RemovableDisk disk;
        disk.name = name;
        disk.vendor = readAttribute(device + QStringLiteral("/vendor"));
        if (disk.vendor.isNull()) {
            ++bad;
            continue;
        }
        disk.product = readAttribute(device + QStringLiteral("/model"));
        disk.revision = readAttribute(device + QStringLiteral("/rev"));
        disk.serial = usbSerial(sysfsRoot, device);
        disk.devicePath = genericNode(device);
        if (disk.devicePath.isEmpty())
            disk.devicePath = QStringLiteral("/dev/") + name;
        disks.append(disk);
    }
    // Written even when it is zero, so a caller's old count does not linger.
    if (unreadable)
        *unreadable = bad;
    return disks;
}

} // namespace platform
