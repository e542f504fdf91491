#include "client/transfer/CTFOWSendThread.h"

#include <algorithm>

#include <QStringLiteral>

#include "client/transfer/TransferConstants.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

namespace {

constexpr std::uint32_t kWaitSliceMs = 10;

}  // namespace

CTFOWSendThread::CTFOWSendThread(std::uint32_t clientId, platform::ThreadId socketThread)
    : m_nClientId(clientId),
      m_socketThread(socketThread),
      m_thread(*this, QStringLiteral("in-chat file pacer")) {}

CTFOWSendThread::~CTFOWSendThread() {
    Quit();
}

bool CTFOWSendThread::Start() {
    return m_thread.start();
}

bool CTFOWSendThread::SendNext(std::uint32_t delayMs) {
    return !m_bQuitting && m_thread.post(transfer::UMT_TFOW_SEND_NEXT, delayMs);
}

void CTFOWSendThread::Quit() {
    m_bQuitting = true;
    m_thread.post(platform::WM_QUIT);
}

void CTFOWSendThread::Wait(std::uint32_t delayMs) const {
    std::uint32_t left = delayMs;
    while (left > 0 && !m_bQuitting) {
        const std::uint32_t slice = std::min(left, kWaitSliceMs);
        platform::clock().sleepFor(slice);
        left -= slice;
    }
}

void CTFOWSendThread::onThreadMessage(const platform::ThreadMessage& message) {
    if (message.message != transfer::UMT_TFOW_SEND_NEXT)
        return;
    Wait(static_cast<std::uint32_t>(message.wParam));
    if (!m_bQuitting)
        platform::postThreadMessage(m_socketThread, transfer::UMT_TFOW_SEND_STEP, 0,
                                    static_cast<std::intptr_t>(m_nClientId));
}
