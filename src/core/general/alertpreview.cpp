#include "core/general/alertpreview.h"

CAlertPreview::CAlertPreview(AlertToneOutput& output, Source source, QObject* parent)
    : QObject(parent), m_output(output), m_source(std::move(source))
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire early by 5%: steps and pauses would sound short.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CAlertPreview::tick);
}

CAlertPreview::~CAlertPreview()
{
    if (m_running)
        m_output.Silence();
}

void CAlertPreview::Start()
{
    if (m_running)
        return;
    m_running = true;
    m_pass = 0;
    m_step = 0;
    m_played = false;
    tick();
}

void CAlertPreview::Stop()
{
    if (m_running)
        finish();
}

void CAlertPreview::tick()
{
    const AlertTemplate tpl = m_source();
    if (!tpl.inUse) {
        finish();
        return;
    }
    if (m_step < ALERT_TEMPLATE_TONES && tpl.steps[m_step].durationMs > 0) {
        const AlertStep s = tpl.steps[m_step++];
        if (s.freqHz > 0)
            m_output.Tone(s.freqHz, s.durationMs);
        else
            m_output.Silence();
        m_played = true;
        m_timer.start(s.durationMs);
        return;
    }
    // The end of a pass. One that played nothing would repeat without a sound for ever.
    ++m_pass;
    if (!m_played || (tpl.repeat != 0 && m_pass >= tpl.repeat)) {
        finish();
        return;
    }
    m_output.Silence();
    m_step = 0;
    m_played = false;
    m_timer.start(tpl.interval * 1000);
}

void CAlertPreview::finish()
{
    m_timer.stop();
    m_running = false;
    m_output.Silence();
    Q_EMIT Finished();
}
