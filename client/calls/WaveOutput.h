#pragma once
// A sound output that plays one block of samples at a time: the wave
// player's seam to the sound device, so tests can record what would sound.
// User-interface thread.

#include <functional>

#include <QAudioFormat>
#include <QByteArray>

class WaveOutput {
public:
    enum class Event { Started, Stopped, Finished };
    using EventHandler = std::function<void(Event)>;

    virtual ~WaveOutput() = default;

    // Opens the device (an index among the outputs, or kDefaultDevice) for
    // samples of the format; false when there is no such device or it
    // cannot play the format.
    virtual bool Open(int device, const QAudioFormat& format) = 0;
    // Starts playing the samples and returns at once; false when it cannot.
    virtual bool Write(const QByteArray& samples) = 0;
    // Ends any sound at once and closes the device.
    virtual void Close() = 0;
    virtual bool IsPlaying() const = 0;

    // Told when a sound starts, is ended by Close, or plays to its end.
    void SetEventHandler(EventHandler handler) { m_handler = std::move(handler); }

    static constexpr int kDefaultDevice = -1;

protected:
    void Report(Event event) const {
        if (m_handler)
            m_handler(event);
    }

private:
    EventHandler m_handler;
};
