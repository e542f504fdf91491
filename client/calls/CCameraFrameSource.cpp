#include "client/calls/CCameraFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The camera format nearest to the asked size and rate.
QCameraFormat NearestFormat(const QCameraDevice& device, QSize size, double rate) {
    QCameraFormat best;
    qint64 bestDistance = -1;
    for (const QCameraFormat& format : device.videoFormats()) {
        const QSize resolution = format.resolution();
        const qint64 distance =
            qAbs(qint64(resolution.width()) * resolution.height() - qint64(size.width()) * size.height()) +
            qint64(qAbs(format.maxFrameRate() - rate) * 1000);
        if (bestDistance < 0 || distance < bestDistance) {
            best = format;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

CCameraFrameSource::CCameraFrameSource() = default;

CCameraFrameSource::~CCameraFrameSource() {
    Close();
}

bool CCameraFrameSource::Open(int device, QSize size, double rate, FrameHandler handler) {
    Close();
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (device < 0 || device >= cameras.size())
        return false;
    m_camera = std::make_unique<QCamera>(cameras[device]);
    const QCameraFormat format = NearestFormat(cameras[device], size, rate);
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    m_sink = std::make_unique<QVideoSink>();
    m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, &m_receiver,
                     [handler](const QVideoFrame& frame) { handler(frame.toImage()); },
                     Qt::QueuedConnection);
    return true;
}

bool CCameraFrameSource::Start() {
    if (!m_camera)
        return false;
    m_camera->start();
    return m_camera->error() == QCamera::NoError;
}

void CCameraFrameSource::Stop() {
    if (m_camera)
        m_camera->stop();
}

void CCameraFrameSource::Close() {
    Stop();
    m_session.reset();
    m_sink.reset();
    m_camera.reset();
}
