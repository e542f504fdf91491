#pragma once
// Plays one wave file once on a chosen sound output: the file's samples are
// read whole (through the same RIFF chunk walk as the event sounds' check)
// and handed to the output, which plays them while the caller goes on.
// Errors come back as the texts shown to the user.
// User-interface thread.

#include <memory>

#include <QByteArray>
#include <QString>

#include "client/calls/WaveOutput.h"

class CWaveWrapper {
public:
    // Plays through Qt Multimedia.
    CWaveWrapper();
    explicit CWaveWrapper(std::unique_ptr<WaveOutput> output);
    virtual ~CWaveWrapper();

    // Load, Open and Play; on any failure Close and false with the text.
    bool PlayFile(int device, const QString& path, QString* error);
    // Reads the format record and the samples of the file at path.
    bool Load(const QString& path, QString* error);
    // Opens the output device (an index, or WaveOutput::kDefaultDevice)
    // for the loaded format.
    bool Open(int device, QString* error);
    // Starts the sound and returns while it plays.
    bool Play(QString* error);
    // Ends any sound, closes the device and drops the samples.
    void Close();

    // The 16-byte format record of the loaded file.
    const QByteArray& Format() const { return m_format; }
    const QByteArray& Samples() const { return m_samples; }

private:
    std::unique_ptr<WaveOutput> m_output;
    QByteArray m_format;
    QByteArray m_samples;
    bool m_open = false;
};
