#include "client/calls/CAudioSinkWaveOutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

namespace {

// The device with that index among the outputs, the default one for
// kDefaultDevice; a null device when there is none.
QAudioDevice OutputDevice(int device) {
    if (device == WaveOutput::kDefaultDevice)
        return QMediaDevices::defaultAudioOutput();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    return device >= 0 && device < outputs.size() ? outputs[device] : QAudioDevice();
}

}  // namespace

CAudioSinkWaveOutput::CAudioSinkWaveOutput() = default;

CAudioSinkWaveOutput::~CAudioSinkWaveOutput() {
    Close();
}

bool CAudioSinkWaveOutput::Open(int device, const QAudioFormat& format) {
    Close();
    const QAudioDevice output = OutputDevice(device);
    if (output.isNull() || !format.isValid() || !output.isFormatSupported(format))
        return false;
    m_sink = std::make_unique<QAudioSink>(output, format);
    QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(),
                     [this] { OnStateChanged(); });
    return true;
}

bool CAudioSinkWaveOutput::Write(const QByteArray& samples) {
    if (!m_sink || m_playing)
        return false;
    m_buffer.close();
    m_buffer.setData(samples);
    if (!m_buffer.open(QIODevice::ReadOnly))
        return false;
    m_playing = true;
    m_sink->start(&m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        m_playing = false;
        m_sink->stop();
        return false;
    }
    Report(Event::Started);
    return true;
}

void CAudioSinkWaveOutput::Close() {
    if (!m_sink)
        return;
    const bool wasPlaying = m_playing;
    m_playing = false;
    // Stopping changes the state: the sink must not report that as an end.
    m_sink->disconnect();
    m_sink->stop();
    m_sink.reset();
    m_buffer.close();
    if (wasPlaying)
        Report(Event::Stopped);
}

bool CAudioSinkWaveOutput::IsPlaying() const {
    return m_playing;
}

void CAudioSinkWaveOutput::OnStateChanged() {
    // Idle: the buffer is played out; stopped with an error: the device went.
    const QAudio::State state = m_sink->state();
    if (!m_playing || (state != QAudio::IdleState && state != QAudio::StoppedState))
        return;
    m_playing = false;
    Report(Event::Finished);
}
