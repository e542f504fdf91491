#include "client/chat/CVideoDisplayWnd.h"

#include <algorithm>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

#include <QMetaObject>
#include <QPainter>
#include <QSocketNotifier>

#include "client/chat/ChatConstants.h"
#include "core/CLogFile.h"
#include "core/CPictureObj.h"
#include "core/ClientUtility.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

namespace {

// One pixel of the frame as the shown picture holds it (0xffRRGGBB).
inline QRgb readPixel(const std::uint8_t* source, int bitCount) {
    if (bitCount != 16)
        return qRgb(source[2], source[1], source[0]);
    // Five bits each of red, green and blue.
    const unsigned value = unsigned(source[0]) | (unsigned(source[1]) << 8);
    const auto widen = [](unsigned five) { return int((five << 3) | (five >> 2)); };
    return qRgb(widen((value >> 10) & 31), widen((value >> 5) & 31), widen(value & 31));
}

}  // namespace

CVideoDisplayWnd::CVideoDisplayWnd(std::shared_ptr<const CPictureObj> noCameraImage,
                                   QSize noCameraSize, QWidget* parent)
    : QWidget(parent), m_noCameraImage(std::move(noCameraImage)), m_noCameraSize(noCameraSize) {
    // Every pixel is painted on each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    platform::setTimer(handle(), chat::kVideoSilenceTimer, chat::kVideoSilenceMs);
    // The call threads wake this thread through an event counter rather
    // than a posted event, so handing over a frame allocates nothing.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd >= 0) {
        m_wakeNotifier = new QSocketNotifier(qintptr(m_wakeFd), QSocketNotifier::Read, this);
        connect(m_wakeNotifier, &QSocketNotifier::activated, this, [this] {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t done = ::read(m_wakeFd, &count, sizeof count);
            m_bRepaintQueued = false;
            // Painted at once: a deferred update would post an event.
            repaint();
        });
    }
}

CVideoDisplayWnd::~CVideoDisplayWnd() {
    platform::killTimer(handle(), chat::kVideoSilenceTimer);
    delete m_wakeNotifier;
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CVideoDisplayWnd::SetFrame(const QByteArray& description, const std::uint8_t* bits,
                                std::size_t length) {
    SetFrame(std::span(reinterpret_cast<const std::uint8_t*>(description.constData()),
                       std::size_t(description.size())),
             bits, length);
}

void CVideoDisplayWnd::SetFrame(std::span<const std::uint8_t> description, const std::uint8_t* bits,
                                std::size_t length) {
    {
        std::lock_guard lock(m_frameLock);
        if (!m_format) {
            m_format = ReadVideoFrameFormat(description);
            if (!m_format) {
                ++m_nDropped;
                if (!std::exchange(m_bLoggedBadDescription, true))
                    CLogFile::Instance().Write(
                        "[ WARNING ] CVideoDisplayWnd::SetFrame() a frame description that "
                        "cannot be shown; such frames are dropped");
                return;
            }
        }
        if (bits == nullptr || !FrameCoversFormat(*m_format, length)) {
            ++m_nDropped;
            if (!std::exchange(m_bLoggedShortFrame, true))
                CLogFile::Instance().Write(
                    "[ WARNING ] CVideoDisplayWnd::SetFrame() a frame of %zu bytes is shorter "
                    "than its picture of %zu bytes; such frames are dropped",
                    length, m_format->imageBytes);
            return;
        }
        // Only the picture the first description names is ever read, so the
        // buffer is that large: it grows once and is reused for every frame.
        const std::size_t pictureBytes = m_format->imageBytes;
        if (m_frameBuffer.size() < pictureBytes)
            m_frameBuffer.resize(pictureBytes);
        std::memcpy(m_frameBuffer.data(), bits, pictureBytes);
        m_lastFrameTick = platform::clock().tickCount();
        m_bFrameShown = true;
        m_bStarted = true;
        ++m_nFrameSerial;
    }
    QueueRepaint();
}

void CVideoDisplayWnd::QueueRepaint() {
    // One repaint waits at a time; frames that come meanwhile are shown by it.
    if (m_bRepaintQueued.exchange(true))
        return;
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        if (::write(m_wakeFd, &one, sizeof one) == ssize_t(sizeof one))
            return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bRepaintQueued = false;
            update();
        },
        Qt::QueuedConnection);
}

std::intptr_t CVideoDisplayWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t) {
    if (message == platform::WM_TIMER && wParam == chat::kVideoSilenceTimer)
        OnSilenceTimer();
    return 0;
}

void CVideoDisplayWnd::OnSilenceTimer() {
    {
        std::lock_guard lock(m_frameLock);
        if (!m_bFrameShown)
            return;
        const std::uint32_t silence = platform::clock().tickCount() - m_lastFrameTick;
        if (silence < std::uint32_t(chat::kVideoSilenceMs))
            return;
        m_bFrameShown = false;
    }
    update();
}

void CVideoDisplayWnd::UpdateShownFrame(QSize size) {
    if (!m_format || size.isEmpty())
        return;
    if (m_nShownSerial == m_nFrameSerial && m_shownFrame.size() == size)
        return;
    const VideoFrameFormat& format = *m_format;
    // The frame is scaled as it is read, one source pixel per shown pixel,
    // so only the shown pixels are touched. Both pictures are reused while
    // the window keeps its size.
    if (m_shownFrame.size() != size)
        m_shownFrame = QImage(size, QImage::Format_RGB32);
    const int bytesPerPixel = format.bitCount / 8;
    if (m_columnOffsets.size() != std::size_t(size.width()))
        m_columnOffsets.resize(std::size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
        m_columnOffsets[std::size_t(x)] =
            std::size_t(std::int64_t(x) * format.width / size.width()) * std::size_t(bytesPerPixel);
    for (int y = 0; y < size.height(); ++y) {
        const int pictureRow = int(std::int64_t(y) * format.height / size.height());
        const int storedRow = format.bottomUp ? format.height - 1 - pictureRow : pictureRow;
        const std::uint8_t* source = m_frameBuffer.data() + std::size_t(storedRow) * format.stride;
        auto* target = reinterpret_cast<QRgb*>(m_shownFrame.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            target[x] = readPixel(source + m_columnOffsets[std::size_t(x)], format.bitCount);
    }
    m_nShownSerial = m_nFrameSerial;
}

void CVideoDisplayWnd::paintEvent(QPaintEvent*) {
    // The widget's backing store already buffers this paint off screen.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    bool showFrame = false;
    bool started = false;
    QRect fitted;
    {
        std::lock_guard lock(m_frameLock);
        showFrame = m_bFrameShown;
        started = m_bStarted;
        if (showFrame && m_format) {
            fitted = FitRectKeepAspect(QSize(m_format->width, m_format->height), rect(),
                                       kFitAlignCentre);
            UpdateShownFrame(fitted.size());
        }
    }
    if (showFrame) {
        if (!fitted.isEmpty())
            painter.drawImage(fitted.topLeft(), m_shownFrame);
    } else if (!started && m_noCameraImage) {
        const QRect noCamera = FitRectKeepAspect(m_noCameraSize, rect(), kFitAlignCentre);
        m_noCameraImage->Draw(painter, noCamera.x(), noCamera.y(), noCamera.width(),
                              noCamera.height());
    }
}

bool CVideoDisplayWnd::IsFrameShown() const {
    std::lock_guard lock(m_frameLock);
    return m_bFrameShown;
}

bool CVideoDisplayWnd::HasStarted() const {
    std::lock_guard lock(m_frameLock);
    return m_bStarted;
}

std::optional<VideoFrameFormat> CVideoDisplayWnd::GetFormat() const {
    std::lock_guard lock(m_frameLock);
    return m_format;
}

std::size_t CVideoDisplayWnd::GetFrameBufferCapacity() const {
    std::lock_guard lock(m_frameLock);
    return m_frameBuffer.capacity();
}

const std::uint8_t* CVideoDisplayWnd::GetFrameBufferData() const {
    std::lock_guard lock(m_frameLock);
    return m_frameBuffer.data();
}

std::uint64_t CVideoDisplayWnd::GetDroppedFrameCount() const {
    std::lock_guard lock(m_frameLock);
    return m_nDropped;
}
