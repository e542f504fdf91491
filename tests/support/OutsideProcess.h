#pragma once
// A process that the code under test did not start: spawned directly, with an
// argv[0] of the test's choosing, unknown to the process launcher. It is
// killed and reaped when the object goes, so none outlives its test.
// One test thread.

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include <QByteArray>
#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

extern char** environ;

namespace testsupport {

class OutsideProcess {
public:
    // Runs `program` with the given argv (argv[0] first); see started().
    OutsideProcess(const QString& program, const QStringList& argv) {
        const QByteArray path = QFile::encodeName(program);
        QByteArrayList texts;
        for (const QString& argument : argv)
            texts.append(QFile::encodeName(argument));
        std::vector<char*> pointers;
        for (QByteArray& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        if (::posix_spawn(&pid_, path.constData(), nullptr, nullptr, pointers.data(), environ) != 0)
            pid_ = 0;
    }
    ~OutsideProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OutsideProcess(const OutsideProcess&) = delete;
    OutsideProcess& operator=(const OutsideProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Still running: it has not exited (a process that exited is reaped here).
    bool running() {
        if (pid_ <= 0 || exited_)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return !exited_;
    }
    // Waits at most `ms` for the process to exit; true when it has.
    bool waitForExit(int ms) {
        const QDeadlineTimer deadline(ms);
        while (running()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return true;
    }
    bool endedBySignal(int signal) const {
        return exited_ && WIFSIGNALED(status_) && WTERMSIG(status_) == signal;
    }

private:
    pid_t pid_ = 0;
    bool exited_ = false;
    int status_ = 0;
};

}  // namespace testsupport
