// The sibling programs against a stand-in program (helpers/StubSibling.cpp)
// copied into a program folder of the test's own under each program's file
// name: the exact argv each one gets, the restore paths, the exit messages
// and what happens to a sibling that ignores them, the sticky-note
// commands, the refusal boxes and the voice-mail request.
//
// The waits run on a ManualClock where the sibling's answer does not matter
// (so three seconds of checks take no time), and on a clock that really
// sleeps where an obeying sibling must get the time to go.

#include <atomic>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/SiblingPrograms.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/platform/TestThreads.h"
#include "tests/support/OutsideProcess.h"

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace platform;
using testsupport::OutsideProcess;

namespace {

const QString kUser = QStringLiteral("kimmj");
// Blanks, quotes and ';': a shell or a command-line split would cut it.
const QString kOwnNameText = QStringLiteral("김 \"민준\"; rm -rf#과장");
const QString kOwnDisplayName = QStringLiteral("김 \"민준\"; rm -rf 과장");
const QString kStickleCaption = QStringLiteral("Stickle 메모");
const QString kMoothallCaption = QStringLiteral("Moothall 회의실");
const QString kVistrelCaption = QStringLiteral("Vistrel 화상 회의실");
const QString kMessageBoxCaption = QStringLiteral("Letterwell 사서함");
const QString kAgent = QString::fromLatin1(SiblingPrograms::kDialwickWindow);
// The wait of a stop that sees its window through every check: 50 ms, then
// 60 more waits between 61 checks.
constexpr std::uint32_t kWholeStopMs = 50 + 60 * 50;

// Time that really passes, counted, for siblings that must get the time to
// answer.
class SleepingClock final : public Clock {
public:
    std::uint32_t tickCount() const override { return slept_.load(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleepFor(std::uint32_t milliseconds) override {
        slept_ += milliseconds;
        QThread::msleep(milliseconds);
    }

private:
    std::atomic<std::uint32_t> slept_{0};
};

// Manual time that lets one posted request arrive first: its first sleep
// waits, in real time, until the program it was posted to has logged it.
// The stop's checks pass no real time, so without this the program could be
// ended before it had read its message.
class ManualClockAfterArrival final : public Clock {
public:
    ManualClockAfterArrival(ManualClock& time, std::function<bool()> arrived)
        : time_(time), arrived_(std::move(arrived)) {}
    std::uint32_t tickCount() const override { return time_.tickCount(); }
    QDateTime now() const override { return time_.now(); }
    void sleepFor(std::uint32_t milliseconds) override {
        if (arrived_) {
            arrivedInTime_ = test::pollUntil(arrived_);
            arrived_ = nullptr;
        }
        time_.advance(milliseconds);
    }
    bool arrivedInTime() const { return arrivedInTime_; }

private:
    ManualClock& time_;
    std::function<bool()> arrived_;
    bool arrivedInTime_ = false;
};

// What a stand-in program does once started.
struct Behaviour {
    QString className;
    // Empty: it records its start and ends.
    QString caption;
    // The message that makes it end; 0 ignores every message.
    std::uint32_t quitOn = 0;
};

class SiblingProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        programFolder_ = dir_.filePath(QStringLiteral("program")) + u'/';
        ASSERT_TRUE(QDir().mkpath(programFolder_));
        skinsFolder_ = Folders::programFolder() + QStringLiteral("Skins");
        Folders::setProgramFolderOverride(programFolder_);
        busFolder_ = dir_.filePath(QStringLiteral("run"));
        bus_ = std::make_unique<ProgramBus>(busFolder_, QStringLiteral("client"));
        ASSERT_TRUE(bus_->isListening());
        configPath_ = dir_.filePath(QStringLiteral("Messenger.Config"));
        caption("STICKLE_CAPTION_TEXT", kStickleCaption);
        caption("CHAT_CLIENT_CAPTION_TEXT", kMoothallCaption);
        caption("VIDEO_CHAT_CAPTION_TEXT", kVistrelCaption);
        caption("LETTERWELL_CAPTION_TEXT", kMessageBoxCaption);
        setPrompt(&prompt_);
        setClock(&manual_);

        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        // The last digit of the phone field is the detail number.
        directory.AddOrganization(kUser, QStringLiteral("D1"), QStringLiteral("addr"),
                                  QStringLiteral("1"), kOwnNameText, QStringLiteral("10"),
                                  QStringLiteral("11"), QString());
        directory.AddConfigurationInfo(QStringLiteral("UCURL:http://uc.example/call agent?a=1"));
        directory.AddConfigurationInfo(QStringLiteral("CONFERENCE_IP:10.0.0.5"));
        directory.AddConfigurationInfo(QStringLiteral("CONFERENCE_PORT:7100"));
        directory.AddConfigurationInfo(QStringLiteral("STREAMING_IP:10.0.0.7"));
        directory.AddConfigurationInfo(QStringLiteral("STREAMING_PORT:7300"));
        CMyInfo_::SetUserId(kUser);
        CServerInfo_::SetRelayAddress(QStringLiteral("relay.example"));
        CServerInfo_::SetRelayPort(16000);
        CServerInfo_::SetVdoAddress(QStringLiteral("10.0.0.9"));
        CServerInfo_::SetVdoPort(7200);
        CServerInfo_::SetVideoChatPort(7400);
        siblings_ = std::make_unique<SiblingPrograms>(bus_.get(), configPath_,
                                                      frameRegistration_.handle(), nullptr);
    }

    void TearDown() override {
        siblings_.reset();
        endChildren();
        setClock(nullptr);
        setPrompt(nullptr);
        Folders::setProgramFolderOverride(QString());
        CMyInfo_::ClearAtLogout();
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CDBEmulator::Instance().Clear();
    }

    void endChildren() {
        for (ChildId child : ProcessLauncher::runningChildren())
            ProcessLauncher::endChild(child);
        EXPECT_TRUE(test::pollUntil([] { return ProcessLauncher::runningChildren().isEmpty(); }));
    }

    void caption(const char* key, const QString& value) {
        CIniWriter(configPath_)
            .WriteString(QStringLiteral("OtherAppCaptionInfo"), QString::fromLatin1(key), value);
    }

    QString programPath(const char* program) const {
        return programFolder_ + QString::fromLatin1(program);
    }
    QString logPath(const QString& name) const {
        QString file = name;
        file.replace(u'/', u'_');
        return dir_.filePath(file + QStringLiteral(".log"));
    }

    static void writeControl(const QString& path, const QString& log, const QString& bus,
                             const Behaviour& behaviour) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString text =
            QStringLiteral("log=%1\nbus=%2\nclass=%3\ncaption=%4\nquitOn=%5\n")
                .arg(log, bus, behaviour.className, behaviour.caption,
                     behaviour.quitOn ? QString::number(behaviour.quitOn) : QString());
        file.write(text.toUtf8());
    }

    // Puts the stand-in into the program folder as `program`; its records
    // go to logPath(program).
    void install(const char* program, const Behaviour& behaviour = {}) {
        const QString path = programPath(program);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_STUB_SIBLING), path));
        ASSERT_TRUE(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_NO_FATAL_FAILURE(writeControl(path + QStringLiteral(".control"),
                                             logPath(QString::fromLatin1(program)), busFolder_,
                                             behaviour));
    }

    // The installed program run by the test itself, as someone else would
    // run it; its records go to logPath("outside").
    std::unique_ptr<OutsideProcess> runOutside(const char* program, const Behaviour& behaviour) {
        const QString control = dir_.filePath(QStringLiteral("outside.control"));
        writeControl(control, logPath(QStringLiteral("outside")), busFolder_, behaviour);
        const QString path = programPath(program);
        auto process = std::make_unique<OutsideProcess>(
            path, QStringList{path, QStringLiteral("--control"), control});
        EXPECT_TRUE(process->started());
        return process;
    }

    static QList<QJsonObject> records(const QString& log) {
        QList<QJsonObject> found;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                found.append(QJsonDocument::fromJson(line).object());
        return found;
    }
    static QList<QJsonObject> recordsWith(const QString& log, const char* key) {
        QList<QJsonObject> found;
        for (const QJsonObject& record : records(log))
            if (record.contains(QLatin1String(key)))
                found.append(record);
        return found;
    }
    static QList<QJsonObject> messages(const QString& log, std::uint32_t code) {
        QList<QJsonObject> found;
        for (const QJsonObject& record : recordsWith(log, "message"))
            if (record.value(QLatin1String("message")).toInteger() == qint64(code))
                found.append(record);
        return found;
    }
    static bool waitForRecord(const QString& log, const char* key, qsizetype count = 1) {
        return test::pollUntil([&] { return recordsWith(log, key).size() >= count; });
    }
    static bool waitForMessage(const QString& log, std::uint32_t code) {
        return test::pollUntil([&] { return !messages(log, code).isEmpty(); });
    }
    static QStringList startArguments(const QJsonObject& start) {
        QStringList arguments;
        for (const QJsonValue& value : start.value(QLatin1String("start")).toArray())
            arguments.append(value.toString());
        return arguments;
    }

    bool windowListed(const WindowQuery& query) const {
        return test::pollUntil([&] { return bus_->findWindow(query).has_value(); });
    }
    static WindowQuery byCaption(const QString& text) {
        WindowQuery query;
        query.caption = text;
        return query;
    }
    static WindowQuery byClass(const QString& text) {
        WindowQuery query;
        query.className = text;
        return query;
    }

    // The frame as the program makes it, skinned from the default skin.
    std::unique_ptr<CMainFrame> makeFrame(LoginPagePasswordStore& passwords) {
        EXPECT_TRUE(QFile::link(skinsFolder_, programFolder_ + QStringLiteral("Skins")));
        registerClientMenus();
        auto frame = std::make_unique<CMainFrame>(bus_.get(), configPath_, passwords);
        EXPECT_TRUE(frame->Create());
        QString error;
        EXPECT_TRUE(frame->InitializeSkin(QStringLiteral("01"), error, nullptr, false))
            << error.toStdString();
        return frame;
    }

    ChildId onlyChild() const {
        const QList<ChildId> children = ProcessLauncher::runningChildren();
        EXPECT_EQ(children.size(), 1);
        return children.value(0, 0);
    }

    QTemporaryDir dir_;
    QString skinsFolder_;
    QString programFolder_;
    QString busFolder_;
    QString configPath_;
    std::unique_ptr<ProgramBus> bus_;
    ScriptedPrompt prompt_;
    ManualClock manual_;
    SleepingClock sleeping_;
    clienttest::QuietWindow frameWindow_;
    WindowRegistration frameRegistration_ =
        MessageDispatcher::instance().registerTarget(frameWindow_);
    std::unique_ptr<SiblingPrograms> siblings_;
};

using Operation = std::function<void(SiblingPrograms&)>;

struct ArgvCase {
    const char* name;
    const char* program;
    Operation start;
    QStringList argv;
};

TEST_F(SiblingProgramsTest, EachProgramGetsEveryValueAsOneArgumentInTheClientsFolder) {
    const QString facewireArgument =
        QStringLiteral("10.0.0.9#7200#7400#") + kOwnDisplayName + QStringLiteral("#kimmj#");
    const ArgvCase cases[] = {
        {"message box",
         SiblingPrograms::kMessageBoxProgram,
         &SiblingPrograms::OpenMessageBox,
         {QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:") + kOwnDisplayName,
          QStringLiteral("/arg:1")}},
        {"phone console",
         SiblingPrograms::kDialwickProgram,
         [](SiblingPrograms& s) { EXPECT_TRUE(s.StartDialwick()); },
         {kUser, QStringLiteral("http://uc.example/call agent?a=1")}},
        {"sticky notes",
         SiblingPrograms::kStickleProgram,
         [](SiblingPrograms& s) { EXPECT_TRUE(s.StartStickle()); },
         {QStringLiteral("relay.example"), QStringLiteral("16000"), kUser}},
        {"meeting room",
         SiblingPrograms::kMoothallProgram,
         &SiblingPrograms::StartMoothall,
         {QStringLiteral("/arg:10.0.0.5"), QStringLiteral("/arg:7100"),
          QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:") + kOwnDisplayName}},
        {"video room",
         SiblingPrograms::kVistrelProgram,
         &SiblingPrograms::StartVistrel,
         {QStringLiteral("10.0.0.9"), QStringLiteral("7200"), kUser, kOwnDisplayName,
          QStringLiteral("10.0.0.7"), QStringLiteral("7300")}},
        {"older video program",
         SiblingPrograms::kFacewireProgram,
         &SiblingPrograms::StartVistrel,
         {facewireArgument}},
    };
    // Each stays running under a caption nobody looks for, so the running
    // children tell what was started.
    const Behaviour staying{QStringLiteral("stub"), QStringLiteral("stub window")};
    for (const ArgvCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(install(c.program, staying));
        if (qstrcmp(c.program, SiblingPrograms::kVistrelProgram) == 0) {
            ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kFacewireProgram, staying));
        }
        c.start(*siblings_);
        const ChildId child = onlyChild();
        EXPECT_EQ(ProcessLauncher::childProgram(child), programPath(c.program));
        const QString log = logPath(QString::fromLatin1(c.program));
        ASSERT_TRUE(waitForRecord(log, "start"));
        const QJsonObject start = recordsWith(log, "start").first();
        EXPECT_EQ(startArguments(start), c.argv);
        EXPECT_EQ(QFileInfo(start.value(QLatin1String("cwd")).toString()).canonicalFilePath(),
                  QFileInfo(programFolder_).canonicalFilePath());
        EXPECT_TRUE(prompt_.requests().isEmpty());
        endChildren();
        QFile::remove(programPath(c.program));
        QFile::remove(programPath(SiblingPrograms::kFacewireProgram));
    }
}

TEST_F(SiblingProgramsTest, OlderVideoProgramIsNotStartedWithASeparatorInsideAValue) {
    const QString userId = QStringLiteral("kim#mj");
    CDBEmulator::Instance().AddOrganization(userId, QStringLiteral("D1"), QString(),
                                            QStringLiteral("1"), QStringLiteral("김민준"));
    CMyInfo_::SetUserId(userId);
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kFacewireProgram,
                                    {QStringLiteral("stub"), QStringLiteral("stub")}));
    siblings_->StartVistrel();
    EXPECT_TRUE(ProcessLauncher::runningChildren().isEmpty());
    EXPECT_TRUE(prompt_.requests().isEmpty());
}

struct RestoreCase {
    const char* name;
    const char* program;
    Behaviour window;
    Operation run;
};

// A second press only brings the running program back; nothing new starts.
TEST_F(SiblingProgramsTest, ARunningProgramIsRestoredInsteadOfStartedAgain) {
    const RestoreCase cases[] = {
        {"message box",
         SiblingPrograms::kMessageBoxProgram,
         {QString(), kMessageBoxCaption},
         &SiblingPrograms::OpenMessageBox},
        {"phone console",
         SiblingPrograms::kDialwickProgram,
         {kAgent, kAgent},
         [](SiblingPrograms& s) { EXPECT_TRUE(s.StartDialwick()); }},
        {"meeting room",
         SiblingPrograms::kMoothallProgram,
         {QString(), QStringLiteral("MOOTHALL 회의실")},
         &SiblingPrograms::StartMoothall},
        {"video room",
         SiblingPrograms::kVistrelProgram,
         {QString(), kVistrelCaption},
         &SiblingPrograms::StartVistrel},
    };
    const QString log = logPath(QStringLiteral("outside"));
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log);
        ASSERT_NO_FATAL_FAILURE(install(c.program));
        const std::unique_ptr<OutsideProcess> running = runOutside(c.program, c.window);
        ASSERT_TRUE(windowListed(byCaption(c.window.caption)));
        c.run(*siblings_);
        ASSERT_TRUE(waitForMessage(log, WM_SYSCOMMAND));
        EXPECT_EQ(messages(log, WM_SYSCOMMAND).first().value(QLatin1String("wParam")).toInteger(),
                  qint64(platform::SC_RESTORE));
        EXPECT_TRUE(ProcessLauncher::runningChildren().isEmpty());
        EXPECT_TRUE(prompt_.requests().isEmpty());
    }
}

TEST_F(SiblingProgramsTest, PhoneConsoleThatObeysTheExitMessageEndsByItself) {
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kDialwickProgram,
                                    {kAgent, kAgent, SiblingPrograms::UM_AGENT_EXIT}));
    ASSERT_TRUE(siblings_->StartDialwick());
    ASSERT_TRUE(windowListed(byClass(kAgent)));
    setClock(&sleeping_);
    siblings_->StopDialwick();
    const QString log = logPath(QString::fromLatin1(SiblingPrograms::kDialwickProgram));
    EXPECT_EQ(messages(log, SiblingPrograms::UM_AGENT_EXIT).size(), 1);
    EXPECT_LT(sleeping_.tickCount(), kWholeStopMs);
    // It ended its own way, not by a signal.
    EXPECT_TRUE(waitForRecord(log, "exit"));
}

TEST_F(SiblingProgramsTest, PhoneConsoleThatIgnoresTheExitMessageIsEndedAfterTheChecks) {
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kDialwickProgram, {kAgent, kAgent}));
    ASSERT_TRUE(siblings_->StartDialwick());
    const ChildId child = onlyChild();
    ASSERT_TRUE(windowListed(byClass(kAgent)));
    // The same program file, run by someone else, with no agent window.
    const std::unique_ptr<OutsideProcess> other = runOutside(
        SiblingPrograms::kDialwickProgram, {QStringLiteral("other"), QStringLiteral("other")});
    ASSERT_TRUE(windowListed(byCaption(QStringLiteral("other"))));

    const QString log = logPath(QString::fromLatin1(SiblingPrograms::kDialwickProgram));
    ManualClockAfterArrival clock(
        manual_, [&] { return !messages(log, SiblingPrograms::UM_AGENT_EXIT).isEmpty(); });
    setClock(&clock);
    const std::uint32_t before = manual_.tickCount();
    siblings_->StopDialwick();
    setClock(&manual_);
    EXPECT_TRUE(clock.arrivedInTime());
    EXPECT_EQ(manual_.tickCount() - before, kWholeStopMs);
    EXPECT_EQ(messages(log, SiblingPrograms::UM_AGENT_EXIT).size(), 1);
    EXPECT_TRUE(test::pollUntil([&] { return !ProcessLauncher::isChildRunning(child); }));
    EXPECT_TRUE(recordsWith(log, "exit").isEmpty());
    EXPECT_TRUE(other->running());
}

// Without the window there is nothing to ask, so nothing is ended either;
// the sticky-note flag is cleared all the same.
TEST_F(SiblingProgramsTest, StopWithoutTheWindowEndsNothing) {
    const Behaviour elsewhere{QStringLiteral("other"), QStringLiteral("other")};
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kDialwickProgram, elsewhere));
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kStickleProgram, elsewhere));
    ASSERT_TRUE(siblings_->StartDialwick());
    ASSERT_TRUE(siblings_->StartStickle());
    ASSERT_TRUE(siblings_->IsStickleRunning());
    ASSERT_EQ(ProcessLauncher::runningChildren().size(), 2);
    const std::uint32_t before = manual_.tickCount();
    siblings_->StopDialwick();
    siblings_->StopStickle();
    EXPECT_EQ(manual_.tickCount(), before);
    EXPECT_FALSE(siblings_->IsStickleRunning());
    EXPECT_EQ(ProcessLauncher::runningChildren().size(), 2);
}

// Someone else's sticky-note program keeps its window through every check:
// it is asked to go, but never ended, since this client did not start it.
TEST_F(SiblingProgramsTest, StickyNotesNotStartedByThisClientSurviveTheStop) {
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kStickleProgram));
    const std::unique_ptr<OutsideProcess> other =
        runOutside(SiblingPrograms::kStickleProgram, {QString(), kStickleCaption});
    ASSERT_TRUE(windowListed(byCaption(kStickleCaption)));
    const std::uint32_t before = manual_.tickCount();
    siblings_->StopStickle();
    EXPECT_EQ(manual_.tickCount() - before, kWholeStopMs);
    EXPECT_FALSE(siblings_->IsStickleRunning());
    // The request is posted to the other program, which logs it when it
    // comes; the stop waits on the manual clock only.
    const QString log = logPath(QStringLiteral("outside"));
    EXPECT_TRUE(waitForMessage(log, SiblingPrograms::UM_NOTES_SAVE_AND_QUIT));
    EXPECT_EQ(messages(log, SiblingPrograms::UM_NOTES_SAVE_AND_QUIT).size(), 1);
    EXPECT_FALSE(other->waitForExit(300));
    EXPECT_TRUE(bus_->findWindow(byCaption(kStickleCaption)).has_value());
}

struct RestartCase {
    const char* name;
    bool obeys;
};

TEST_F(SiblingProgramsTest, StartingStickyNotesEndsTheRunningOneFirst) {
    const RestartCase cases[] = {{"obeying", true}, {"ignoring", false}};
    const QString log = logPath(QString::fromLatin1(SiblingPrograms::kStickleProgram));
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log);
        setClock(&manual_);
        ASSERT_NO_FATAL_FAILURE(install(
            SiblingPrograms::kStickleProgram,
            {QString(), kStickleCaption, c.obeys ? SiblingPrograms::UM_NOTES_SAVE_AND_QUIT : 0}));
        ASSERT_TRUE(siblings_->StartStickle());
        EXPECT_TRUE(siblings_->IsStickleRunning());
        const ChildId first = onlyChild();
        ASSERT_TRUE(windowListed(byCaption(kStickleCaption)));
        ManualClockAfterArrival clock(manual_, [&] {
            return !messages(log, SiblingPrograms::UM_NOTES_SAVE_AND_QUIT).isEmpty();
        });
        if (c.obeys)
            setClock(&sleeping_);
        else
            setClock(&clock);

        ASSERT_TRUE(siblings_->StartStickle());
        if (!c.obeys) {
            setClock(&manual_);
            EXPECT_TRUE(clock.arrivedInTime());
        }
        EXPECT_TRUE(siblings_->IsStickleRunning());
        ASSERT_TRUE(waitForRecord(log, "start", 2));
        // Asked to go before the new one started.
        QStringList order;
        for (const QJsonObject& record : records(log)) {
            if (record.contains(QLatin1String("start")))
                order.append(QStringLiteral("start"));
            else if (record.value(QLatin1String("message")).toInteger() ==
                     qint64(SiblingPrograms::UM_NOTES_SAVE_AND_QUIT))
                order.append(QStringLiteral("quit"));
        }
        EXPECT_EQ(order, (QStringList{QStringLiteral("start"), QStringLiteral("quit"),
                                      QStringLiteral("start")}));
        EXPECT_TRUE(test::pollUntil([&] { return !ProcessLauncher::isChildRunning(first); }));
        EXPECT_EQ(ProcessLauncher::runningChildren().size(), 1);
        EXPECT_EQ(recordsWith(log, "exit").size(), c.obeys ? 1 : 0);
        endChildren();
    }
}

TEST_F(SiblingProgramsTest, AFailedStartIsOnlyReportedByTheResult) {
    EXPECT_FALSE(siblings_->StartStickle());
    EXPECT_FALSE(siblings_->StartDialwick());
    // Present but not a program that can run.
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kStickleProgram));
    ASSERT_TRUE(QFile::setPermissions(programPath(SiblingPrograms::kStickleProgram),
                                      QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(siblings_->StartStickle());
    EXPECT_FALSE(siblings_->IsStickleRunning());
    EXPECT_TRUE(ProcessLauncher::runningChildren().isEmpty());
    EXPECT_TRUE(prompt_.requests().isEmpty());
}

struct NoteCommandCase {
    const char* name;
    Operation run;
    std::uint32_t message;
};

TEST_F(SiblingProgramsTest, StickyNoteCommandsReachOnlyItsWindow) {
    const NoteCommandCase cases[] = {
        {"new note", &SiblingPrograms::OnStickleNewNote, SiblingPrograms::UM_NOTES_NEW_NOTE},
        {"show all", &SiblingPrograms::OnStickleShowAll, SiblingPrograms::UM_NOTES_SHOW_ALL},
        {"hide all", &SiblingPrograms::OnStickleHideAll, SiblingPrograms::UM_NOTES_HIDE_ALL},
        {"settings", &SiblingPrograms::OnStickleSettings, SiblingPrograms::UM_NOTES_SHOW_MANAGER},
        {"list", &SiblingPrograms::OnStickleList, SiblingPrograms::UM_NOTES_OPEN_LIST},
    };
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kStickleProgram));
    const std::unique_ptr<OutsideProcess> notes =
        runOutside(SiblingPrograms::kStickleProgram, {QString(), kStickleCaption});
    ASSERT_TRUE(windowListed(byCaption(kStickleCaption)));
    const QString log = logPath(QStringLiteral("outside"));
    for (const NoteCommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*siblings_);
        // Sent: handled before the command returns.
        const QList<QJsonObject> got = messages(log, c.message);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got.first().value(QLatin1String("wParam")).toInteger(), 0);
        EXPECT_EQ(got.first().value(QLatin1String("lParam")).toInteger(), 0);
    }
    const qsizetype before = recordsWith(log, "message").size();
    caption("STICKLE_CAPTION_TEXT", QStringLiteral("다른 메모"));
    for (const NoteCommandCase& c : cases)
        c.run(*siblings_);
    caption("STICKLE_CAPTION_TEXT", QString());
    for (const NoteCommandCase& c : cases)
        c.run(*siblings_);
    EXPECT_EQ(recordsWith(log, "message").size(), before);
    EXPECT_TRUE(prompt_.requests().isEmpty());
}

struct RefusalCase {
    const char* name;
    const char* installed;  // nullptr: none
    bool ownEntryKnown;
    Operation run;
    const char* text;
};

TEST_F(SiblingProgramsTest, WhatIsMissingIsReportedInABox) {
    const RefusalCase cases[] = {
        {"message box program missing", nullptr, true, &SiblingPrograms::OpenMessageBox,
         "메시지 사서함 실행 파일을 찾을 수 없습니다.\r\n\r\n메신저를 삭제하시고 새로 설치하여 "
         "주세요."},
        {"meeting room without own entry", SiblingPrograms::kMoothallProgram, false,
         &SiblingPrograms::StartMoothall,
         "사용자 정보를 확인할 수 없어 회의실에 접속할 수 없습니다."},
        {"meeting room program missing", nullptr, true, &SiblingPrograms::StartMoothall,
         "회의실 실행 파일을 찾을 수 없습니다.\r\n\r\n메신저를 삭제하시고 새로 설치하여 주세요."},
        {"video room without own entry", SiblingPrograms::kVistrelProgram, false,
         &SiblingPrograms::StartVistrel,
         "사용자 정보를 확인할 수 없어 화상 회의실에 접속할 수 없습니다."},
        {"video programs missing", nullptr, true, &SiblingPrograms::StartVistrel,
         "화상 회의실 실행 파일을 찾을 수 없습니다.\r\n\r\n메신저를 삭제하시고 새로 설치하여 "
         "주세요."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        setPrompt(&prompt);
        if (c.installed) {
            ASSERT_NO_FATAL_FAILURE(install(c.installed, {QString(), QStringLiteral("stub")}));
        }
        CMyInfo_::SetUserId(c.ownEntryKnown ? kUser : QStringLiteral("nobody"));
        c.run(*siblings_);
        ASSERT_EQ(prompt.requests().size(), 1);
        const PromptRequest asked = prompt.requests().first();
        EXPECT_EQ(asked.text, QString::fromUtf8(c.text));
        EXPECT_EQ(asked.caption, CQuarrowMessengerApp::Instance().GetAppName());
        EXPECT_EQ(asked.icon, PromptIcon::Error);
        EXPECT_EQ(asked.buttons, PromptButtons::Ok);
        EXPECT_TRUE(ProcessLauncher::runningChildren().isEmpty());
        if (c.installed)
            QFile::remove(programPath(c.installed));
        setPrompt(&prompt_);
    }
}

// --- Voice mail ---

QByteArray withZero(const QString& text) {
    return Cp949Codec::encode(text) + '\0';
}

struct VoiceMailCase {
    const char* name;
    QString userId;
    QString nameText;  // empty: not in the directory
    QByteArray sent;
};

TEST_F(SiblingProgramsTest, VoiceMailNamesTheUserToTheMessageBoxAtMost511Bytes) {
    const QString longId(600, u'a');
    const QString boundaryId(509, u'b');
    const VoiceMailCase cases[] = {
        {"named user", QStringLiteral("leesy"), QStringLiteral("이서연#대리#영업부"),
         withZero(QStringLiteral("leesy\t이서연\t"))},
        {"cut at 511 bytes", longId, QString(), Cp949Codec::encode(longId.left(511)) + '\0'},
        // 510 bytes, then a character of two that would pass the limit.
        {"no character split", boundaryId, QStringLiteral("김철수"), withZero(boundaryId + u'\t')},
    };
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kMessageBoxProgram));
    const std::unique_ptr<OutsideProcess> messageBox =
        runOutside(SiblingPrograms::kMessageBoxProgram, {QString(), kMessageBoxCaption});
    ASSERT_TRUE(windowListed(byCaption(kMessageBoxCaption)));
    const QString log = logPath(QStringLiteral("outside"));
    qsizetype seen = 0;
    for (const VoiceMailCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.nameText.isEmpty())
            CDBEmulator::Instance().AddOrganization(c.userId, QStringLiteral("D1"), QString(),
                                                    QStringLiteral("1"), c.nameText);
        siblings_->SendVoiceMailToUser(c.userId);
        const QList<QJsonObject> got = recordsWith(log, "message").mid(seen);
        seen += got.size();
        // The message box is brought forward first, then told the user.
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got[0].value(QLatin1String("message")).toInteger(), WM_SYSCOMMAND);
        EXPECT_EQ(got[1].value(QLatin1String("message")).toInteger(), WM_COPYDATA);
        EXPECT_EQ(got[1].value(QLatin1String("code")).toInteger(),
                  qint64(SiblingPrograms::CD_VOICE_MAIL_TO));
        EXPECT_EQ(got[1].value(QLatin1String("wParam")).toInteger(),
                  qint64(frameRegistration_.handle().value()));
        EXPECT_EQ(QByteArray::fromHex(got[1].value(QLatin1String("data")).toString().toLatin1()),
                  c.sent);
    }
}

TEST_F(SiblingProgramsTest, VoiceMailGivesUpWhenTheMessageBoxNeverShows) {
    // Starts, records and ends without a window.
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kMessageBoxProgram));
    const std::uint32_t before = manual_.tickCount();
    siblings_->SendVoiceMailToUser(QStringLiteral("leesy"));
    EXPECT_EQ(manual_.tickCount() - before, 60u * 50u);
    EXPECT_TRUE(prompt_.requests().isEmpty());
    EXPECT_TRUE(
        waitForRecord(logPath(QString::fromLatin1(SiblingPrograms::kMessageBoxProgram)), "start"));
}

// --- The main frame's part ---

TEST_F(SiblingProgramsTest, MainFrameSteersStickyNotesAndStopsBothAtLogout) {
    ASSERT_NO_FATAL_FAILURE(install(SiblingPrograms::kDialwickProgram,
                                    {kAgent, kAgent, SiblingPrograms::UM_AGENT_EXIT}));
    ASSERT_NO_FATAL_FAILURE(
        install(SiblingPrograms::kStickleProgram,
                {QString(), kStickleCaption, SiblingPrograms::UM_NOTES_SAVE_AND_QUIT}));
    clienttest::MemoryPasswordStore passwords;
    std::unique_ptr<CMainFrame> frame = makeFrame(passwords);
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(frame->StartDialwick());
    ASSERT_TRUE(frame->StartStickle());
    EXPECT_TRUE(frame->IsStickleRunning());
    ASSERT_TRUE(windowListed(byClass(kAgent)));
    ASSERT_TRUE(windowListed(byCaption(kStickleCaption)));
    const QString stickleLog = logPath(QString::fromLatin1(SiblingPrograms::kStickleProgram));
    sendMessage(frame->GetWindowHandle(), WM_COMMAND, client_command::NewMemo, 0);
    EXPECT_EQ(messages(stickleLog, SiblingPrograms::UM_NOTES_NEW_NOTE).size(), 1);

    setClock(&sleeping_);
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    frame->Logout(true, false);
    const QString dialwickLog = logPath(QString::fromLatin1(SiblingPrograms::kDialwickProgram));
    EXPECT_EQ(messages(dialwickLog, SiblingPrograms::UM_AGENT_EXIT).size(), 1);
    EXPECT_EQ(messages(stickleLog, SiblingPrograms::UM_NOTES_SAVE_AND_QUIT).size(), 1);
    EXPECT_FALSE(frame->IsStickleRunning());
    EXPECT_TRUE(waitForRecord(dialwickLog, "exit"));
    EXPECT_TRUE(waitForRecord(stickleLog, "exit"));
    frame.reset();
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
}

struct ViewButtonCase {
    const char* name;
    int button;
    const char* program;
};

// A click on a program button of the logged-in main view starts that
// program from the client's folder.
TEST_F(SiblingProgramsTest, TheMainViewsProgramButtonsStartTheirPrograms) {
    const ViewButtonCase cases[] = {
        {"message box", 3, SiblingPrograms::kMessageBoxProgram},
        {"meeting room", 4, SiblingPrograms::kMoothallProgram},
        {"video room", 5, SiblingPrograms::kVistrelProgram},
        {"phone console", 8, SiblingPrograms::kDialwickProgram},
    };
    const Behaviour staying{QStringLiteral("stub"), QStringLiteral("stub window")};
    for (const ViewButtonCase& c : cases)
        ASSERT_NO_FATAL_FAILURE(install(c.program, staying));
    clienttest::MemoryPasswordStore passwords;
    std::unique_ptr<CMainFrame> frame = makeFrame(passwords);
    ASSERT_FALSE(HasFailure());
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    frame->ShowViewForState();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CMainView* view = frame->GetMainView();
    ASSERT_NE(view, nullptr);
    for (const ViewButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinBitmapButton& button = view->ActionButton(c.button);
        ASSERT_TRUE(button.isVisible());
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(ProcessLauncher::childProgram(onlyChild()).toStdString(),
                  programPath(c.program).toStdString());
        EXPECT_TRUE(waitForRecord(logPath(QString::fromLatin1(c.program)), "start"));
        EXPECT_TRUE(prompt_.requests().isEmpty());
        endChildren();
    }
    frame.reset();
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
}

// The new-note button reaches the sticky notes' window; the menus offer the
// note commands only while the sticky notes run.
TEST_F(SiblingProgramsTest, TheNewNoteButtonAndTheMenusFollowTheStickyNotes) {
    ASSERT_NO_FATAL_FAILURE(
        install(SiblingPrograms::kStickleProgram,
                {QString(), kStickleCaption, SiblingPrograms::UM_NOTES_SAVE_AND_QUIT}));
    clienttest::MemoryPasswordStore passwords;
    std::unique_ptr<CMainFrame> frame = makeFrame(passwords);
    ASSERT_FALSE(HasFailure());
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    frame->ShowViewForState();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const auto newNoteEnabled = [&] {
        CNewMenu root;
        CNewMenu* tray = buildTrayMenu(root, *frame);
        const CNewMenuItemData* item = tray ? tray->FindItemData(client_command::NewMemo) : nullptr;
        const bool enabled = item && item->action() && item->action()->isEnabled();
        root.DestroyMenuData();
        return enabled;
    };
    EXPECT_FALSE(newNoteEnabled());

    ASSERT_TRUE(frame->StartStickle());
    ASSERT_TRUE(windowListed(byCaption(kStickleCaption)));
    EXPECT_TRUE(newNoteEnabled());
    CSkinBitmapButton& newNote = frame->GetMainView()->ActionButton(6);
    ASSERT_TRUE(newNote.isVisible());
    QTest::mouseClick(&newNote, Qt::LeftButton);
    const QString log = logPath(QString::fromLatin1(SiblingPrograms::kStickleProgram));
    EXPECT_EQ(messages(log, SiblingPrograms::UM_NOTES_NEW_NOTE).size(), 1);

    setClock(&sleeping_);
    frame->StopStickle();
    EXPECT_FALSE(newNoteEnabled());
    EXPECT_TRUE(waitForRecord(log, "exit"));
    frame.reset();
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
}

}  // namespace
