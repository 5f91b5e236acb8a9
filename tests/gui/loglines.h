#pragma once
// The lines the program logs while one of these lives, instead of the usual output.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

class LogLines {
public:
    LogLines()
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogLines::take);
    }
    ~LogLines() { qInstallMessageHandler(s_previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    QStringList Lines() const
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        return s_lines;
    }
    // The lines that contain text.
    QStringList With(const QString& text) const { return Lines().filter(text); }

private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        s_lines << message;
    }
    static inline std::mutex s_lock;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
