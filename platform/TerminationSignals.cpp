#include "platform/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QtGlobal>

namespace platform {
namespace {

// The pipe's write end as the handler sees it; -1 while no object lives.
std::atomic<int> handlerWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminationSignal(int signalNumber) {
    const int savedErrno = errno;
    const int fd = handlerWriteFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds signals enough to end the program.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(Callback callback, QObject* parent)
    : QObject(parent), callback_(std::move(callback)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("termination signals: no pipe (%s); the program ends at once on SIGTERM",
                 qPrintable(qt_error_string(errno)));
        return;
    }
    int expected = -1;
    if (!handlerWriteFd.compare_exchange_strong(expected, fds[1])) {
        qWarning("termination signals: already handled by another object");
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPendingSignals);

    struct sigaction action = {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
    installed_ = true;
}

TerminationSignals::~TerminationSignals() {
    if (!installed_)
        return;
    restorePreviousHandlers();
    handlerWriteFd.store(-1);
    delete notifier_;
    ::close(readFd_);
    ::close(writeFd_);
}

void TerminationSignals::restorePreviousHandlers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
}

void TerminationSignals::endByDefaultAction(int signalNumber) {
    ::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    // A signal whose default is not to end (never one of ours) still ends here.
    ::_exit(128 + signalNumber);
}

void TerminationSignals::readPendingSignals() {
    unsigned char received[64];
    for (;;) {
        const ssize_t count = ::read(readFd_, received, sizeof received);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i) {
            if (callback_)
                callback_(received[i]);
        }
    }
}

}  // namespace platform
