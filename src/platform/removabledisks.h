#pragma once
// Removable SCSI disks (USB volumes) as sysfs shows them. The root is a parameter, so tests
// read a tree of their own.

#include <QList>
#include <QString>

namespace platform {

struct RemovableDisk {
    QString name;   // block device name, "sdb"
    QString vendor; // SCSI INQUIRY texts, their blank padding removed
    QString product;
    QString revision;
    QString serial;     // of the USB device above the disk; empty when there is none
    QString devicePath; // the SCSI-generic node ("/dev/sg2"), else the block node ("/dev/sdb")
};

// One text per sd* disk, removable or not (its name and where its sysfs entry really lives),
// in name order: it changes whenever a disk comes or goes, a replug included.
QString diskSetSignature(const QString& sysfsRoot);

// The removable sd* disks in name order (sdb before sdc, sdz before sdaa). A removable disk
// whose vendor text cannot be read is left out and counted in *unreadable.
QList<RemovableDisk> listRemovableDisks(const QString& sysfsRoot, int* unreadable = nullptr);

} // namespace platform
