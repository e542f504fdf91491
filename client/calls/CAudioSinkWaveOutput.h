#pragma once
// The wave player's output through Qt Multimedia: a QAudioSink on the
// chosen output device, fed from a buffer that holds the samples.
// User-interface thread; needs the application object while it lives.

#include <memory>

#include <QBuffer>

#include "client/calls/WaveOutput.h"

class QAudioSink;

class CAudioSinkWaveOutput : public WaveOutput {
public:
    CAudioSinkWaveOutput();
    ~CAudioSinkWaveOutput() override;

    bool Open(int device, const QAudioFormat& format) override;
    bool Write(const QByteArray& samples) override;
    void Close() override;
    bool IsPlaying() const override;

private:
    void OnStateChanged();

    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_buffer;
    bool m_playing = false;
};
