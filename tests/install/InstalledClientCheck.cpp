// tessaly_installed_client_check: starts an installed client and proves that
// it logs in to its main view.
//
//   tessaly_installed_client_check --program-folder DIR
//
// The messenger server double (the sample organisation) runs in this
// process. The client is DIR/tessaly, started by that path as Launcher starts
// it: the user id on its command line, the password through the hand-over
// pipe. It runs on Qt's offscreen platform with a fresh home, fresh XDG
// folders and no LD_LIBRARY_PATH, so it finds its libraries as an installed
// copy does or not at all. Its settings point at the double.
//
// The client has reached its main view when the double holds the user's
// session and the client's log holds the main view's line for the completed
// login. Then the client is ended with SIGTERM: it must log out and exit with
// 0. Exit status 0 when all of that held; 1 with the failure on standard
// error otherwise; 2 for a bad command line.
//
// A program folder that the user may write is also the client's data folder:
// its settings, log and the user's data go there. What the run added is
// removed again and the settings file is put back as it was.

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "core/CIniWriter.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/SecretHandOver.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/support/SecretPipe.h"

namespace {

using messengerserver::MessengerServer;

const QString kClientProgram = QStringLiteral("tessaly");
const QString kSettingsFile = QStringLiteral("Messenger.Config");
const QString kUserId = QStringLiteral("kimmj");
const QString kPassword = QStringLiteral("1234");
// What the main view writes into the log once the login has completed.
const QString kMainViewLine = QStringLiteral("[ INFO ] Login completed");
// The last guards: the client starts, skins itself and downloads the
// organisation, then logs out and ends, on a machine that may be busy.
constexpr int kLoginBoundMs = 60000;
constexpr int kExitBoundMs = 30000;
constexpr int kPollMs = 100;

void Say(const QString& text) {
    std::fprintf(stdout, "tessaly_installed_client_check: %s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

// What went wrong, in a sentence.
struct Failure {
    QString what;
};

// The top-level entries of a writable program folder, and its settings file,
// as they were before the client ran; restore() takes away what the client
// added and puts the settings file back.
class ProgramFolderGuard {
public:
    explicit ProgramFolderGuard(QString folder) : folder_(std::move(folder)) {
        entries_ = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                           QDir::NoDotAndDotDot);
        QFile settings(folder_ + kSettingsFile);
        if (settings.open(QIODevice::ReadOnly))
            settings_ = settings.readAll();
    }
    ~ProgramFolderGuard() { restore(); }
    ProgramFolderGuard(const ProgramFolderGuard&) = delete;
    ProgramFolderGuard& operator=(const ProgramFolderGuard&) = delete;

    void restore() {
        if (restored_)
            return;
        restored_ = true;
        const QStringList now = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : now) {
            if (entries_.contains(name))
                continue;
            const QString path = folder_ + name;
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        if (!settings_)
            return;
        QFile settings(folder_ + kSettingsFile);
        if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            settings.write(*settings_) != settings_->size())
            Say(QStringLiteral("could not put back %1").arg(settings.fileName()));
    }

private:
    QString folder_;
    QStringList entries_;
    std::optional<QByteArray> settings_;
    bool restored_ = false;
};

class InstalledClientCheck {
public:
    explicit InstalledClientCheck(QString programFolder) : given_(std::move(programFolder)) {}
    ~InstalledClientCheck() { endClientForcibly(); }

    std::optional<Failure> run() {
        if (auto failure = prepareFolders())
            return failure;
        if (auto failure = startServer())
            return failure;
        if (auto failure = writeSettings())
            return failure;
        if (auto failure = startClient())
            return failure;
        if (auto failure = waitForMainView())
            return failure;
        return endClient();
    }

    // What the client printed and the end of its log, for a failure.
    QString evidence() {
        QString text;
        collectOutput();
        if (!output_.isEmpty())
            text += QStringLiteral("\n--- the client's output ---\n") +
                    QString::fromLocal8Bit(output_.right(4000));
        const QString log = logText();
        if (!log.isEmpty())
            text += QStringLiteral("\n--- the end of the client's log ---\n") + log.right(4000);
        return text;
    }

private:
    std::optional<Failure> prepareFolders() {
        const QFileInfo folder(given_);
        if (!folder.isDir())
            return Failure{QStringLiteral("%1 is no folder").arg(given_)};
        // By the folder's path as given (made absolute), links and all.
        program_ = QDir(folder.absoluteFilePath()).filePath(kClientProgram);
        if (!QFileInfo(program_).isExecutable())
            return Failure{QStringLiteral("%1 is no program").arg(program_)};
        if (!work_.isValid())
            return Failure{QStringLiteral("no temporary folder: %1").arg(work_.errorString())};
        for (const char* name : {"home", "data", "config", "cache", "run"}) {
            if (!QDir().mkpath(workPath(name)))
                return Failure{QStringLiteral("cannot make %1").arg(workPath(name))};
        }
        QFile::setPermissions(workPath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The client finds its folder as its real executable's, and keeps its
        // data there while it may write there.
        realFolder_ = folder.canonicalFilePath() + u'/';
        const bool writable = QFileInfo(realFolder_).isWritable();
        dataFolder_ = platform::Folders::dataFolderFor(realFolder_, writable, workPath("data"));
        if (dataFolder_ == realFolder_)
            folderGuard_ = std::make_unique<ProgramFolderGuard>(realFolder_);
        else if (!QDir().mkpath(dataFolder_))
            return Failure{QStringLiteral("cannot make %1").arg(dataFolder_)};
        Say(QStringLiteral("the client %1 keeps its data in %2").arg(program_, dataFolder_));
        return std::nullopt;
    }

    std::optional<Failure> startServer() {
        QString error;
        auto organisation =
            messengerserver::OrganisationFile::read(QStringLiteral(SAMPLE_ORGANISATION), &error);
        if (!organisation)
            return Failure{QStringLiteral("the sample organisation: %1").arg(error)};
        server_ = std::make_unique<MessengerServer>(std::move(*organisation));
        if (!server_->listen(0))
            return Failure{QStringLiteral("the messenger server double did not start")};
        Say(QStringLiteral("the messenger server double listens on port %1").arg(server_->port()));
        return std::nullopt;
    }

    // The shipped settings (when the folder has them) with the double's address.
    std::optional<Failure> writeSettings() {
        const QString settings = dataFolder_ + kSettingsFile;
        const QString shipped = realFolder_ + kSettingsFile;
        if (settings != shipped && QFileInfo::exists(shipped) && !QFile::copy(shipped, settings))
            return Failure{QStringLiteral("cannot copy %1 to %2").arg(shipped, settings)};
        const CIniWriter writer(settings);
        if (!writer.WriteString(QStringLiteral("MessengerServerInfo"), QStringLiteral("SERVER"),
                                QStringLiteral("127.0.0.1")) ||
            !writer.WriteString(QStringLiteral("MessengerServerInfo"), QStringLiteral("PORT"),
                                QString::number(server_->port())))
            return Failure{QStringLiteral("cannot write %1").arg(settings)};
        return std::nullopt;
    }

    QProcessEnvironment clientEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An installed client finds its libraries by itself.
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), workPath("home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), workPath("data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), workPath("config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), workPath("cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), workPath("run"));
        // No session bus: the secret store of whoever runs the check stays untouched.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + workPath("no-bus"));
        environment.insert(QString::fromLatin1(platform::SecretHandOver::kEnvironmentVariable),
                           QString::number(platform::SecretHandOver::kChildFd));
        // The client's web tab starts the web engine, which refuses to run
        // as root with its sandbox (as the checks do on build machines).
        if (geteuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        return environment;
    }

    std::optional<Failure> startClient() {
        const int readFd = testsupport::handSecretsOver(client_, {kPassword});
        if (readFd < 0)
            return Failure{QStringLiteral("cannot hand the password over")};
        client_.setProcessEnvironment(clientEnvironment());
        client_.setProcessChannelMode(QProcess::MergedChannels);
        client_.setWorkingDirectory(workPath("home"));
        client_.start(program_,
                      {QStringLiteral("-log"), QStringLiteral("/arg:") + kUserId,
                       QStringLiteral("/arg:") + platform::SecretHandOver::placeholder(0)});
        const bool started = client_.waitForStarted(kExitBoundMs);
        ::close(readFd);
        if (!started)
            return Failure{
                QStringLiteral("%1 did not start: %2").arg(program_, client_.errorString())};
        const QString running =
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(client_.processId())).canonicalFilePath();
        Say(QStringLiteral("started %1 (pid %2), logging in as %3")
                .arg(running, QString::number(client_.processId()), kUserId));
        if (!running.isEmpty() && running != realFolder_ + kClientProgram)
            return Failure{
                QStringLiteral("the process runs %1, not the folder's client").arg(running)};
        return std::nullopt;
    }

    std::optional<Failure> waitForMainView() {
        const QDeadlineTimer deadline(kLoginBoundMs);
        while (true) {
            collectOutput();
            const int session = server_->sessionOfUser(kUserId);
            const bool loggedIn = session >= 0 && server_->isOpen(session);
            if (loggedIn && logText().contains(kMainViewLine)) {
                session_ = session;
                Say(QStringLiteral("the double holds %1's session and the client shows its main "
                                   "view")
                        .arg(kUserId));
                return std::nullopt;
            }
            if (client_.state() == QProcess::NotRunning)
                return Failure{QStringLiteral("the client ended before its main view (%1)")
                                   .arg(exitDescription())};
            if (deadline.hasExpired())
                return Failure{
                    QStringLiteral("no main view within %1 s: the double %2 a session of %3")
                        .arg(kLoginBoundMs / 1000)
                        .arg(loggedIn ? QStringLiteral("holds") : QStringLiteral("holds no"),
                             kUserId)};
            client_.waitForFinished(kPollMs);
        }
    }

    std::optional<Failure> endClient() {
        ::kill(static_cast<pid_t>(client_.processId()), SIGTERM);
        if (!waitForClientEnd())
            return Failure{QStringLiteral("the client did not end within %1 s of SIGTERM")
                               .arg(kExitBoundMs / 1000)};
        if (client_.exitStatus() != QProcess::NormalExit || client_.exitCode() != 0)
            return Failure{
                QStringLiteral("the client ended after SIGTERM with %1").arg(exitDescription())};
        if (!server_->waitForClosed(session_, kExitBoundMs))
            return Failure{QStringLiteral("the client ended but its session stayed open")};
        Say(QStringLiteral("SIGTERM ended the client (exit code 0) and its session"));
        if (folderGuard_)
            folderGuard_->restore();
        return std::nullopt;
    }

    bool waitForClientEnd() {
        const QDeadlineTimer deadline(kExitBoundMs);
        while (client_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            client_.waitForFinished(kPollMs);
            collectOutput();
        }
        return client_.state() == QProcess::NotRunning;
    }

    void endClientForcibly() {
        if (client_.state() == QProcess::NotRunning)
            return;
        client_.kill();
        client_.waitForFinished(kExitBoundMs);
    }

    QString exitDescription() const {
        if (client_.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("a crash or a signal");
        return QStringLiteral("exit code %1").arg(client_.exitCode());
    }

    void collectOutput() {
        if (client_.isOpen())
            output_ += client_.readAll();
    }

    // Every log file of the data folder's log folder, oldest first (a run may
    // pass midnight).
    QString logText() const {
        const QDir logs(dataFolder_ + QStringLiteral("log"));
        QString text;
        for (const QString& name :
             logs.entryList({QStringLiteral("Messenger_*.log")}, QDir::Files, QDir::Name)) {
            QFile file(logs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += platform::Cp949Codec::decode(file.readAll());
        }
        return text;
    }

    QString workPath(const char* name) const { return work_.filePath(QString::fromLatin1(name)); }

    const QString given_;
    QString program_;
    QString realFolder_;
    QString dataFolder_;
    QTemporaryDir work_;
    std::unique_ptr<ProgramFolderGuard> folderGuard_;
    std::unique_ptr<MessengerServer> server_;
    QProcess client_;
    QByteArray output_;
    int session_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Starts DIR/tessaly against a local messenger server and checks that it logs in."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("program-folder"),
                                          QStringLiteral("The installed program folder."),
                                          QStringLiteral("DIR"));
    parser.addOption(folderOption);
    if (!parser.parse(app.arguments()) || !parser.isSet(folderOption) ||
        !parser.positionalArguments().isEmpty()) {
        if (!parser.errorText().isEmpty())
            std::fprintf(stderr, "tessaly_installed_client_check: %s\n",
                         qUtf8Printable(parser.errorText()));
        std::fprintf(stderr, "usage: tessaly_installed_client_check --program-folder DIR\n");
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    InstalledClientCheck check(parser.value(folderOption));
    const std::optional<Failure> failure = check.run();
    if (failure) {
        std::fprintf(stderr, "tessaly_installed_client_check: FAILED: %s%s\n",
                     qUtf8Printable(failure->what), qUtf8Printable(check.evidence()));
        return 1;
    }
    Say(QStringLiteral("passed"));
    return 0;
}
