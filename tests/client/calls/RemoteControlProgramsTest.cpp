// The remote-control programs against the sibling stand-in
// (tests/client/mainwnd/helpers/StubSibling.cpp) copied into a program
// folder of the test's own as "Remote/harrowen" and "Remote/glimmet": the
// exact argv each one gets, the requests and closes it receives over the
// bus, what happens to one that ignores the close, and which chats have a
// session.

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/calls/RemoteControlPrograms.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramBus.h"
#include "tests/platform/TestThreads.h"
#include "tests/support/JsonLines.h"

using namespace platform;

namespace {

const QString kOwnId = QStringLiteral("kim");
const QString kPeerId = QStringLiteral("lee");
const QString kCaption = QStringLiteral("원격 제어");
const char* const kServer = RemoteControlPrograms::kServerProgram;
const char* const kViewer = RemoteControlPrograms::kViewerProgram;

struct Behaviour {
    QString caption;          // empty: it records its start and ends
    bool obeysClose = true;   // ends on WM_COPYDATA 4
};

class RemoteControlProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        programFolder_ = dir_.filePath(QStringLiteral("program")) + u'/';
        ASSERT_TRUE(QDir().mkpath(programFolder_));
        Folders::setProgramFolderOverride(programFolder_);
        busFolder_ = dir_.filePath(QStringLiteral("run"));
        bus_ = std::make_unique<ProgramBus>(busFolder_, QStringLiteral("client"));
        ASSERT_TRUE(bus_->isListening());
        configPath_ = dir_.filePath(QStringLiteral("Messenger.Config"));
        setCaption(kCaption);
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        for (const QString& id : {kOwnId, kPeerId})
            directory.AddOrganization(id, QStringLiteral("D1"), QStringLiteral("addr"),
                                      QStringLiteral("1"), id, QStringLiteral("10"),
                                      QStringLiteral("11"), QString());
        CMyInfo_::SetUserId(kOwnId);
        CServerInfo_::SetServerAddress(QStringLiteral("10.1.2.3"));
        CServerInfo_::SetRemoteControlPort(5901);
        programs_ = std::make_unique<RemoteControlPrograms>(bus_.get(), configPath_);
        programs_->SetMainWindow(frameRegistration_.handle());
    }

    void TearDown() override {
        programs_.reset();
        for (ChildId child : ProcessLauncher::runningChildren())
            ProcessLauncher::endChild(child);
        EXPECT_TRUE(test::pollUntil([] { return ProcessLauncher::runningChildren().isEmpty(); }));
        setClock(nullptr);
        Folders::setProgramFolderOverride(QString());
        CMyInfo_::ClearAtLogout();
        CDBEmulator::Instance().Clear();
    }

    void setCaption(const QString& caption) {
        CIniWriter(configPath_)
            .WriteString(QStringLiteral("OtherAppCaptionInfo"),
                         QStringLiteral("REMOTE_CONTROL_CAPTION_TEXT"), caption);
    }

    QString logPath(const char* program) const {
        return dir_.filePath(QString::fromLatin1(program).replace(u'/', u'_') +
                             QStringLiteral(".log"));
    }

    void install(const char* program, const Behaviour& behaviour = {}) {
        const QString path = programFolder_ + QString::fromLatin1(program);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_STUB_REMOTE_PROGRAM), path));
        ASSERT_TRUE(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile control(path + QStringLiteral(".control"));
        ASSERT_TRUE(control.open(QIODevice::WriteOnly | QIODevice::Truncate));
        control.write(QStringLiteral("log=%1\nbus=%2\nclass=RC\ncaption=%3\nquitOnData=%4\n")
                          .arg(logPath(program), busFolder_, behaviour.caption,
                               behaviour.obeysClose ? QStringLiteral("4") : QString())
                          .toUtf8());
    }

    static QList<QJsonObject> recordsWith(const QString& log, const char* key) {
        return testsupport::jsonRecordsWith(log, key);
    }
    static bool waitFor(const QString& log, const char* key, qsizetype count = 1) {
        return test::pollUntil([&] { return recordsWith(log, key).size() >= count; });
    }
    static QStringList argv(const QJsonObject& start) {
        QStringList found;
        for (const QJsonValue& value : start.value(QLatin1String("start")).toArray())
            found.append(value.toString());
        return found;
    }
    // The copy-data records the program got: "<code>:<data as hex>".
    static QStringList copyData(const QString& log) {
        QStringList found;
        for (const QJsonObject& record : recordsWith(log, "code")) {
            EXPECT_EQ(record.value(QLatin1String("message")).toInteger(), qint64(WM_COPYDATA));
            found.append(QString::number(record.value(QLatin1String("code")).toInteger()) + u':' +
                         record.value(QLatin1String("data")).toString());
        }
        return found;
    }
    qint64 frameHandle() const { return qint64(frameRegistration_.handle().value()); }

    QTemporaryDir dir_;
    QString programFolder_;
    QString busFolder_;
    QString configPath_;
    std::unique_ptr<ProgramBus> bus_;
    class NoWindow final : public MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            return 0;
        }
    } frame_;
    WindowRegistration frameRegistration_ = MessageDispatcher::instance().registerTarget(frame_);
    std::unique_ptr<RemoteControlPrograms> programs_;
};

// The controlled side's id and the chat key, run together, end the one
// argument; whatever they hold stays inside it.
TEST_F(RemoteControlProgramsTest, EachProgramGetsOneArgumentNamingTheControlledSide) {
    struct Case {
        const char* name;
        bool server;
        const char* ownId;
        const char* peerId;
        const char* chatKey;
        const char* argument;
    };
    const Case cases[] = {
        {"server", true, "kim", "lee", "k1", "10.1.2.3:5901:kimk1"},
        {"viewer", false, "lee", "kim", "k1", "10.1.2.3:5901:kimk1"},
        {"blanks", true, "kim", "lee", "chat key 7", "10.1.2.3:5901:kimchat key 7"},
        {"quotes", false, "kim", "lee", "\"k\" ; rm -rf ~", "10.1.2.3:5901:lee\"k\" ; rm -rf ~"},
        {"korean", true, "김민준", "lee", "대화 1", "10.1.2.3:5901:김민준대화 1"},
        {"empty key", false, "kim", "lee", "", "10.1.2.3:5901:lee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* program = c.server ? kServer : kViewer;
        QFile::remove(logPath(program));
        install(program);
        CMyInfo_::SetUserId(QString::fromUtf8(c.ownId));
        CDBEmulator::Instance().AddOrganization(
            QString::fromUtf8(c.ownId), QStringLiteral("D1"), QStringLiteral("addr"),
            QStringLiteral("1"), QStringLiteral("n"), QStringLiteral("10"), QStringLiteral("11"),
            QString());
        const QString peer = QString::fromUtf8(c.peerId);
        const QString key = QString::fromUtf8(c.chatKey);
        ASSERT_TRUE(c.server ? programs_->StartServer(peer, key) : programs_->StartViewer(peer, key));
        EXPECT_EQ(programs_->GetState(), 1);
        EXPECT_TRUE(programs_->HasSession(key));
        ASSERT_TRUE(waitFor(logPath(program), "start"));
        const QJsonObject start = recordsWith(logPath(program), "start").first();
        EXPECT_EQ(argv(start), QStringList{QString::fromUtf8(c.argument)});
        EXPECT_EQ(QDir(start.value(QLatin1String("cwd")).toString()), QDir(programFolder_));
        programs_->Stop();
    }
}

TEST_F(RemoteControlProgramsTest, AStartThatCannotHappenFailsAndLeavesNoSession) {
    struct Case {
        const char* name;
        bool installed;
        const char* peerId;
    };
    const Case cases[] = {
        {"missing program", false, "lee"},
        {"peer not in the directory", true, "park"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* program : {kServer, kViewer}) {
            QFile::remove(programFolder_ + QString::fromLatin1(program));
            QFile::remove(logPath(program));
            if (c.installed)
                install(program);
        }
        const QString peer = QString::fromLatin1(c.peerId);
        EXPECT_FALSE(programs_->StartServer(peer, QStringLiteral("k1")));
        EXPECT_FALSE(programs_->StartViewer(peer, QStringLiteral("k2")));
        EXPECT_EQ(programs_->GetState(), 0);
        EXPECT_FALSE(programs_->HasSession(QStringLiteral("k1")));
        EXPECT_FALSE(programs_->HasSession(QStringLiteral("k2")));
        EXPECT_TRUE(ProcessLauncher::runningChildren().isEmpty());
    }
    EXPECT_FALSE(programs_->ExecuteProgram(programFolder_ + QStringLiteral("Remote/none"), {}));
}

TEST_F(RemoteControlProgramsTest, HasSessionFollowsRequestsAcceptancesAndEnds) {
    install(kViewer);
    enum Step { Request, End, EndAll, Accept, ProgramEnded, StopAll };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, const char*>> steps;  // step, peer
        bool k1;
        bool k2;
    };
    const Case cases[] = {
        {"nothing", {}, false, true},
        {"request", {{Request, "lee"}}, true, true},
        {"request ended", {{Request, "lee"}, {End, "lee"}}, false, true},
        {"another peer's end", {{Request, "lee"}, {End, "park"}}, true, true},
        {"one of two ended", {{Request, "lee"}, {Request, "park"}, {End, "lee"}}, true, true},
        {"all ended", {{Request, "lee"}, {Request, "park"}, {EndAll, ""}}, false, true},
        {"accepted", {{Request, "lee"}, {Accept, "lee"}}, true, true},
        {"program ended", {{Request, "lee"}, {Accept, "lee"}, {ProgramEnded, ""}}, false, true},
        {"pending outlives program",
         {{Request, "lee"}, {Accept, "lee"}, {Request, "park"}, {ProgramEnded, ""}},
         true,
         true},
        {"accepted ended", {{Accept, "lee"}, {End, "lee"}}, false, true},
        {"logout", {{Request, "lee"}, {Accept, "park"}, {StopAll, ""}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programs_->Stop();
        // The other chat's request shows every step keeps to its own chat.
        programs_->SessionRequested(QStringLiteral("k2"), kPeerId);
        for (const auto& [step, peerText] : c.steps) {
            const QString peer = QString::fromLatin1(peerText);
            const QString key = QStringLiteral("k1");
            switch (step) {
                case Request:
                    programs_->SessionRequested(key, peer);
                    break;
                case End:
                    programs_->SessionEnded(key, peer);
                    break;
                case EndAll:
                    programs_->SessionEnded(key, QString());
                    break;
                case Accept:
                    CDBEmulator::Instance().AddOrganization(
                        peer, QStringLiteral("D1"), QStringLiteral("addr"), QStringLiteral("1"),
                        peer, QStringLiteral("10"), QStringLiteral("11"), QString());
                    ASSERT_TRUE(programs_->StartViewer(peer, key));
                    break;
                case ProgramEnded:
                    programs_->SetState(0);
                    break;
                case StopAll:
                    programs_->Stop();
                    break;
            }
        }
        EXPECT_EQ(programs_->HasSession(QStringLiteral("k1")), c.k1);
        EXPECT_EQ(programs_->HasSession(QStringLiteral("k2")), c.k2);
    }
}

TEST_F(RemoteControlProgramsTest, ConnectionRequestsGoToTheServerWindowOnly) {
    install(kServer, {kCaption});
    install(kViewer, {kCaption + QStringLiteral(" - lee")});
    ASSERT_TRUE(programs_->StartServer(kPeerId, QStringLiteral("k1")));
    ASSERT_TRUE(programs_->StartViewer(kPeerId, QStringLiteral("k1")));
    ASSERT_TRUE(waitFor(logPath(kServer), "ready"));
    ASSERT_TRUE(waitFor(logPath(kViewer), "ready"));

    const QString longText(2000, u'x');
    programs_->SendToRemoteProgram(QStringLiteral("relay.example"), QStringLiteral("7000"),
                                   QStringLiteral("k1"));
    programs_->SendToRemoteProgram(QStringLiteral("한글"), longText, QStringLiteral("k1"));
    const QByteArray cut =
        platform::Cp949Codec::encode(QStringLiteral("한글\t") + longText).left(1023) + '\0';
    EXPECT_EQ(copyData(logPath(kServer)),
              (QStringList{QStringLiteral("2:") +
                               QString::fromLatin1(QByteArray("relay.example\t7000\tk1\0", 22).toHex()),
                           QStringLiteral("2:") + QString::fromLatin1(cut.toHex())}));
    for (const QJsonObject& record : recordsWith(logPath(kServer), "code"))
        EXPECT_EQ(record.value(QLatin1String("wParam")).toInteger(), frameHandle());
    EXPECT_TRUE(copyData(logPath(kViewer)).isEmpty());

    // Logging out closes both; each ends on it.
    programs_->Stop();
    EXPECT_EQ(copyData(logPath(kServer)).last(), QStringLiteral("4:"));
    EXPECT_EQ(copyData(logPath(kViewer)), QStringList{QStringLiteral("4:")});
    EXPECT_TRUE(waitFor(logPath(kServer), "exit"));
    EXPECT_TRUE(waitFor(logPath(kViewer), "exit"));
    EXPECT_EQ(programs_->GetState(), 0);
    EXPECT_FALSE(programs_->HasSession(QStringLiteral("k1")));
}

// Without a caption the programs cannot be told from other windows: none is
// sent anything, and a start still goes ahead.
TEST_F(RemoteControlProgramsTest, AnEmptyCaptionSendsNothing) {
    install(kServer, {kCaption});
    ASSERT_TRUE(programs_->StartServer(kPeerId, QStringLiteral("k1")));
    ASSERT_TRUE(waitFor(logPath(kServer), "ready"));
    setCaption(QString());
    programs_->SendToRemoteProgram(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    ASSERT_TRUE(programs_->StartServer(kPeerId, QStringLiteral("k1")));
    ASSERT_TRUE(waitFor(logPath(kServer), "ready", 2));
    programs_->Stop();
    EXPECT_TRUE(copyData(logPath(kServer)).isEmpty());
}

TEST_F(RemoteControlProgramsTest, ARestartClosesTheRunningProgramFirst) {
    struct Case {
        const char* name;
        bool obeys;
        std::uint32_t minWaitMs;
        std::uint32_t maxWaitMs;
    };
    // One that obeys goes within the wait; one that ignores the close is
    // waited for a little over a second, then the new one starts anyway.
    const Case cases[] = {
        {"obeys", true, 0, 999},
        {"ignores", false, 1000, 1050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(logPath(kServer));
        install(kServer, {kCaption, c.obeys});
        ASSERT_TRUE(programs_->StartServer(kPeerId, QStringLiteral("k1")));
        ASSERT_TRUE(waitFor(logPath(kServer), "ready"));
        ManualClock manual;
        // A program that obeys needs real time to go; one that does not is
        // waited for in manual time.
        if (!c.obeys)
            setClock(&manual);
        const std::uint32_t before = platform::clock().tickCount();
        ASSERT_TRUE(programs_->StartServer(kPeerId, QStringLiteral("k2")));
        const std::uint32_t waited = platform::clock().tickCount() - before;
        setClock(nullptr);
        EXPECT_GE(waited, c.minWaitMs);
        EXPECT_LE(waited, c.maxWaitMs);
        EXPECT_EQ(copyData(logPath(kServer)), QStringList{QStringLiteral("4:")});
        if (c.obeys)
            EXPECT_TRUE(waitFor(logPath(kServer), "exit"));
        ASSERT_TRUE(waitFor(logPath(kServer), "start", 2));
        EXPECT_EQ(argv(recordsWith(logPath(kServer), "start").last()),
                  QStringList{QStringLiteral("10.1.2.3:5901:kimk2")});
        for (ChildId child : ProcessLauncher::runningChildren())
            ProcessLauncher::endChild(child);
        ASSERT_TRUE(test::pollUntil([] { return ProcessLauncher::runningChildren().isEmpty(); }));
    }
}

}  // namespace
