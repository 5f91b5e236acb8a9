#pragma once
// The production server stand-in (tests/mes_fake_server.py) run for one test on 127.0.0.1: its
// scenario is a file the test rewrites, its requests a log the test reads back.

#include "testpaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector>

class MesFakeServer {
public:
    bool Start(const QJsonObject& scenario)
    {
        if (!m_dir.isValid() || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            return false;
        SetScenario(scenario);
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments({TestSourceDir() + QStringLiteral("/tests/mes_fake_server.py"), scenarioPath(),
                                logPath(), QStringLiteral("--lifetime"), QStringLiteral("90")});
        m_process.start();
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(10000))
            return false;
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return false;
        m_port = quint16(line.mid(5).toUInt());
        return m_port != 0;
    }
    ~MesFakeServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    void SetScenario(const QJsonObject& scenario)
    {
        QFile file(scenarioPath() + QStringLiteral(".new"));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(scenario).toJson());
        file.close();
        QFile::remove(scenarioPath());
        QFile::rename(file.fileName(), scenarioPath());
    }
    // The requests received so far, oldest first.
    QVector<QJsonObject> Requests() const
    {
        QVector<QJsonObject> out;
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                out.push_back(QJsonDocument::fromJson(line).object());
        return out;
    }
    void ClearRequests() { QFile::remove(logPath()); }
    quint16 Port() const { return m_port; }
    QString Dir() const { return m_dir.path(); }

private:
    QString scenarioPath() const { return m_dir.filePath(QStringLiteral("scenario.json")); }
    QString logPath() const { return m_dir.filePath(QStringLiteral("requests.log")); }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// An answer object of the server in the scenario's form.
inline QJsonObject MesJson(const QJsonObject& answer)
{
    return QJsonObject{{QStringLiteral("json"), answer}};
}
