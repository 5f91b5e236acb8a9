#pragma once
// Helpers of the exchange tests: files of given bytes, the python3 spreadsheet modules and a name
// the 8-bit rule finds a tie.

#include "core/base/eightbittext.h"
#include "testpaths.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <functional>

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The Debian interpreter first: scripts/setup.sh installs the spreadsheet modules for it, and a
// python3 earlier on PATH (a virtual environment) may lack them.
inline QString Python()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(system) ? system : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Runs a python3 script with arguments; its standard output.
inline QString RunPython(const QString& script, const QStringList& args = {})
{
    QProcess p;
    p.start(Python(), QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(p.waitForFinished(kChildStateMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool HasPythonModule(const char* module)
{
    const QString python = Python();
    if (python.isEmpty())
        return false;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + QLatin1String(module)});
    return p.waitForFinished(kChildStateMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

#define NEED_PYTHON()                                                                                        \
    if (Python().isEmpty())                                                                                  \
    GTEST_SKIP() << "no python3"
// The modules come with scripts/setup.sh; a machine without them skips the comparison.
#define NEED_PYTHON_MODULE(m)                                                                                \
    if (!HasPythonModule(m))                                                                                 \
    GTEST_SKIP() << "python3 module " m " is not installed"

// A name whose UTF-8 bytes, put into a file by file, the 8-bit rule finds a true tie of GBK and
// UTF-8 (Cyrillic in UTF-8 reads as common hanzi in GBK): for the tests of what a reader does
// with a tie, whichever names the rule weighs alike.
inline QString TieName(const std::function<QByteArray(const QString& name)>& file)
{
    for (const char* name : {"Том", "Яна", "Анна"}) {
        const QByteArray bytes = file(QString::fromUtf8(name));
        if (olvy::weighEightBit(bytes.constData(), bytes.size(), olvy::EightBitSource::Table).verdict ==
            olvy::EightBitVerdict::Either)
            return QString::fromUtf8(name);
    }
    ADD_FAILURE() << "no name the rule finds a tie";
    return QString();
}
