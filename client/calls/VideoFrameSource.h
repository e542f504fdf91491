#pragma once
// Where the camera preview takes its pictures from: a camera through Qt
// Multimedia, or in tests a source that makes the pictures itself.
// User-interface thread; the handler is called on it.

#include <functional>

#include <QImage>
#include <QSize>

class VideoFrameSource {
public:
    using FrameHandler = std::function<void(const QImage&)>;

    virtual ~VideoFrameSource() = default;

    // Opens the device (an index among the cameras) asking for pictures of
    // the size at the rate; false when there is no such device.
    virtual bool Open(int device, QSize size, double rate, FrameHandler handler) = 0;
    // Starts the pictures; false when the device cannot.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Stops and lets the device go.
    virtual void Close() = 0;
};
