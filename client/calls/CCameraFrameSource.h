#pragma once
// Pictures of a camera through Qt Multimedia: a QCamera in a capture
// session whose video sink hands each picture on.
// User-interface thread; needs the application object while it lives.

#include <memory>

#include <QObject>

#include "client/calls/VideoFrameSource.h"

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

class CCameraFrameSource : public VideoFrameSource {
public:
    CCameraFrameSource();
    ~CCameraFrameSource() override;

    bool Open(int device, QSize size, double rate, FrameHandler handler) override;
    bool Start() override;
    void Stop() override;
    void Close() override;

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
    // The sink may tell of pictures on another thread: they reach the
    // handler through this object's (the user-interface) thread.
    QObject m_receiver;
};
