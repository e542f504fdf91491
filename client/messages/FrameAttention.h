#pragma once
// A received-item window's call for attention: from Start, its taskbar
// entry is flashed (QApplication::alert at every other turn of timer 14001,
// every 600 ms, which the window hands to OnFlashTimer) until the first
// touch: a key or a left or right mouse button inside the window, or its
// activation while shown and not minimised. Then the timer is killed, the
// watch ends and `touched` runs, once.
//
// Lives inside the window it watches. User-interface thread only.

#include <cstdint>
#include <functional>

#include <QObject>

#include "platform/WindowHandle.h"

class QWidget;

class FrameAttention final : public QObject {
public:
    static constexpr std::uintptr_t kFlashTimer = 14001;
    static constexpr std::uint32_t kFlashPeriodMs = 600;

    FrameAttention(QWidget& window, std::function<void()> touched = {});
    ~FrameAttention() override;

    // `handle` is the window's, which gets the timer's WM_TIMER.
    void Start(platform::WindowHandle handle);
    void OnFlashTimer();

    bool IsWaiting() const { return m_bWaiting; }
    bool FlashState() const { return m_bFlashState; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFirstTouch();
    bool IsInsideWindow(const QObject* object) const;

    QWidget& m_window;
    std::function<void()> m_touched;
    platform::WindowHandle m_handle;
    bool m_bWaiting = false;
    bool m_bFlashState = false;
};
