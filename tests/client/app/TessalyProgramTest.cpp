// The built client run as a process: started as Launcher starts it (the
// password handed over through the inherited pipe), against the messenger
// server double on loopback, and ended by SIGTERM.

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include "client/app/ClientApplication.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/ProgramBus.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedPrompt.h"
#include "platform/SecretHandOver.h"
#include "tests/client/app/ProgramFolder.h"
#include "tests/client/app/UnsavedPasswordStore.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/support/QtConf.h"
#include "tests/support/SecretPipe.h"

namespace {

using clientapptest::ProgramFolder;
using messengerserver::MessengerServer;
using platform::SecretHandOver;

// Generous: the client starts, skins itself and downloads the organisation
// on a machine busy with other tests.
constexpr int kBoundMs = 30000;
constexpr std::uintptr_t kAskLoggedIn = 1;
constexpr std::uint32_t UM_QUERY_MESSENGER_STATE = 0x0400 + 650;

class TessalyProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        program = folder.copyProgram();
        ASSERT_FALSE(program.isEmpty());
        ASSERT_TRUE(QDir().mkpath(runtimeBase()));
        ASSERT_TRUE(QFile::setPermissions(runtimeBase(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QString error;
        auto organisation = messengerserver::OrganisationFile::read(SAMPLE_ORGANISATION, &error);
        ASSERT_TRUE(organisation) << error.toStdString();
        server = std::make_unique<MessengerServer>(std::move(*organisation));
        ASSERT_TRUE(server->listen(0));
        folder.setting("MessengerServerInfo", "SERVER", QStringLiteral("127.0.0.1"));
        folder.setting("MessengerServerInfo", "PORT", QString::number(server->port()));
    }
    void TearDown() override {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(kBoundMs);
        }
    }

    QString runtimeBase() const { return folder.file(QStringLiteral("run")); }

    // Starts the client with `arguments`, handing `secrets` over on the
    // descriptor that Launcher uses.
    bool start(const QStringList& arguments, const QStringList& secrets) {
        const int readFd = testsupport::handSecretsOver(client, secrets);
        if (readFd < 0)
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeBase());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.file(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           folder.file(QStringLiteral("config")));
        // No session bus: the desktop's secret store of whoever runs the tests stays untouched.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + folder.file(QStringLiteral("no-bus")));
        environment.insert(QString::fromLatin1(SecretHandOver::kEnvironmentVariable),
                           QString::number(SecretHandOver::kChildFd));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program, arguments);
        ::close(readFd);
        return client.waitForStarted(kBoundMs);
    }

    // The log as text, empty while there is none.
    QString logText() const {
        const QString path = folder.logFile();
        if (path.isEmpty())
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? platform::Cp949Codec::decode(file.readAll())
                                              : QString();
    }

    // What the client answers another program of the user asking whether it is logged in.
    std::optional<std::intptr_t> askLoggedIn() const {
        platform::ProgramBus bus(runtimeBase() + QStringLiteral("/tessaly"),
                                 QStringLiteral("test-asker"));
        platform::WindowQuery query;
        query.className = QStringLiteral("Tessaly_MainWnd");
        const auto window = bus.findWindow(query);
        if (!window)
            return std::nullopt;
        return bus.send(*window, UM_QUERY_MESSENGER_STATE, kAskLoggedIn, 0);
    }

    // A second client in this process, from the same program folder.
    bool startSecondClient(platform::ScriptedPrompt& prompt) {
        platform::Folders::setProgramFolderOverride(folder.path());
        platform::RegistryStore::setUserStorePath(folder.file(QStringLiteral("registry.ini")));
        second = std::make_unique<ClientApplication>(passwords, prompt,
                                                     runtimeBase() + QStringLiteral("/tessaly"));
        return second->InitInstance({});
    }
    void endSecondClient() {
        second.reset();
        CClientSocketIOAgent::Instance().Stop();
        CLogFile::Instance().Close();
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        platform::RegistryStore::setUserStorePath(QString());
        platform::Folders::setProgramFolderOverride(QString());
    }
    // The running client's main window is on the bus.
    bool waitForMainWindow() const {
        return QTest::qWaitFor([&] { return askLoggedIn().has_value(); }, kBoundMs);
    }

    bool waitForFinished() {
        const QDeadlineTimer deadline(kBoundMs);
        while (client.state() != QProcess::NotRunning && !deadline.hasExpired())
            client.waitForFinished(100);
        return client.state() == QProcess::NotRunning;
    }

    ProgramFolder folder;
    QString program;
    std::unique_ptr<MessengerServer> server;
    QProcess client;
    UnsavedPasswordStore passwords;
    std::unique_ptr<ClientApplication> second;
};

TEST_F(TessalyProgramTest, LogsInFromTheLaunchArgumentsAndLogsOutOnSigterm) {
    const QStringList arguments{QStringLiteral("-log"), QStringLiteral("/arg:kimmj"),
                                QStringLiteral("/arg:") + SecretHandOver::placeholder(0)};
    ASSERT_TRUE(start(arguments, {QStringLiteral("1234")}));
    // The password is on no command line the system shows.
    EXPECT_FALSE(client.arguments().join(u' ').contains(u"1234"));

    ASSERT_TRUE(server->waitForLoggedIn(QStringLiteral("kimmj"), kBoundMs))
        << client.readAll().constData() << server->received(0).left(200).constData();
    EXPECT_TRUE(server->received(0).startsWith("kimmj\t1234Password\t127.0.0.1\f"))
        << server->received(0).left(80).constData();
    std::optional<std::intptr_t> answer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            answer = askLoggedIn();
            return answer == 100;
        },
        kBoundMs))
        << "the client's answer: " << (answer ? *answer : -1);

    const int session = server->sessionOfUser(QStringLiteral("kimmj"));
    ::kill(static_cast<pid_t>(client.processId()), SIGTERM);
    ASSERT_TRUE(waitForFinished()) << "the client did not end after SIGTERM";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0) << client.readAll().constData();
    EXPECT_TRUE(server->waitForClosed(session, kBoundMs));
    EXPECT_EQ(server->sessionOfUser(QStringLiteral("kimmj")), -1);

    const QString log = logText();
    EXPECT_TRUE(log.contains(u"[ LOGIN ]")) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Login completed")) << log.toStdString();
    EXPECT_FALSE(log.contains(u"1234")) << "the password went into the log";
    EXPECT_TRUE(log.trimmed().endsWith(
        QString::fromLatin1("============================= END =============================")))
        << log.toStdString();
    // Qt's Korean catalogue was found where this Qt keeps its translations.
    if (testsupport::koreanQtCatalogueInstalled()) {
        EXPECT_FALSE(client.readAll().contains("qtbase_ko")) << "no Korean texts of Qt";
    }
}

// Without Qt's Korean catalogue the client still starts, with a line on its
// output that says so, and ends as usual.
TEST_F(TessalyProgramTest, StartsWithoutQtsKoreanCatalogue) {
    ASSERT_TRUE(testsupport::writeQtConfWithoutTranslations(folder.path()));
    ASSERT_TRUE(start({}, {}));
    ASSERT_TRUE(waitForMainWindow()) << client.readAll().constData();
    ::kill(static_cast<pid_t>(client.processId()), SIGTERM);
    ASSERT_TRUE(waitForFinished()) << "the client did not end after SIGTERM";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(client.readAll().contains("qtbase_ko.qm not found"));
}

TEST_F(TessalyProgramTest, ASecondClientAsksAndEndsItselfWhenTheUserKeepsTheRunningOne) {
    ASSERT_TRUE(start({}, {}));
    ASSERT_TRUE(waitForMainWindow());
    platform::ScriptedPrompt prompt;
    prompt.queueAnswer(platform::PromptAnswer::No);

    EXPECT_FALSE(startSecondClient(prompt));

    const QList<platform::PromptRequest> asked = prompt.requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, QStringLiteral("중복 실행"));
    EXPECT_EQ(asked[0].text, QStringLiteral("기존에 실행중인 메신저가 있습니다.\r\n기존에 실행중인 "
                                            "메신저를 종료하시겠습니까?"));
    EXPECT_EQ(asked[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(second->GetMainFrame(), nullptr);
    endSecondClient();
    EXPECT_FALSE(client.waitForFinished(500)) << "the running client ended";
    EXPECT_TRUE(askLoggedIn().has_value());
}

TEST_F(TessalyProgramTest, ASecondClientEndsTheRunningOneWhenTheUserSaysYes) {
    ASSERT_TRUE(start({}, {}));
    ASSERT_TRUE(waitForMainWindow());
    platform::ScriptedPrompt prompt;
    prompt.queueAnswer(platform::PromptAnswer::Yes);

    const bool started = startSecondClient(prompt);

    EXPECT_TRUE(started);
    EXPECT_NE(second->GetMainFrame(), nullptr);
    EXPECT_EQ(prompt.requests().size(), 1);
    ASSERT_TRUE(waitForFinished()) << "the running client did not end";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    endSecondClient();
}

}  // namespace
