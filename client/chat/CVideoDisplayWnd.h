#pragma once
// One small video window of a chat's video call, laid over a participant's
// picture: the no-camera image until the first frame, then the frames
// scaled into the window with their aspect kept, then white once no frame
// has come for 1.5 s. The first valid frame description fixes the format:
// later frames are drawn with it, whatever they say.
//
// Threads: the window lives on the user-interface thread. SetFrame is called
// by the video call threads: it copies the frame under the frame lock into
// a buffer that only grows and wakes the user-interface thread (one wake
// waits at a time, and handing a frame over allocates nothing), which
// scales the buffer into the shown picture when it paints. The frame
// lock is a leaf (the drawer's lock may be held around SetFrame). Whoever
// destroys the window must keep SetFrame calls out meanwhile (the drawer
// does, under its lock).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QWidget>

#include "client/chat/VideoFrameCheck.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

class CPictureObj;
class QSocketNotifier;

class CVideoDisplayWnd : public QWidget, public platform::MessageTarget {
public:
    // noCameraImage may be null (nothing is drawn before the first frame
    // then); noCameraSize is the size it is fitted by.
    CVideoDisplayWnd(std::shared_ptr<const CPictureObj> noCameraImage, QSize noCameraSize,
                     QWidget* parent = nullptr);
    ~CVideoDisplayWnd() override;

    // Any thread. A description that is not a valid one, or a frame shorter
    // than the fixed format's picture, is dropped (the first of each kind
    // logged).
    void SetFrame(std::span<const std::uint8_t> description, const std::uint8_t* bits,
                  std::size_t length);
    void SetFrame(const QByteArray& description, const std::uint8_t* bits, std::size_t length);

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;
    platform::WindowHandle handle() const { return m_registration.handle(); }

    // What tests and the benchmark read. Any thread.
    bool IsFrameShown() const;
    bool HasStarted() const;
    std::optional<VideoFrameFormat> GetFormat() const;
    std::size_t GetFrameBufferCapacity() const;
    const std::uint8_t* GetFrameBufferData() const;
    std::uint64_t GetDroppedFrameCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnSilenceTimer();
    void QueueRepaint();
    // User-interface thread, under the frame lock: the buffer scaled into
    // the shown picture of that size when a newer frame has come or the size
    // changed.
    void UpdateShownFrame(QSize size);

    std::shared_ptr<const CPictureObj> m_noCameraImage;
    QSize m_noCameraSize;

    mutable std::mutex m_frameLock;  // guards everything down to m_nDropped
    bool m_bFrameShown = false;
    std::uint32_t m_lastFrameTick = 0;  // 0 before the first frame
    std::vector<std::uint8_t> m_frameBuffer;
    std::optional<VideoFrameFormat> m_format;
    bool m_bStarted = false;
    std::uint64_t m_nFrameSerial = 0;
    std::uint64_t m_nDropped = 0;
    bool m_bLoggedBadDescription = false;
    bool m_bLoggedShortFrame = false;

    // User-interface thread only.
    QImage m_shownFrame;
    std::vector<std::size_t> m_columnOffsets;  // of each shown column in a frame row
    std::uint64_t m_nShownSerial = 0;

    std::atomic<bool> m_bRepaintQueued{false};
    int m_wakeFd = -1;  // the call threads count frames here; -1: a posted call instead
    QSocketNotifier* m_wakeNotifier = nullptr;
    platform::WindowRegistration m_registration;
};
