#include "client/chat/CVideoDisplayWnd.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QMetaObject>
#include <QPainter>

#include "client/chat/ChatConstants.h"
#include "core/CLogFile.h"
#include "core/CPictureObj.h"
#include "core/ClientUtility.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

namespace {

// One row of the frame into one row of the shown picture (0xffRRGGBB).
void convertRow(const std::uint8_t* source, QRgb* target, int width, int bitCount) {
    switch (bitCount) {
        case 32:
            for (int x = 0; x < width; ++x, source += 4)
                target[x] = qRgb(source[2], source[1], source[0]);
            break;
        case 24:
            for (int x = 0; x < width; ++x, source += 3)
                target[x] = qRgb(source[2], source[1], source[0]);
            break;
        default: {  // 16: five bits each of red, green and blue
            for (int x = 0; x < width; ++x, source += 2) {
                const unsigned value = unsigned(source[0]) | (unsigned(source[1]) << 8);
                const auto widen = [](unsigned five) { return int((five << 3) | (five >> 2)); };
                target[x] =
                    qRgb(widen((value >> 10) & 31), widen((value >> 5) & 31), widen(value & 31));
            }
            break;
        }
    }
}

}  // namespace

CVideoDisplayWnd::CVideoDisplayWnd(std::shared_ptr<const CPictureObj> noCameraImage,
                                   QSize noCameraSize, QWidget* parent)
    : QWidget(parent), m_noCameraImage(std::move(noCameraImage)), m_noCameraSize(noCameraSize) {
    // Every pixel is painted on each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    platform::setTimer(handle(), chat::kVideoSilenceTimer, chat::kVideoSilenceMs);
}

CVideoDisplayWnd::~CVideoDisplayWnd() {
    platform::killTimer(handle(), chat::kVideoSilenceTimer);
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

void CVideoDisplayWnd::UpdateShownFrame() {
    if (m_nShownSerial == m_nFrameSerial || !m_format)
        return;
    const VideoFrameFormat& format = *m_format;
    if (m_shownFrame.size() != QSize(format.width, format.height))
        m_shownFrame = QImage(format.width, format.height, QImage::Format_RGB32);
    for (int y = 0; y < format.height; ++y) {
        const int sourceRow = format.bottomUp ? format.height - 1 - y : y;
        convertRow(m_frameBuffer.data() + std::size_t(sourceRow) * format.stride,
                   reinterpret_cast<QRgb*>(m_shownFrame.scanLine(y)), format.width,
                   format.bitCount);
    }
    m_nShownSerial = m_nFrameSerial;
}

void CVideoDisplayWnd::paintEvent(QPaintEvent*) {
    // The widget's backing store already buffers this paint off screen.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    bool showFrame = false;
    bool started = false;
    {
        std::lock_guard lock(m_frameLock);
        showFrame = m_bFrameShown;
        started = m_bStarted;
        if (showFrame)
            UpdateShownFrame();
    }
    if (showFrame) {
        painter.drawImage(FitRectKeepAspect(m_shownFrame.size(), rect(), kFitAlignCentre),
                          m_shownFrame);
    } else if (!started && m_noCameraImage) {
        const QRect fitted = FitRectKeepAspect(m_noCameraSize, rect(), kFitAlignCentre);
        m_noCameraImage->Draw(painter, fitted.x(), fitted.y(), fitted.width(), fitted.height());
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
