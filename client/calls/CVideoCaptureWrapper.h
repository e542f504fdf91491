#pragma once
// A local preview of the first camera: its pictures are drawn into a
// rectangle of the target window while the preview runs. The cameras'
// own property pages have no form on this system, so the preview never
// offers any.
// User-interface thread.

#include <map>
#include <memory>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "client/calls/VideoFrameSource.h"

class CVideoCaptureWrapper : public QObject {
public:
    // Takes pictures from the cameras through Qt Multimedia.
    explicit CVideoCaptureWrapper(QWidget* target);
    CVideoCaptureWrapper(QWidget* target, std::unique_ptr<VideoFrameSource> source);
    ~CVideoCaptureWrapper() override;

    // Opens the device for 176 x 144 pictures at 15 a second, to be drawn
    // at the rectangle of the target; false (and torn down) when it cannot.
    bool Start(int device, const QRect& display);
    // Starts the pictures; true when they already run.
    bool Run();
    void Stop();
    void Teardown();

    bool HasPropertyPages() const { return false; }
    bool IsRunning() const { return m_running; }
    // The picture drawn last.
    const QImage& Picture() const { return m_picture; }

    // The cameras by index, in the order the system lists them.
    static void EnumerateDevices(std::map<int, QString>* devices);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawFrame(const QImage& picture);

    QPointer<QWidget> m_target;
    std::unique_ptr<VideoFrameSource> m_source;
    QRect m_display;
    QImage m_picture;
    int m_device = -1;
    bool m_started = false;
    bool m_running = false;
};
