#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/CUserConfigurationAgent.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/ServerLinkControl.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/RegistryStore.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"

using platform::WindowHandle;

namespace {

CQuarrowMessengerApp& App() {
    return CQuarrowMessengerApp::Instance();
}

const QString kAppInfo = QStringLiteral("MessengerAppInfo");

struct Message {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// A window of the test: records every message it handles.
class RecordingWindow : public platform::MessageTarget {
public:
    RecordingWindow()
        : registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        received.push_back({message, wParam, lParam});
        return 0;
    }
    WindowHandle handle() const { return registration_.handle(); }
    std::vector<std::uintptr_t> timerIds() const {
        std::vector<std::uintptr_t> ids;
        for (const Message& m : received) {
            if (m.message == platform::WM_TIMER)
                ids.push_back(m.wParam);
        }
        return ids;
    }

    std::vector<Message> received;

private:
    platform::WindowRegistration registration_;
};

class FakeMainWindow : public MainWindowServices {
public:
    WindowHandle mainFrame() override { return frame; }
    WindowHandle mainView() override { return view; }
    void showViewForState() override { shownForStates.push_back(App().GetLoginState()); }
    std::vector<WindowHandle> whisperWindows() override { return chats; }

    WindowHandle frame;
    WindowHandle view;
    std::vector<WindowHandle> chats;
    std::vector<int> shownForStates;
};

class FakeContactLists : public ContactListServices {
public:
    void relabelMyListTree() override { ++myListRelabels; }
    void relabelGroupListTree() override { ++groupListRelabels; }

    int myListRelabels = 0;
    int groupListRelabels = 0;
};

class FakeServerLink : public ServerLinkControl {
public:
    bool isConnected() override { return connected; }
    void disconnect() override {
        calls.push_back("disconnect");
        connected = false;
    }
    void stop() override { calls.push_back("stop"); }

    bool connected = false;
    std::vector<std::string> calls;
};

// Leaves every process-wide service as it found it.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("program")));
        platform::Folders::setProgramFolderOverride(root_.filePath(QStringLiteral("program")));
        platform::RegistryStore::setUserStorePath(root_.filePath(QStringLiteral("registry.ini")));
        CEnviromentInfo_::SetConfigFilePath(configPath());
        platform::MessageDispatcher::instance().setTimerSource(&timers_);
    }
    void TearDown() override {
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
        ClientServices::install(static_cast<ContactListServices*>(nullptr));
        App().SetServerLinkControl(nullptr);
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        CUserConfigurationAgent::Instance().Reset();
        CEnviromentInfo_::SetConfigFilePath(QString());
        platform::RegistryStore::setUserStorePath(QString());
        platform::Folders::setProgramFolderOverride(QString());
    }

    QString configPath() const { return root_.filePath(QStringLiteral("Messenger.Config")); }
    QString dataFolder() const { return root_.filePath(QStringLiteral("program")) + u'/'; }
    void setSetting(const char* key, const QString& value) {
        ASSERT_TRUE(
            CIniWriter(configPath()).WriteString(kAppInfo, QString::fromLatin1(key), value));
    }
    std::optional<QString> setting(const char* key) const {
        const QString absent = QStringLiteral("<absent>");
        const QString value =
            CIniReader(configPath()).GetPath(kAppInfo, QString::fromLatin1(key), absent);
        return value == absent ? std::nullopt : std::optional<QString>(value);
    }
    void installWindows() {
        windows_.frame = frame_.handle();
        windows_.view = view_.handle();
        ClientServices::install(&windows_);
        ClientServices::install(&lists_);
        App().SetServerLinkControl(&link_);
    }
    void startTimers() {
        ASSERT_TRUE(platform::setTimer(frame_.handle(), TIMER_CONNECTION_WATCHDOG, 100));
        ASSERT_TRUE(platform::setTimer(frame_.handle(), TIMER_DIRECTORY_DOWNLOAD, 100));
        ASSERT_TRUE(platform::setTimer(view_.handle(), TIMER_KEEP_ALIVE, 100));
    }
    void runOneTimerInterval() { timers_.advance(100); }

    QTemporaryDir root_;
    platform::ManualClock clock_;
    platform::ManualTimerSource timers_{clock_};
    RecordingWindow frame_;
    RecordingWindow view_;
    FakeMainWindow windows_;
    FakeContactLists lists_;
    FakeServerLink link_;
};

// What each login state does to the timers, the link and my values.
TEST_F(AppTest, EachLoginStateHasItsOwnSideEffects) {
    struct Case {
        int state;
        std::vector<std::uintptr_t> frameTimersLeft;
        std::vector<std::uintptr_t> viewTimersLeft;
        std::vector<std::string> linkCalls;
        bool myValuesCleared;
    };
    const std::vector<std::string> closed = {"disconnect", "stop"};
    const Case cases[] = {
        {0, {TIMER_DIRECTORY_DOWNLOAD}, {}, closed, true},
        {1,
         {TIMER_CONNECTION_WATCHDOG, TIMER_DIRECTORY_DOWNLOAD},
         {TIMER_KEEP_ALIVE},
         closed,
         false},
        {2, {TIMER_DIRECTORY_DOWNLOAD}, {TIMER_KEEP_ALIVE}, {}, false},
        {5, {TIMER_CONNECTION_WATCHDOG, TIMER_DIRECTORY_DOWNLOAD}, {TIMER_KEEP_ALIVE}, {}, false},
    };
    installWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        startTimers();
        frame_.received.clear();
        view_.received.clear();
        windows_.shownForStates.clear();
        link_.calls.clear();
        link_.connected = true;
        CMyInfo_::SetUserId(QStringLiteral("hong"));
        CMyInfo_::SetPassword(QStringLiteral("secret"));
        CMyInfo_::SetDisplayNames(QStringLiteral("홍길동"), QStringLiteral("과장"));

        App().SetLoginState(c.state);
        runOneTimerInterval();

        EXPECT_EQ(App().GetLoginState(), c.state);
        std::vector<std::uintptr_t> frameTimers = frame_.timerIds();
        std::sort(frameTimers.begin(), frameTimers.end());
        EXPECT_EQ(frameTimers, c.frameTimersLeft);
        EXPECT_EQ(view_.timerIds(), c.viewTimersLeft);
        EXPECT_EQ(link_.calls, c.linkCalls);
        EXPECT_EQ(CMyInfo_::GetUserId().isEmpty(), c.myValuesCleared);
        EXPECT_EQ(CMyInfo_::GetPassword().isEmpty(), c.myValuesCleared);
        EXPECT_EQ(CMyInfo_::GetDisplayName().isEmpty(), c.myValuesCleared);
        // The view switch comes last, when the state is already stored.
        EXPECT_EQ(windows_.shownForStates, std::vector<int>{c.state});
    }
}

TEST_F(AppTest, ALinkThatIsDownIsLeftAlone) {
    installWindows();
    for (int state : {0, 1}) {
        link_.connected = false;
        App().SetLoginState(state);
        EXPECT_TRUE(link_.calls.empty()) << state;
    }
}

TEST_F(AppTest, LoggingOutSavesTheLoadedUsersOptions) {
    installWindows();
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    ASSERT_TRUE(options.Load(QStringLiteral("hong")));
    options.SetListFilter(true);
    App().SetLoginState(2);
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("hong.cfg")));

    App().SetLoginState(0);

    QFile saved(dataFolder() + QStringLiteral("hong.cfg"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readLine(), QByteArray("1\r\n"));
}

TEST_F(AppTest, LoggingOutWithNoUserLoadedWritesNoOptionsFile) {
    installWindows();
    CUserConfigurationAgent::Instance().Reset();
    App().SetLoginState(0);
    EXPECT_TRUE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(AppTest, NoViewSwitchWithoutAMainFrame) {
    ClientServices::install(&windows_);  // null handles: no main frame yet
    for (int state : {0, 1, 2})
        App().SetLoginState(state);
    EXPECT_TRUE(windows_.shownForStates.empty());
    EXPECT_TRUE(CMyInfo_::GetUserId().isEmpty());
}

TEST_F(AppTest, TreesRelabelOnlyWhileLoggedIn) {
    installWindows();
    App().SetLoginState(0);
    App().SetUserPresentationMethod(2, true);
    EXPECT_EQ(App().GetUserPresentationMethod(), 2);
    EXPECT_EQ(setting(settings::kUserPresentationMethod), QStringLiteral("2"));
    EXPECT_EQ(lists_.myListRelabels + lists_.groupListRelabels, 0);

    App().SetLoginState(2);
    App().SetUserPresentationMethod(3, false);
    EXPECT_EQ(App().GetUserPresentationMethod(), 3);
    EXPECT_EQ(setting(settings::kUserPresentationMethod), QStringLiteral("2"));
    EXPECT_EQ(lists_.myListRelabels, 1);
    EXPECT_EQ(lists_.groupListRelabels, 1);
}

TEST_F(AppTest, OpenChatsAreToldOfTheParticipantLabelsOnlyWhileLoggedIn) {
    RecordingWindow firstChat;
    RecordingWindow secondChat;
    windows_.chats = {firstChat.handle(), secondChat.handle()};
    installWindows();

    App().SetLoginState(1);
    App().SetWhisperInviteUserPresentationMethod(4, true);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(firstChat.received.empty());
    EXPECT_EQ(App().GetWhisperInviteUserPresentationMethod(), 4);
    EXPECT_EQ(setting(settings::kWhisperInviteUserPresentationMethod), QStringLiteral("4"));

    App().SetLoginState(2);
    App().SetWhisperInviteUserPresentationMethod(6, false);
    QCoreApplication::sendPostedEvents();
    for (const RecordingWindow* chat : {&firstChat, &secondChat}) {
        ASSERT_EQ(chat->received.size(), 1u);
        EXPECT_EQ(chat->received[0].message, platform::WM_USER + 738);
        EXPECT_EQ(chat->received[0].wParam, 0u);
        EXPECT_EQ(chat->received[0].lParam, 0);
    }
    EXPECT_EQ(setting(settings::kWhisperInviteUserPresentationMethod), QStringLiteral("4"));
    EXPECT_EQ(lists_.myListRelabels + lists_.groupListRelabels, 0);
}

TEST_F(AppTest, TheTimeMethodIsOnlyStored) {
    installWindows();
    App().SetLoginState(2);
    App().SetTimeMethod(1, false);
    EXPECT_EQ(App().GetTimeMethod(), 1);
    EXPECT_EQ(setting(settings::kTimeMethod), std::nullopt);
    App().SetTimeMethod(0, true);
    EXPECT_EQ(App().GetTimeMethod(), 0);
    EXPECT_EQ(setting(settings::kTimeMethod), QStringLiteral("0"));
    EXPECT_EQ(lists_.myListRelabels + lists_.groupListRelabels, 0);
}

TEST_F(AppTest, ArgumentLoginIsTrimmedAndTheUrlKeptAsGiven) {
    App().SetArgLogin(QStringLiteral("  hong \t"), QStringLiteral(" pass word "));
    App().SetArgUrl(QStringLiteral(" http://intra/login "));
    EXPECT_EQ(App().GetArgUserId(), QStringLiteral("hong"));
    EXPECT_EQ(App().GetArgPassword(), QStringLiteral("pass word"));
    EXPECT_EQ(App().GetArgUrl(), QStringLiteral(" http://intra/login "));
    App().SetAppName(QString());
    EXPECT_EQ(App().GetAppName(), QString());
    App().SetAppName(QStringLiteral("사내 메신저"));
    EXPECT_EQ(App().GetAppName(), QStringLiteral("사내 메신저"));
}

TEST_F(AppTest, NextSequenceWrapsAtAHundredAndStoresNothing) {
    App().SetDailyCounter(198);
    EXPECT_EQ(App().NextSequence(), 99);
    EXPECT_EQ(App().NextSequence(), 0);
    EXPECT_EQ(App().NextSequence(), 1);
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")), QString());
    // The counter is 32 bits wide and unsigned.
    App().SetDailyCounter(0xFFFFFFFEu);
    EXPECT_EQ(App().NextSequence(), 0xFFFFFFFFu % 100);
    EXPECT_EQ(App().NextSequence(), 0);
    EXPECT_EQ(App().NextSequence(), 1);
}

TEST_F(AppTest, NextNumberTextCountsOnAndStoresTheNumber) {
    App().SetDailyCounter(41);
    EXPECT_EQ(App().NextNumberText(), QStringLiteral("42"));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")), QStringLiteral("42"));
    EXPECT_EQ(App().NextSequence(), 43);
    EXPECT_EQ(App().NextNumberText(), QStringLiteral("44"));
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")), QStringLiteral("44"));
}

TEST_F(AppTest, CountersFromManyThreadsNeverRepeat) {
    App().SetDailyCounter(0);
    constexpr int kThreads = 4;
    constexpr int kCalls = 25;
    std::mutex lock;
    std::vector<unsigned> numbers;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i) {
                const unsigned number = App().NextNumberText().toUInt();
                App().NextSequence();
                std::lock_guard guard(lock);
                numbers.push_back(number);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::set<unsigned> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size());
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")).toUInt(), *distinct.rbegin());
    EXPECT_EQ(App().NextSequence(), (2 * kThreads * kCalls + 1) % 100);
}

TEST_F(AppTest, MessageDataBaseIsTheDataFolderWhenNoneIsSet) {
    EXPECT_EQ(App().GetMDFolder(QString(), QString()), dataFolder());
    setSetting(settings::kDefaultMdPath, QString());
    EXPECT_EQ(App().GetMDFolder(QString(), QString()), dataFolder());
    EXPECT_EQ(App().GetMDFolder(QStringLiteral("temp"), QString()), dataFolder() + "temp/");
    EXPECT_TRUE(QFileInfo(dataFolder() + "temp").isDir());
}

TEST_F(AppTest, MessageDataBaseGetsItsSlash) {
    const QString base = root_.filePath(QStringLiteral("archive"));
    ASSERT_TRUE(QDir().mkdir(base));
    setSetting(settings::kDefaultMdPath, base);
    EXPECT_EQ(App().GetMDFolder(QString(), QString()), base + u'/');
    EXPECT_EQ(App().GetMDFolder(QStringLiteral("SendMessage"), QString()),
              base + QStringLiteral("/SendMessage/"));
    EXPECT_EQ(App().GetMDFolder(QStringLiteral("SendFile"), QStringLiteral("hong")),
              base + QStringLiteral("/SendFile/hong/"));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/SendFile/hong")).isDir());
    // The archive is the user's own.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFileInfo(base + QStringLiteral("/SendFile")).permissions(), ownerOnly);
    EXPECT_EQ(QFileInfo(base + QStringLiteral("/SendFile/hong")).permissions(), ownerOnly);
    EXPECT_EQ(setting(settings::kDefaultMdPath), base);
    setSetting(settings::kDefaultMdPath, base + u'/');
    EXPECT_EQ(App().GetMDFolder(QString(), QString()), base + u'/');
}

TEST_F(AppTest, AMessageDataBaseThatIsGoneFallsBackAndIsForgotten) {
    const QString gone = root_.filePath(QStringLiteral("deleted-archive"));
    setSetting(settings::kDefaultMdPath, gone);
    EXPECT_EQ(App().GetMDFolder(QStringLiteral("ChatBackup"), QStringLiteral("hong")),
              dataFolder() + QStringLiteral("ChatBackup/hong/"));
    EXPECT_EQ(setting(settings::kDefaultMdPath), QString());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(AppTest, UserFoldersAreScrambledOnlyForExactlyE1) {
    const QString scrambled = CQuarrowMessengerApp::ScrambleFolderName(QStringLiteral("hong"));
    ASSERT_NE(scrambled, QStringLiteral("hong"));
    struct Case {
        std::optional<QString> folderEncrypt;
        QString userFolder;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("hong")},
        {QStringLiteral("E1"), scrambled},
        {QStringLiteral("e1"), QStringLiteral("hong")},
        {QStringLiteral("E2"), QStringLiteral("hong")},
        {QString(), QStringLiteral("hong")},
    };
    for (const Case& c : cases) {
        if (c.folderEncrypt)
            setSetting(settings::kFolderEncrypt, *c.folderEncrypt);
        const QString expected =
            dataFolder() + QStringLiteral("ReceiveMessage/") + c.userFolder + u'/';
        EXPECT_EQ(App().GetMDFolder(QStringLiteral("ReceiveMessage"), QStringLiteral("hong")),
                  expected)
            << c.folderEncrypt.value_or(QStringLiteral("<absent>")).toStdString();
        EXPECT_TRUE(QFileInfo(expected).isDir());
    }
}

namespace {

// Another program of the suite replaces the settings file as this one does:
// a new file renamed over the old, which this program's count of its own
// writes does not see.
void replaceAsAnotherProgram(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(bytes.contains(from));
    bytes.replace(from, to);
    QSaveFile replacement(path);
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    ASSERT_EQ(replacement.write(bytes), bytes.size());
    ASSERT_TRUE(replacement.commit());
}

}  // namespace

TEST_F(AppTest, MessageDataSettingsChangedByAnyProgramAreSeenByTheNextCall) {
    const QString first = root_.filePath(QStringLiteral("archive-a"));
    const QString second = root_.filePath(QStringLiteral("archive-b"));
    ASSERT_TRUE(QDir().mkdir(first));
    ASSERT_TRUE(QDir().mkdir(second));
    const QString hong = QStringLiteral("hong");
    const QString kind = QStringLiteral("SendMessage");
    const QString scrambled = CQuarrowMessengerApp::ScrambleFolderName(hong);
    setSetting(settings::kDefaultMdPath, first);
    setSetting(settings::kFolderEncrypt, QStringLiteral("E1"));
    EXPECT_EQ(App().GetMDFolder(kind, hong), first + "/SendMessage/" + scrambled + u'/');
    EXPECT_EQ(App().GetMDFolder(kind, hong), first + "/SendMessage/" + scrambled + u'/');

    // Written by this program, one right after the other.
    setSetting(settings::kFolderEncrypt, QStringLiteral("E2"));
    EXPECT_EQ(App().GetMDFolder(kind, hong), first + "/SendMessage/hong/");
    setSetting(settings::kFolderEncrypt, QStringLiteral("E1"));
    setSetting(settings::kDefaultMdPath, second);
    EXPECT_EQ(App().GetMDFolder(kind, hong), second + "/SendMessage/" + scrambled + u'/');

    // Written by another program, the file keeping its size.
    replaceAsAnotherProgram(configPath(), "archive-b", "archive-a");
    EXPECT_EQ(App().GetMDFolder(kind, hong), first + "/SendMessage/" + scrambled + u'/');
    replaceAsAnotherProgram(configPath(), "=E1", "=E2");
    EXPECT_EQ(App().GetMDFolder(kind, hong), first + "/SendMessage/hong/");

    // Another settings file is read for itself.
    const QString otherConfig = root_.filePath(QStringLiteral("Other.Config"));
    ASSERT_TRUE(CIniWriter(otherConfig)
                    .WriteString(kAppInfo, QString::fromLatin1(settings::kDefaultMdPath), second));
    CEnviromentInfo_::SetConfigFilePath(otherConfig);
    EXPECT_EQ(App().GetMDFolder(kind, hong), second + "/SendMessage/hong/");
}

TEST_F(AppTest, ScrambledNamesAreTwoDigitsPerCharacterWithOffsetsOnTheFirst33) {
    // '0' is 48: with a one-digit offset every piece stays two digits.
    const QString scrambled = CQuarrowMessengerApp::ScrambleFolderName(QString(40, u'0'));
    ASSERT_EQ(scrambled.size(), 80);
    for (int i = 0; i < 40; ++i) {
        const int value = scrambled.mid(2 * i, 2).toInt();
        if (i < 33) {
            EXPECT_GE(value, 48) << i;
            EXPECT_LE(value, 57) << i;
        } else {
            EXPECT_EQ(value, 48) << i;
        }
    }
    // Bytes above 127 count as negative: "가" is B0 A1 in code page 949.
    const QString korean = CQuarrowMessengerApp::ScrambleFolderName(QStringLiteral("가"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-\\d\\d-\\d\\d$")).match(korean).hasMatch())
        << korean.toStdString();
    EXPECT_EQ(CQuarrowMessengerApp::ScrambleFolderName(QStringLiteral("hong")),
              CQuarrowMessengerApp::ScrambleFolderName(QStringLiteral("hong")));
}

TEST_F(AppTest, AUserIdNeverLeadsOutOfItsKindFolder) {
    const QString kindFolder = dataFolder() + QStringLiteral("ReceiveFile/");
    for (const QString& user :
         {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("../../x"),
          QStringLiteral("a/b"), QStringLiteral("/tmp")}) {
        const QString folder = App().GetMDFolder(QStringLiteral("ReceiveFile"), user);
        EXPECT_TRUE(folder.startsWith(kindFolder)) << folder.toStdString();
        const QString name = folder.mid(kindFolder.size());
        EXPECT_TRUE(name.endsWith(u'/'));
        EXPECT_FALSE(name.chopped(1).contains(u'/')) << folder.toStdString();
        EXPECT_NE(name, QStringLiteral("../"));
        EXPECT_NE(name, QStringLiteral("./"));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("x")));
    EXPECT_FALSE(QFileInfo::exists(root_.filePath(QStringLiteral("x"))));
}

// The user's documents folder is $HOME/Documents while no user-dirs file
// names another.
class ReceivedFilesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        savedHome_ = qgetenv("HOME");
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(root_.filePath(QStringLiteral("home"))));
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(root_.filePath(QStringLiteral("home/.config"))));
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        AppTest::TearDown();
    }
    QString documents() const { return root_.filePath(QStringLiteral("home/Documents")) + u'/'; }

    QByteArray savedHome_;
    QByteArray savedConfigHome_;
};

TEST_F(ReceivedFilesTest, AnExistingFolderIsReturnedAsStored) {
    const QString folder = root_.filePath(QStringLiteral("downloads"));
    ASSERT_TRUE(QDir().mkdir(folder));
    setSetting(settings::kTfowFilePath, folder);
    EXPECT_EQ(App().GetReceivedFilesFolder(), folder);
    setSetting(settings::kTfowFilePath, folder + u'/');
    EXPECT_EQ(App().GetReceivedFilesFolder(), folder + u'/');
}

TEST_F(ReceivedFilesTest, OtherwiseAFolderNamedAfterTheApplicationInTheDocuments) {
    ASSERT_TRUE(QDir().mkpath(documents()));
    struct Case {
        std::optional<QString> tfowFilePath;
        std::optional<QString> appName;
        QString folderName;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("메신저 받은 파일")},
        {QString(), QString(), QStringLiteral("메신저 받은 파일")},
        {root_.filePath(QStringLiteral("gone")), QStringLiteral("Tessaly"),
         QStringLiteral("Tessaly 받은 파일")},
        {std::nullopt, QStringLiteral("a/../b"), QStringLiteral("a%2F..%2Fb 받은 파일")},
    };
    for (const Case& c : cases) {
        if (c.tfowFilePath)
            setSetting(settings::kTfowFilePath, *c.tfowFilePath);
        if (c.appName)
            setSetting(settings::kAppName, *c.appName);
        const QString expected = documents() + c.folderName + u'/';
        EXPECT_EQ(App().GetReceivedFilesFolder(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir()) << expected.toStdString();
    }
}

// A fresh home has no documents folder: files received in a chat still
// need a place.
TEST_F(ReceivedFilesTest, AMissingDocumentsFolderIsMadeWithIt) {
    const QString expected = documents() + QStringLiteral("메신저 받은 파일/");
    EXPECT_EQ(App().GetReceivedFilesFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST_F(ReceivedFilesTest, AFolderThatCannotBeMadeIsStillNamed) {
    QFile standIn(root_.filePath(QStringLiteral("home")));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.close();
    EXPECT_EQ(App().GetReceivedFilesFolder(), documents() + QStringLiteral("메신저 받은 파일/"));
    EXPECT_TRUE(QFileInfo(root_.filePath(QStringLiteral("home"))).isFile());
}

TEST_F(ReceivedFilesTest, AReceiveFolderIsMadeWithItsParentsUnlessAFileStandsInTheWay) {
    ASSERT_TRUE(QDir().mkpath(root_.filePath(QStringLiteral("taken"))));
    QFile standIn(root_.filePath(QStringLiteral("taken/memo")));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.close();
    struct Case {
        const char* folder;
        bool made;
    };
    const Case cases[] = {
        {"new/inner/받은 파일/", true},
        {"taken", true},
        {"taken/memo", false},
        {"taken/memo/받은 파일/", false},
    };
    for (const Case& c : cases) {
        const QString folder = root_.filePath(QString::fromUtf8(c.folder));
        EXPECT_EQ(CQuarrowMessengerApp::MakeReceiveFolder(folder), c.made) << c.folder;
        EXPECT_EQ(QFileInfo(folder).isDir(), c.made) << c.folder;
    }
    EXPECT_FALSE(CQuarrowMessengerApp::MakeReceiveFolder(QString()));
    EXPECT_TRUE(QFileInfo(root_.filePath(QStringLiteral("taken/memo"))).isFile());
}

}  // namespace
