#pragma once
// The production server stand-in (tests/mes_fake_server.py) run for one test on 127.0.0.1: its
// scenario is a file the test rewrites, its requests a log the test reads back.

#include "testpaths.h"

#include <QElapsedTimer>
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
    // False with the reason when the server did not come up; python3 missing is reported apart.
    bool Start(const QJsonObject& scenario)
    {
        if (!HavePython())
            return false;
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("no temporary folder");
            return false;
        }
        SetScenario(scenario);
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments({TestSourceDir() + QStringLiteral("/tests/mes_fake_server.py"), scenarioPath(),
                                logPath(), QStringLiteral("--lifetime"), QStringLiteral("900")});
        m_process.start();
        if (!m_process.waitForStarted(kChildStateMs)) {
            m_error = m_process.errorString();
            return false;
        }
        // Python starts slowly on a loaded machine: wait for the whole first line.
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < kChildStateMs &&
               m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(500);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT ")) {
            m_error = QStringLiteral("the server said \"%1\"; %2")
                          .arg(QString::fromUtf8(line), QString::fromUtf8(m_process.readAllStandardError()));
            return false;
        }
        m_port = quint16(line.mid(5).toUInt());
        return m_port != 0;
    }
    static bool HavePython() { return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(); }
    QString Error() const { return m_error; }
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
    QString m_error;
};

// An answer object of the server in the scenario's form.
inline QJsonObject MesJson(const QJsonObject& answer)
{
    return QJsonObject{{QStringLiteral("json"), answer}};
}
