#include "platform/ProcessLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include "platform/SecretHandOver.h"

extern char** environ;

namespace platform {

namespace {

struct Child {
    pid_t pid = 0;
    // -1 where the kernel has no pidfd; then the pid itself is signalled.
    int pidfd = -1;
    QString program;
};

// Lock order: only this one lock; nothing is called out of it.
struct Registry {
    QMutex mutex;
    QHash<ChildId, Child> children;
};

// Never destroyed: waiters of children still running at exit may wake after
// static destructors have run.
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

void forget(pid_t pid) {
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    auto it = reg.children.find(pid);
    if (it != reg.children.end()) {
        if (it->pidfd >= 0) {
            ::close(it->pidfd);
        }
        reg.children.erase(it);
    }
    // Reaped under the lock: from here on the pid may belong to another
    // process, and nothing can signal it any more.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Waits for the child's end without reaping it, so its pid stays taken until
// forget() has removed it from the registry.
void awaitExit(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    forget(pid);
}

// Called through syscall(): the C library's wrappers are not declared for C++
// on every system we build on.
int openPidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool sendThroughPidfd(int pidfd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

bool containsNul(const QString& text) {
    return text.contains(QChar(0));
}

bool hasNul(const LaunchRequest& request) {
    if (containsNul(request.program) || containsNul(request.workingFolder)) {
        return true;
    }
    for (const QString& argument : request.arguments) {
        if (containsNul(argument)) {
            return true;
        }
    }
    return false;
}

// A NULL-terminated array of pointers into a list of byte arrays that outlives it.
std::vector<char*> pointersTo(std::vector<QByteArray>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (QByteArray& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<QByteArray> childEnvironment(bool withSecrets) {
    const QByteArray variable = QByteArray(SecretHandOver::kEnvironmentVariable) + '=';
    std::vector<QByteArray> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!QByteArray(*entry).startsWith(variable)) {
            entries.emplace_back(*entry);
        }
    }
    if (withSecrets) {
        entries.push_back(variable + QByteArray::number(SecretHandOver::kChildFd));
    }
    return entries;
}

// A pipe holding the encoded secrets with its write end already closed; the
// read end (close-on-exec) is returned. Everything is written before the child
// exists, so neither side can block on the other.
std::optional<int> secretsPipe(const QStringList& secrets) {
    auto payload = SecretHandOver::encode(secrets);
    if (!payload) {
        return std::nullopt;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        explicit_bzero(payload->data(), static_cast<size_t>(payload->size()));
        return std::nullopt;
    }
    if (::fcntl(ends[1], F_GETPIPE_SZ) < payload->size()) {
        ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(payload->size()));
    }
    ssize_t written = 0;
    while (written < payload->size()) {
        const ssize_t n = ::write(ends[1], payload->constData() + written,
                                  static_cast<size_t>(payload->size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += n;
    }
    const bool complete = written == payload->size();
    explicit_bzero(payload->data(), static_cast<size_t>(payload->size()));
    ::close(ends[1]);
    if (!complete) {
        ::close(ends[0]);
        return std::nullopt;
    }
    return ends[0];
}

// Descriptors of the child: /dev/null as its standard streams, the secrets
// pipe (when there is one) at SecretHandOver::kChildFd, nothing else.
class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    bool build(std::optional<int> secretsFd, const QByteArray& workingFolder) {
        bool ok = true;
        // The pipe is placed first: it may itself sit on 0, 1 or 2 when this
        // process runs without standard streams.
        if (secretsFd) {
            ok = ok && ::posix_spawn_file_actions_adddup2(&actions_, *secretsFd,
                                                          SecretHandOver::kChildFd) == 0;
        }
        ok = ok && ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null",
                                                      O_RDONLY, 0) == 0;
        ok = ok && ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null",
                                                      O_WRONLY, 0) == 0;
        ok = ok && ::posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO) == 0;
        const int firstClosed = secretsFd ? SecretHandOver::kChildFd + 1 : STDERR_FILENO + 1;
        ok = ok && ::posix_spawn_file_actions_addclosefrom_np(&actions_, firstClosed) == 0;
        if (!workingFolder.isEmpty()) {
            ok = ok &&
                 ::posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.constData()) == 0;
        }
        return ok;
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() {
        ::posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setflags(
            &attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// posix_spawn reports a failed exec as its result, so a missing or
// non-executable program is known here and not only to the child.
std::optional<pid_t> spawn(const LaunchRequest& request, std::optional<int> secretsFd) {
    std::vector<QByteArray> argv;
    argv.push_back(QFile::encodeName(request.program));
    for (const QString& argument : request.arguments) {
        argv.push_back(argument.toUtf8());
    }
    std::vector<QByteArray> environment = childEnvironment(secretsFd.has_value());
    auto argvPointers = pointersTo(argv);
    auto environmentPointers = pointersTo(environment);

    FileActions actions;
    if (!actions.build(secretsFd, QFile::encodeName(request.workingFolder))) {
        return std::nullopt;
    }
    SpawnAttributes attributes;
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv.front().constData(), actions.get(), attributes.get(),
                       argvPointers.data(), environmentPointers.data()) != 0) {
        return std::nullopt;
    }
    return pid;
}

void track(pid_t pid, const QString& program) {
    auto& reg = registry();
    {
        QMutexLocker lock(&reg.mutex);
        // Only our waiter reaps the child, so the pid still names it here.
        reg.children.insert(pid, Child{pid, openPidfd(pid), program});
    }
    try {
        std::thread(awaitExit, pid).detach();
    } catch (const std::system_error&) {
        qWarning("ProcessLauncher: no waiter for child %d; it is reaped at our exit", pid);
    }
}

}  // namespace

std::optional<ChildId> ProcessLauncher::start(const LaunchRequest& request) {
    if (request.program.isEmpty() || hasNul(request)) {
        return std::nullopt;
    }
    std::optional<int> secretsFd;
    if (!request.secrets.isEmpty()) {
        secretsFd = secretsPipe(request.secrets);
        if (!secretsFd) {
            return std::nullopt;
        }
    }
    const auto pid = spawn(request, secretsFd);
    if (secretsFd) {
        ::close(*secretsFd);
    }
    if (!pid) {
        return std::nullopt;
    }
    track(*pid, request.program);
    return *pid;
}

bool ProcessLauncher::endChild(ChildId id) {
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    auto it = reg.children.constFind(id);
    if (it == reg.children.constEnd()) {
        return false;
    }
    if (it->pidfd >= 0) {
        return sendThroughPidfd(it->pidfd, SIGTERM);
    }
    return ::kill(it->pid, SIGTERM) == 0;
}

bool ProcessLauncher::isChildRunning(ChildId id) {
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    return reg.children.contains(id);
}

QString ProcessLauncher::childProgram(ChildId id) {
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    auto it = reg.children.constFind(id);
    return it == reg.children.constEnd() ? QString() : it->program;
}

QList<ChildId> ProcessLauncher::runningChildren() {
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    return reg.children.keys();
}

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The program name: quotes toggle grouping and are dropped, backslashes are
// plain characters.
QString takeProgramName(const QString& line, qsizetype& pos) {
    QString name;
    bool quoted = false;
    for (; pos < line.size() && (quoted || !isBlank(line.at(pos))); ++pos) {
        if (line.at(pos) == u'"') {
            quoted = !quoted;
        } else {
            name += line.at(pos);
        }
    }
    return name;
}

QString takeArgument(const QString& line, qsizetype& pos) {
    QString argument;
    bool quoted = false;
    while (true) {
        qsizetype backslashes = 0;
        while (pos < line.size() && line.at(pos) == u'\\') {
            ++backslashes;
            ++pos;
        }
        bool literal = true;
        if (pos < line.size() && line.at(pos) == u'"') {
            if (backslashes % 2 == 0) {
                if (quoted && pos + 1 < line.size() && line.at(pos + 1) == u'"') {
                    ++pos;
                } else {
                    literal = false;
                    quoted = !quoted;
                }
            }
            backslashes /= 2;
        }
        argument += QString(backslashes, u'\\');
        if (pos >= line.size() || (!quoted && isBlank(line.at(pos)))) {
            return argument;
        }
        if (literal) {
            argument += line.at(pos);
        }
        ++pos;
    }
}

void skipBlanks(const QString& line, qsizetype& pos) {
    while (pos < line.size() && isBlank(line.at(pos))) {
        ++pos;
    }
}

}  // namespace

QStringList ProcessLauncher::splitCommandLine(const QString& commandLine) {
    QStringList argv;
    qsizetype pos = 0;
    skipBlanks(commandLine, pos);
    if (pos >= commandLine.size()) {
        return argv;
    }
    argv.append(takeProgramName(commandLine, pos));
    for (skipBlanks(commandLine, pos); pos < commandLine.size(); skipBlanks(commandLine, pos)) {
        argv.append(takeArgument(commandLine, pos));
    }
    return argv;
}

}  // namespace platform
