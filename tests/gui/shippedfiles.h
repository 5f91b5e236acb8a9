#pragma once
// A start directory laid out from the shipped files, as the run command lays out the user's.

#include "testpaths.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// Copies every file under res/ into dir, writable by its owner (a checkout may hold them read-only).
inline void CopyShippedFiles(const QString& dir)
{
    const QDir res(TestResDir());
    const QDir to(dir);
    QDirIterator it(res.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = to.filePath(res.relativeFilePath(from));
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(from, target)) << target.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}
