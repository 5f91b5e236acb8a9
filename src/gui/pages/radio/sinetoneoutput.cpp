/*
 * Plays sine tones through Qt's default audio output. The constructor creates a sink only if the
 * device takes mono 16-bit samples; Tone() computes a whole tone into memory and lets the sink
 * read it from there, and Silence() ends it. Without a sink both calls make no sound.
 */
#include "gui/pages/radio/sinetoneoutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <cmath>
#include <numbers>

namespace {

class CSineToneOutput final : public AlertToneOutput {
public:
    CSineToneOutput()
    {
        m_format.setSampleRate(kRate);
        m_format.setChannelCount(1);
        m_format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!device.isNull() && device.isFormatSupported(m_format))
            m_sink = std::make_unique<QAudioSink>(device, m_format);
    }
    ~CSineToneOutput() override { Silence(); }

    void Tone(int hz, int ms) override
    {
        // The buffer must be closed before new data is set, because QBuffer::setData does nothing
        // while it is open.
        Silence();
        if (!m_sink)
            return;
        // A tone of 100 ms gives 22050 * 100 / 1000 = 2205 samples, which take 4410 bytes at two
        // bytes each.
        const int samples = kRate * ms / 1000;
        m_samples.resize(qsizetype(samples) * 2);
        auto* out = reinterpret_cast<int16_t*>(m_samples.data());
        for (int i = 0; i < samples; ++i)
            out[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * hz * i / kRate));
        m_buffer.setData(m_samples);
        m_buffer.open(QIODevice::ReadOnly);
        m_sink->start(&m_buffer);
    }
    void Silence() override
    {
        if (m_sink)
            m_sink->stop();
        m_buffer.close();
    }

private:
    static constexpr int kRate = 22050;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSink> m_sink;
    QByteArray m_samples;
    QBuffer m_buffer;
};

} // namespace

AlertToneOutput* olvyMakeSineToneOutput()
{
    return new CSineToneOutput;
}
