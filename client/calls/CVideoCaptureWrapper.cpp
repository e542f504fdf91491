#include "client/calls/CVideoCaptureWrapper.h"

#include <QCameraDevice>
#include <QEvent>
#include <QMediaDevices>
#include <QPainter>

#include "client/calls/CCameraFrameSource.h"

namespace {

const QSize kPictureSize(176, 144);
constexpr double kPicturesPerSecond = 15.0;
// Shorter pictures are no whole pictures.
constexpr qsizetype kLeastPictureBytes = 1000;

}  // namespace

CVideoCaptureWrapper::CVideoCaptureWrapper(QWidget* target)
    : CVideoCaptureWrapper(target, std::make_unique<CCameraFrameSource>()) {}

CVideoCaptureWrapper::CVideoCaptureWrapper(QWidget* target,
                                           std::unique_ptr<VideoFrameSource> source)
    : m_target(target), m_source(std::move(source)) {
    if (m_target)
        m_target->installEventFilter(this);
}

CVideoCaptureWrapper::~CVideoCaptureWrapper() {
    Teardown();
    if (m_target)
        m_target->removeEventFilter(this);
}

bool CVideoCaptureWrapper::Start(int device, const QRect& display) {
    Teardown();
    m_device = device;
    m_started = m_source->Open(device, kPictureSize, kPicturesPerSecond,
                               [this](const QImage& picture) {
                                   if (picture.sizeInBytes() > kLeastPictureBytes)
                                       DrawFrame(picture);
                               });
    if (!m_started) {
        Teardown();
        return false;
    }
    m_display = display;
    return true;
}

bool CVideoCaptureWrapper::Run() {
    if (!m_started)
        return false;
    if (!m_running)
        m_running = m_source->Start();
    return m_running;
}

void CVideoCaptureWrapper::Stop() {
    if (m_started)
        m_source->Stop();
    m_running = false;
}

void CVideoCaptureWrapper::Teardown() {
    Stop();
    if (m_started)
        m_source->Close();
    m_started = false;
    m_device = -1;
}

void CVideoCaptureWrapper::EnumerateDevices(std::map<int, QString>* devices) {
    devices->clear();
    int index = 0;
    for (const QCameraDevice& camera : QMediaDevices::videoInputs()) {
        if (!camera.description().isEmpty())
            (*devices)[index] = camera.description();
        ++index;
    }
}

void CVideoCaptureWrapper::DrawFrame(const QImage& picture) {
    if (!m_running || !m_target)
        return;
    m_picture = picture;
    m_target->update(m_display);
}

bool CVideoCaptureWrapper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target && event->type() == QEvent::Paint && m_running &&
        !m_picture.isNull()) {
        // The window draws itself first; the picture goes over it.
        static_cast<QObject*>(m_target.data())->event(event);
        QPainter painter(m_target);
        painter.drawImage(m_display, m_picture);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
