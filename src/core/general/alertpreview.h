#pragma once
// Plays an alert template on the PC as a preview, on the UI thread: a single-shot timer steps
// through the template, reading the step shown at each tick (so an edit counts at once), with the
// pause between passes; a repeat of 0 plays until stopped. Nothing runs on another thread, so
// stopping is immediate and the page may go at any time.

#include "core/general/useralert.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Where the preview's tones go: a sound device, or a recording in tests.
class AlertToneOutput {
public:
    virtual ~AlertToneOutput() = default;
    // A tone of hz for ms milliseconds.
    virtual void Tone(int hz, int ms) = 0;
    // Silence: any tone stops now.
    virtual void Silence() = 0;
};

class CAlertPreview : public QObject {
    Q_OBJECT
public:
    using Source = std::function<AlertTemplate()>;
    CAlertPreview(AlertToneOutput& output, Source source, QObject* parent = nullptr);
    ~CAlertPreview() override;

    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }

Q_SIGNALS:
    void Finished();

private:
    void tick();
    void finish();

    AlertToneOutput& m_output;
    Source m_source;
    QTimer m_timer;
    bool m_running = false;
    int m_pass = 0;
    int m_step = 0;
    bool m_played = false; // a step of the current pass had a duration
};
