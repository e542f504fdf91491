#pragma once
// Turns the signals that ask a program to end (SIGTERM from a session that
// ends or from kill, SIGINT from Ctrl+C, SIGHUP from a closing terminal) into
// a callback on the thread that owns this object, so the program can end
// through its own exit sequence instead of dying in the middle of it.
//
// The signal handler only writes the signal's number into a pipe (all it may
// safely do); a QSocketNotifier on the pipe's read end calls the callback
// from the event loop, once per signal received. While the object lives, the
// three signals no longer end the process by themselves; the destructor puts
// back what handled them before.
//
// Threads: owned by the thread that creates it (the user-interface thread),
// which runs the callback. Signals are a property of the whole process, so at
// most one object lives at a time.

#include <csignal>
#include <functional>

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(int signalNumber)>;

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    // isInstalled() tells whether the handlers are in place; they are not
    // when another object already lives or the pipe cannot be made.
    explicit TerminationSignals(Callback callback, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool isInstalled() const { return installed_; }

    // Ends the process as the signal does by default, for a program that has
    // nothing to end cleanly yet (it is still starting).
    [[noreturn]] static void endByDefaultAction(int signalNumber);

private:
    void readPendingSignals();
    void restorePreviousHandlers();

    Callback callback_;
    bool installed_ = false;
    int readFd_ = -1;
    int writeFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[std::size(kSignals)] = {};
};

}  // namespace platform
