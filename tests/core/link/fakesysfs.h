#pragma once
// A sysfs tree of SCSI disks in a temporary folder, laid out as the kernel lays out a USB
// stick: block/sdX links to the disk under its SCSI device, which sits under the USB device.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FakeSysfs {
public:
    struct Disk {
        QString name;
        QByteArray vendor; // as the file holds it, padding and line end included
        bool removable = true;
        QString sg;   // "sg2"; empty for none
        int host = 3; // a replug comes back on another SCSI host
        QByteArray model = "Flash Disk      \n";
    };

    FakeSysfs() { EXPECT_TRUE(m_dir.isValid()); }
    QString root() const { return m_dir.path(); }

    void add(const Disk& d)
    {
        const QString usb = root() + QStringLiteral("/devices/usb1/1-%1").arg(d.host);
        const QString scsi = usb + QStringLiteral("/1-%1:1.0/host%1/target%1:0:0/%1:0:0:0").arg(d.host);
        const QString block = scsi + QStringLiteral("/block/") + d.name;
        QDir().mkpath(block);
        QDir().mkpath(root() + QStringLiteral("/block"));
        write(usb + QStringLiteral("/idVendor"), "1234\n");
        write(usb + QStringLiteral("/serial"), "SN-" + d.name.toLatin1() + "\n");
        if (!d.vendor.isNull())
            write(scsi + QStringLiteral("/vendor"), d.vendor);
        write(scsi + QStringLiteral("/model"), d.model);
        write(scsi + QStringLiteral("/rev"), "1.00\n");
        if (!d.sg.isEmpty())
            QDir().mkpath(scsi + QStringLiteral("/scsi_generic/") + d.sg);
        write(block + QStringLiteral("/removable"), d.removable ? "1\n" : "0\n");
        QFile::link(QStringLiteral("../.."), block + QStringLiteral("/device"));
        QFile::link(block, root() + QStringLiteral("/block/") + d.name);
    }
    void remove(const QString& name)
    {
        const QString link = root() + QStringLiteral("/block/") + name;
        const QString target = QFile::symLinkTarget(link);
        QFile::remove(link);
        QDir(target).removeRecursively();
    }

private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    QTemporaryDir m_dir;
};
