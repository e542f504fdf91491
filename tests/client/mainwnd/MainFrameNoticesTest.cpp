// The main frame's server notices: every code's parameter checks and log
// lines, the forced logout, the notice popups with their pieces, display
// times and alert fields, the script calls and targets the server may ask
// for, the group messages stored to files, and the directory changes that
// reach both trees.

#include <memory>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/MainFrameNotices.h"
#include "client/mainwnd/PageScriptCall.h"
#include "controls/menu/MenuDefinitions.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "core/ServerPacket.h"
#include "core/SettingsKeys.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"

using namespace platform;

namespace {

const QString kUser = QStringLiteral("kimmj");
const QString kOwnDepartment = QStringLiteral("D100");
const QString kSeparator = QString(QChar(0x0F));
const char* const kNullAlertLine =
    "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_SYSTEMALERT, Null is "
    "RecvSocketBuffer";

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QString joinPieces(const QStringList& pieces) {
    return pieces.join(kSeparator);
}

// The pieces "f0".."f<n-1>" of an alert text.
QStringList numberedPieces(int count) {
    QStringList pieces;
    for (int i = 0; i < count; ++i)
        pieces << QStringLiteral("f%1").arg(i);
    return pieces;
}

// The frame's side as the notices see it, with what they asked of it.
class RecordingHost : public MainFrameNoticeHost {
public:
    int loginState() const override { return state; }
    void logout(bool byUser, bool startCountdown) override {
        events << QStringLiteral("logout %1 %2").arg(byUser).arg(startCountdown);
        state = CQuarrowMessengerApp::kLoggedOut;
    }
    void stopReconnect() override { events << QStringLiteral("stop reconnect"); }
    void setLoginStatusText(const QString& first, const QString& second) override {
        events << QStringLiteral("status ") + first + u'|' + second;
    }
    QObject* promptOwner() override { return nullptr; }
    CGroupListTreeCtrl* groupListTree() override { return groupTree; }
    CMyListTreeCtrl* myListTree() override { return myTree; }
    void openReceivedGroupMessage(const QString& path) override {
        if (groupMessages != nullptr)
            groupMessages->record(path);
    }
    const ClientCollaborators& collaborators() const override { return parts; }

    int state = CQuarrowMessengerApp::kLoggedIn;
    QStringList events;
    CGroupListTreeCtrl* groupTree = nullptr;
    CMyListTreeCtrl* myTree = nullptr;
    clienttest::RecordedGroupMessageFiles* groupMessages = nullptr;
    ClientCollaborators parts;
};

}  // namespace

class MainFrameNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        configPath = data.filePath(QStringLiteral("Messenger.Config"));
        CEnviromentInfo_::SetConfigFilePath(configPath);
        archive = data.filePath(QStringLiteral("archive"));
        ASSERT_TRUE(QDir().mkpath(archive));
        ASSERT_TRUE(CIniWriter(configPath)
                        .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                     QString::fromLatin1(settings::kDefaultMdPath), archive));
        logPath = data.filePath(QStringLiteral("client.log"));
        CLogFile::Instance().Open(logPath, false);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        CMyInfo_::SetUserId(kUser);
        CDBEmulator::Instance().Clear();
        setClock(&clock);
        setPrompt(&prompts);
        host.parts.popups = &popups;
        host.parts.favoritePage = &page;
        host.groupMessages = &groupWindows;
    }
    void TearDown() override {
        setPrompt(nullptr);
        setClock(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CLogFile::Instance().Close();
        CEnviromentInfo_::SetConfigFilePath(QString());
    }

    std::intptr_t notify(std::uintptr_t code, const QStringList& parameters) {
        _tagServerPacket packet;
        packet.command = QStringLiteral("SYSTEM");
        packet.parameters = parameters;
        return notices.OnNotifyReceivePacket(code, reinterpret_cast<std::intptr_t>(&packet));
    }
    std::intptr_t notifyNull(std::uintptr_t code) { return notices.OnNotifyReceivePacket(code, 0); }

    // The log's lines after its banner, without their time stamps.
    QStringList logLines() {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = Cp949Codec::decode(raw).trimmed();
            const qsizetype stamp = line.indexOf(QStringLiteral("] "));
            if (stamp < 0)
                continue;
            const QString message = line.mid(stamp + 2);
            if (message != QLatin1String(CLogFile::kStartBanner))
                lines << message;
        }
        return lines;
    }
    QString groupMessageFolder() {
        return CQuarrowMessengerApp::Instance().GetMDFolder(
            QLatin1String(MainFrameNotices::kGroupMessageFolderKind), kUser);
    }
    QStringList storedGroupMessages() {
        return QDir(groupMessageFolder()).entryList(QDir::Files, QDir::Name);
    }
    static QString encipher(const QString& text) {
        QString cipher;
        SeedEncryptString(text, cipher);
        return cipher;
    }

    QTemporaryDir data;
    QString configPath;
    QString archive;
    QString logPath;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 30, 15))};
    ScriptedPrompt prompts;
    clienttest::RecordingPopups popups;
    clienttest::RecordingFavoritePage page;
    clienttest::RecordedGroupMessageFiles groupWindows;
    RecordingHost host;
    MainFrameNotices notices{host};
};

// --- Parameter counts and log lines ---

struct CountCase {
    const char* name;
    std::uintptr_t code;
    bool nullPacket;
    QStringList parameters;
    const char* logLine;  // nullptr: nothing is logged
    bool acts;            // a popup, a script call or a stored message follows
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class NoticeCounts : public MainFrameNoticesTest,
                     public ::testing::WithParamInterface<CountCase> {};

TEST_P(NoticeCounts, CheckTheirParametersAndLogAsTheySay) {
    const CountCase& c = GetParam();
    page.declared = {QStringLiteral("CountSet"), QStringLiteral("openBoard")};
    const std::intptr_t result = c.nullPacket ? notifyNull(c.code) : notify(c.code, c.parameters);
    EXPECT_EQ(result, 0);
    const QStringList lines = logLines();
    if (c.logLine) {
        EXPECT_EQ(lines, QStringList{u8(c.logLine)});
    }
    const bool acted = popups.shown() > 0 || !page.scriptsRun.isEmpty() ||
                       !groupWindows.opened.isEmpty() || !storedGroupMessages().isEmpty();
    EXPECT_EQ(acted, c.acts);
    if (!c.logLine && !c.acts) {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_TRUE(host.events.isEmpty());
}

const QString kPlainText = QStringLiteral("hello") + QChar(0x0F) + QStringLiteral("400") +
                           QChar(0x0F) + QStringLiteral("300");

INSTANTIATE_TEST_SUITE_P(
    Table, NoticeCounts,
    ::testing::Values(
        CountCase{"AlertNull", 5, true, {}, kNullAlertLine, false},
        CountCase{"ScriptNull", 6, true, {}, kNullAlertLine, false},
        CountCase{"ScriptUnchangedNull", 7, true, {}, kNullAlertLine, false},
        CountCase{"ScriptFixNull", 12, true, {}, kNullAlertLine, false},
        CountCase{"AlertTwo",
                  5,
                  false,
                  {"SYSTEMALERT", kPlainText},
                  "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_SYSTEMALERT, No match "
                  "parameter size(2).",
                  false},
        CountCase{"AlertThree",
                  5,
                  false,
                  {"SYSTEMALERT", kPlainText, "http://a.example/"},
                  nullptr,
                  true},
        CountCase{"CountSetNull",
                  11,
                  true,
                  {},
                  "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_COUNTSET, Null is "
                  "RecvSocketBuffer",
                  false},
        CountCase{"CountSetTwo",
                  11,
                  false,
                  {"CountSet", "1"},
                  "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_COUNTSET, "
                  "RecvSocketBuffer parameter size(2)",
                  false},
        CountCase{"CountSetFour",
                  11,
                  false,
                  {"CountSet", "1", "2", "3"},
                  "[ ERROR ] CMainFrm::OnNotifyReceivePacket() - MFPT_SYSTEM_COUNTSET, "
                  "RecvSocketBuffer parameter size(4)",
                  false},
        CountCase{"CountSetThree", 11, false, {"CountSet", "1", "2"}, nullptr, true},
        CountCase{"ScriptThree", 6, false, {"SYSTEMJAVASCRIPT", "t", "openBoard"}, nullptr, true},
        CountCase{"ScriptUnchangedThree",
                  7,
                  false,
                  {"JAVASCRIPTSYSTEM", "t", "openBoard"},
                  nullptr,
                  true},
        CountCase{"ScriptFixFour",
                  12,
                  false,
                  {"SYSTEMJAVASCRIPTFIX", "t", "9", "openBoard"},
                  nullptr,
                  true},
        // A text without a cipher group deciphers to an empty message.
        CountCase{"GroupMessageTwo", 10, false, {"GMSG", "x"}, nullptr, true},
        CountCase{"GroupMessageNull", 10, true, {}, nullptr, false},
        CountCase{"GroupMessageOne", 10, false, {"GMSG"}, nullptr, false},
        CountCase{"AddNull", 2, true, {}, nullptr, false},
        CountCase{"AddFive", 2, false, {"Add", "u1", "D1", "a", "1"}, nullptr, false},
        CountCase{"ModThree", 3, false, {"Mod", "u1", "D1"}, nullptr, false},
        CountCase{"DelOne", 4, false, {"Del"}, nullptr, false},
        CountCase{"DelNull", 4, true, {}, nullptr, false},
        CountCase{"UnusedNine", 9, false, {"SYSTEMALERT", kPlainText, "x", "1"}, nullptr, false},
        CountCase{"Unknown", 13, false, {"SYSTEMALERT", kPlainText, "x", "1"}, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Malformed script notices and notice texts show nothing.
struct MalformedCase {
    const char* name;
    std::uintptr_t code;
    QStringList parameters;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedNotices : public MainFrameNoticesTest,
                         public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedNotices, ShowNoPopup) {
    page.declared = {QStringLiteral("openBoard")};
    EXPECT_EQ(notify(GetParam().code, GetParam().parameters), 0);
    EXPECT_EQ(popups.shown(), 0);
    EXPECT_EQ(logLines().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedNotices,
    ::testing::Values(
        MalformedCase{"ScriptTwo", 6, {"SYSTEMJAVASCRIPT", "t"}},
        MalformedCase{"ScriptUnchangedTwo", 7, {"JAVASCRIPTSYSTEM", "t"}},
        MalformedCase{"ScriptFixThree", 12, {"SYSTEMJAVASCRIPTFIX", "t", "5"}},
        MalformedCase{"PlainTwoPieces",
                      5,
                      {"SYSTEMALERT", QStringLiteral("a") + QChar(0x0F) + QStringLiteral("b"),
                       "http://a.example/"}},
        MalformedCase{
            "PlainEmptyTailIsNoPiece",
            5,
            {"SYSTEMALERT", QStringLiteral("a") + QChar(0x0F) + QStringLiteral("1") + QChar(0x0F),
             "http://a.example/"}},
        MalformedCase{"AlertFourteenPieces",
                      5,
                      {"SYSTEMALERT", numberedPieces(14).join(QChar(0x0F)), "ZIVARIV"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Forced logout ---

struct DualCase {
    const char* name;
    int state;
    bool loggedOut;
};

void PrintTo(const DualCase& c, std::ostream* os) {
    *os << c.name;
}

class DualConnection : public MainFrameNoticesTest,
                       public ::testing::WithParamInterface<DualCase> {};

// As the user's own logout, without the countdown, then the page's texts
// (after the logout, which writes its own) and the box.
TEST_P(DualConnection, LogsOutWithoutCountdownAndSaysWhy) {
    host.state = GetParam().state;
    EXPECT_EQ(notices.OnNotifyReceivePacket(MainFrameNotices::kDualConnection, 0), 0);
    QStringList expected;
    if (GetParam().loggedOut)
        expected << QStringLiteral("logout 1 0");
    expected << QStringLiteral("stop reconnect")
             << u8("status 다른 곳에서 동일한 아이디로 접속하여|로그아웃되었습니다.");
    EXPECT_EQ(host.events.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    ASSERT_EQ(prompts.requests().size(), 1);
    const PromptRequest box = prompts.requests().front();
    EXPECT_EQ(box.text, u8("다른 곳에서 동일한 아이디로 접속하여 로그아웃되었습니다."));
    EXPECT_EQ(box.caption, QStringLiteral("Tessaly"));
    EXPECT_EQ(box.icon, PromptIcon::Error);
    EXPECT_EQ(box.buttons, PromptButtons::Ok);
}

INSTANTIATE_TEST_SUITE_P(States, DualConnection,
                         ::testing::Values(DualCase{"LoggedOut", 0, false},
                                           DualCase{"Connecting", 1, true},
                                           DualCase{"LoggedIn", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Plain system notices ---

struct PlainCase {
    const char* name;
    QStringList parameters;
    QString text;
    bool useDefaultTime;
    int seconds;
    int width;
    int height;
};

void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainNotices : public MainFrameNoticesTest,
                     public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainNotices, ShowTheFirstPieceForTheirTime) {
    const PlainCase& c = GetParam();
    notify(MainFrameNotices::kSystemAlert, c.parameters);
    ASSERT_EQ(popups.notices.size(), 1);
    ASSERT_TRUE(popups.alerts.isEmpty());
    const PopupFactory::SystemNotice& shown = popups.notices.front();
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.target, c.parameters[2]);
    EXPECT_FALSE(shown.script);
    EXPECT_TRUE(shown.scriptArguments.isEmpty());
    EXPECT_EQ(shown.useDefaultTime, c.useDefaultTime);
    EXPECT_EQ(shown.seconds, c.seconds);
    EXPECT_EQ(shown.width, c.width);
    EXPECT_EQ(shown.height, c.height);
    EXPECT_TRUE(logLines().isEmpty());
}

const QString kUrl = QStringLiteral("https://intra.example/notice?id=7");

INSTANTIATE_TEST_SUITE_P(
    Table, PlainNotices,
    ::testing::Values(
        PlainCase{"ThreeParametersDefaultTime",
                  {"SYSTEMALERT", kPlainText, kUrl},
                  "hello",
                  true,
                  0,
                  400,
                  300},
        PlainCase{"ExactlyFourStayTheirSeconds",
                  {"SYSTEMALERT", kPlainText, kUrl, "12"},
                  "hello",
                  false,
                  12,
                  400,
                  300},
        PlainCase{"AFifthTakesTheDefaultTime",
                  {"SYSTEMALERT", kPlainText, kUrl, "12", "x::1"},
                  "hello",
                  true,
                  0,
                  400,
                  300},
        PlainCase{"AnEmptyPieceBetweenSeparatorsKeepsItsPlace",
                  {"SYSTEMALERT", QStringLiteral("word") + QChar(0x0F) + QChar(0x0F) + "300", kUrl},
                  "word",
                  true,
                  0,
                  0,
                  300},
        PlainCase{"LineBreaksAndNumbersAsAtoi",
                  {"SYSTEMALERT",
                   QStringLiteral("a<br>b<br>") + QChar(0x0F) + " 40px" + QChar(0x0F) + "x",
                   QStringLiteral("http://intra.example/"), "7s"},
                  "a\r\nb\r\n",
                  false,
                  7,
                  40,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// The server's target is opened only as a web page: anything else shows
// the popup without a target, and says so in the log.
struct TargetCase {
    const char* name;
    QString target;
    bool kept;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class NoticeTargets : public MainFrameNoticesTest,
                      public ::testing::WithParamInterface<TargetCase> {};

TEST_P(NoticeTargets, AreOnlyWebPages) {
    const TargetCase& c = GetParam();
    notify(MainFrameNotices::kSystemAlert, {"SYSTEMALERT", kPlainText, c.target});
    ASSERT_EQ(popups.notices.size(), 1);
    EXPECT_EQ(popups.notices.front().target, c.kept ? c.target : QString());
    EXPECT_EQ(popups.notices.front().text, QStringLiteral("hello"));
    EXPECT_EQ(logLines().size(), c.kept ? 0 : 1) << logLines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoticeTargets,
    ::testing::Values(TargetCase{"Http", "http://intra.example/a", true},
                      TargetCase{"HttpsUpperCase", "HTTPS://intra.example/a?b=c", true},
                      TargetCase{"Empty", "", true},
                      TargetCase{"HttpWithABlankAndALonePercent",
                                 "http://intra.example/공지 목록.jsp?rate=5%", true},
                      TargetCase{"File", "file:///etc/passwd", false},
                      TargetCase{"Script", "javascript:alert(1)", false},
                      TargetCase{"Program", "/usr/bin/xterm", false},
                      TargetCase{"HttpWithoutHost", "http:foo", false},
                      TargetCase{"OtherScheme", "smb://host/share", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Alerts of other systems ---

TEST_F(MainFrameNoticesTest, AnAlertHandsItsPiecesOnInTheirOrder) {
    QStringList pieces = numberedPieces(18);
    pieces[14] = QStringLiteral("body<br>line");
    pieces[15] = QStringLiteral("title<br>2");
    pieces[16] = QStringLiteral("320");
    pieces[17] = QStringLiteral("240");
    notify(MainFrameNotices::kSystemAlert,
           {"SYSTEMALERT", joinPieces(pieces), "JXT", "42", "board::12"});
    ASSERT_TRUE(popups.notices.isEmpty());
    ASSERT_EQ(popups.alerts.size(), 1);
    const PopupFactory::RelayedAlert& a = popups.alerts.front();
    EXPECT_EQ(a.field1, QStringLiteral("f2"));
    EXPECT_EQ(a.field2, QStringLiteral("f5"));
    EXPECT_EQ(a.senderId, QStringLiteral("f6"));
    EXPECT_EQ(a.sendTime, QStringLiteral("f11"));
    EXPECT_EQ(a.content, QStringLiteral("body\r\nline"));
    EXPECT_EQ(a.link, QStringLiteral("f3"));
    EXPECT_EQ(a.showSeconds, 42);
    EXPECT_EQ(a.popupText, QStringLiteral("title\r\n2"));
    EXPECT_EQ(a.pictureIndex, 12);
    EXPECT_EQ(a.category, QStringLiteral("board"));
    EXPECT_EQ(a.browserWidth, 320);
    EXPECT_EQ(a.browserHeight, 240);
}

struct AlertCase {
    const char* name;
    int pieces;
    QStringList extraParameters;  // parameters 3 and on
    QString title;
    int width;
    int height;
    int showSeconds;
    QString category;
    int pictureIndex;
};

void PrintTo(const AlertCase& c, std::ostream* os) {
    *os << c.name;
}

class RelayedAlerts : public MainFrameNoticesTest,
                      public ::testing::WithParamInterface<AlertCase> {};

TEST_P(RelayedAlerts, TakeTheirOptionalFieldsWhenPresent) {
    const AlertCase& c = GetParam();
    QStringList pieces = numberedPieces(c.pieces);
    if (c.pieces >= 18) {
        pieces[16] = QStringLiteral("500");
        pieces[17] = QStringLiteral("200");
    }
    notify(MainFrameNotices::kSystemAlert,
           QStringList{"SYSTEMALERT", joinPieces(pieces), "ZIVARIV"} + c.extraParameters);
    ASSERT_EQ(popups.alerts.size(), 1);
    const PopupFactory::RelayedAlert& a = popups.alerts.front();
    EXPECT_EQ(a.content, QStringLiteral("f14"));
    EXPECT_EQ(a.popupText, c.title);
    EXPECT_EQ(a.browserWidth, c.width);
    EXPECT_EQ(a.browserHeight, c.height);
    EXPECT_EQ(a.showSeconds, c.showSeconds);
    EXPECT_EQ(a.category, c.category);
    EXPECT_EQ(a.pictureIndex, c.pictureIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RelayedAlerts,
    ::testing::Values(
        AlertCase{"FifteenPiecesNoTitleNoSize", 15, {}, "", 0, 0, 0, "", -1},
        AlertCase{"SixteenPiecesTitle", 16, {}, "f15", 0, 0, 0, "", -1},
        AlertCase{"SeventeenPiecesNoSize", 17, {}, "f15", 0, 0, 0, "", -1},
        AlertCase{"EighteenPiecesSize", 18, {}, "f15", 500, 200, 0, "", -1},
        AlertCase{"ItemNumberFromTheFourthParameter", 15, {"7"}, "", 0, 0, 7, "", -1},
        AlertCase{"CategoryAndLinkNumber", 15, {"7", "word::12"}, "", 0, 0, 7, "word", 12},
        AlertCase{"AWordAloneIsNoCategory", 15, {"7", "word"}, "", 0, 0, 7, "", -1},
        AlertCase{"TheFirstSeparatorCuts", 15, {"0", "a::3::4"}, "", 0, 0, 0, "a", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Script notices ---

struct ScriptCase {
    const char* name;
    std::uintptr_t code;
    QStringList parameters;
    QString text;
    QString function;
    QStringList arguments;
    bool useDefaultTime;
    int seconds;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptNotices : public MainFrameNoticesTest,
                      public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptNotices, NameTheirScriptAndArguments) {
    const ScriptCase& c = GetParam();
    page.declared = {QStringLiteral("openBoard")};
    notify(c.code, c.parameters);
    ASSERT_EQ(popups.notices.size(), 1);
    const PopupFactory::SystemNotice& shown = popups.notices.front();
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.target, c.function);
    EXPECT_TRUE(shown.script);
    EXPECT_EQ(shown.scriptArguments, c.arguments);
    EXPECT_EQ(shown.useDefaultTime, c.useDefaultTime);
    EXPECT_EQ(shown.seconds, c.seconds);
    EXPECT_EQ(shown.width, 0);
    EXPECT_EQ(shown.height, 0);
    EXPECT_TRUE(page.scriptsRun.isEmpty()) << "the call waits for a click";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptNotices,
    ::testing::Values(ScriptCase{"JavaScript",
                                 6,
                                 {"SYSTEMJAVASCRIPT", "new<br>post", "openBoard", "a", "b"},
                                 "new\r\npost",
                                 "openBoard",
                                 {"a", "b"},
                                 true,
                                 0},
                      ScriptCase{"JavaScriptNoArguments",
                                 6,
                                 {"SYSTEMJAVASCRIPT", "t", "openBoard"},
                                 "t",
                                 "openBoard",
                                 {},
                                 true,
                                 0},
                      ScriptCase{"TextUnchanged",
                                 7,
                                 {"JAVASCRIPTSYSTEM", "new<br>post", "openBoard", "a"},
                                 "new<br>post",
                                 "openBoard",
                                 {"a"},
                                 false,
                                 0},
                      ScriptCase{"FixedSeconds",
                                 12,
                                 {"SYSTEMJAVASCRIPTFIX", "x<br>y", "30", "openBoard", "a", "", "c"},
                                 "x\r\ny",
                                 "openBoard",
                                 {"a", "", "c"},
                                 false,
                                 30}),
    [](const auto& info) { return std::string(info.param.name); });

// The server may name any function; a popup that would call one the page
// does not declare is not shown.
TEST_F(MainFrameNoticesTest, AScriptNoticeNamingAFunctionThePageDoesNotDeclareShowsNothing) {
    page.declared = {QStringLiteral("openBoard")};
    notify(MainFrameNotices::kSystemJavaScript, {"SYSTEMJAVASCRIPT", "t", "alert", "1"});
    notify(MainFrameNotices::kJavaScriptSystem, {"JAVASCRIPTSYSTEM", "t", "openboard"});
    notify(MainFrameNotices::kSystemJavaScriptFix, {"SYSTEMJAVASCRIPTFIX", "t", "5", "eval", "x"});
    EXPECT_EQ(popups.shown(), 0);
    EXPECT_TRUE(page.scriptsRun.isEmpty());
    EXPECT_EQ(logLines().size(), 3);
    host.parts.favoritePage = nullptr;
    notify(MainFrameNotices::kSystemJavaScript, {"SYSTEMJAVASCRIPT", "t", "openBoard"});
    EXPECT_EQ(popups.shown(), 0);
}

// A click on the popup calls the page as the popup family does; the
// arguments reach the page only as string literals.
TEST_F(MainFrameNoticesTest, AClickedScriptNoticeCallsThePageWithEscapedArguments) {
    page.declared = {QStringLiteral("openBoard")};
    notify(MainFrameNotices::kSystemJavaScript,
           {"SYSTEMJAVASCRIPT", "t", "openBoard", "');evil('", "a\"b\\c", "line\nbreak"});
    ASSERT_EQ(popups.notices.size(), 1);
    const PopupFactory::SystemNotice& shown = popups.notices.front();
    EXPECT_TRUE(page.CallScript(shown.target, shown.scriptArguments));
    EXPECT_EQ(
        page.scriptsRun,
        QStringList{QStringLiteral(R"(openBoard("\u0027);evil(\u0027","a\"b\\c","line\nbreak"))")});
}

// --- Counters of the favourites page ---

TEST_F(MainFrameNoticesTest, CountSetCallsThePageWithItsTwoValues) {
    page.declared = {QStringLiteral("CountSet")};
    notify(MainFrameNotices::kCountSet, {"CountSet", "3", "1\");alert(\"x"});
    EXPECT_EQ(page.scriptsRun, QStringList{QStringLiteral(R"(CountSet("3","1\");alert(\"x"))")});
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(MainFrameNoticesTest, CountSetIsNotCalledOnAPageThatDoesNotDeclareIt) {
    page.declared = {QStringLiteral("countset"), QStringLiteral("openBoard")};
    notify(MainFrameNotices::kCountSet, {"CountSet", "3", "1"});
    EXPECT_TRUE(page.scriptsRun.isEmpty());
    EXPECT_EQ(logLines().size(), 1);
    host.parts.favoritePage = nullptr;
    notify(MainFrameNotices::kCountSet, {"CountSet", "3", "1"});
    EXPECT_EQ(logLines().size(), 2);
}

// --- The call builder ---

struct CallCase {
    const char* name;
    QString function;
    QStringList arguments;
    std::optional<QString> call;
};

void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(ScriptCalls, QuoteEveryArgumentAndTakeOnlyIdentifiers) {
    EXPECT_EQ(PageScriptCall::Build(GetParam().function, GetParam().arguments), GetParam().call);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptCalls,
    ::testing::Values(CallCase{"NoArguments", "CountSet", {}, QStringLiteral("CountSet()")},
                      CallCase{
                          "Plain", "f_1$", {"a", "", u8("한글")}, u8(R"(f_1$("a","","한글"))")},
                      CallCase{"QuotesAndBackslash",
                               "f",
                               {"\"", "\\", "'"},
                               QStringLiteral(R"(f("\"","\\","\u0027"))")},
                      CallCase{"ControlCharacters",
                               "f",
                               {QStringLiteral("\r\n\t\b\f") + QChar(1) + QChar(0x7F)},
                               QStringLiteral(R"(f("\r\n\t\b\f\u0001\u007f"))")},
                      CallCase{"LineSeparators",
                               "f",
                               {QString(QChar(0x2028)) + QChar(0x2029)},
                               QStringLiteral(R"(f("\u2028\u2029"))")},
                      CallCase{"MarkupCharacters",
                               "f",
                               {"</script><b>&"},
                               QStringLiteral(R"(f("\u003c/script\u003e\u003cb\u003e\u0026"))")},
                      CallCase{"EmptyName", "", {"a"}, std::nullopt},
                      CallCase{"LeadingDigit", "1f", {}, std::nullopt},
                      CallCase{"ACallAsName", "alert(1);f", {}, std::nullopt},
                      CallCase{"MemberAccess", "window.open", {}, std::nullopt},
                      CallCase{"NonAsciiName", u8("함수"), {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FavoritePageTest, CallsOnlyDeclaredFunctionsByTheirExactName) {
    clienttest::RecordingFavoritePage page;
    EXPECT_FALSE(page.CallScript(QStringLiteral("CountSet"), {QStringLiteral("1")}));
    page.declared = {QStringLiteral("CountSet"), QStringLiteral("bad name")};
    EXPECT_FALSE(page.CallScript(QStringLiteral("countSet"), {}));
    EXPECT_FALSE(page.CallScript(QStringLiteral("bad name"), {}));
    EXPECT_TRUE(page.scriptsRun.isEmpty());
    EXPECT_TRUE(page.CallScript(QStringLiteral("CountSet"), {QStringLiteral("1")}));
    EXPECT_EQ(page.scriptsRun, QStringList{QStringLiteral(R"(CountSet("1"))")});
}

// --- Group messages ---

// Stored under the user's message-data folder, named by the second and the
// day's sequence, with the deciphered bytes and no terminating zero, then
// opened.
TEST_F(MainFrameNoticesTest, AGroupMessageIsStoredDecipheredAndOpened) {
    const QString message = u8("동보 메시지입니다.\r\n둘째 줄: 16바이트를 넘는 본문");
    CQuarrowMessengerApp::Instance().SetDailyCounter(206);  // the next value is 207: 07
    const std::int64_t seconds = clock.secondsSinceEpoch();
    EXPECT_EQ(notify(MainFrameNotices::kGroupMessage, {"GMSG", encipher(message)}), 0);

    const QString folder = groupMessageFolder();
    EXPECT_TRUE(folder.startsWith(archive + QStringLiteral("/ReceiveGroupMessage/")))
        << folder.toStdString();
    const QString name = QStringLiteral("%1%2.rgb").arg(seconds).arg(QStringLiteral("07"));
    EXPECT_EQ(storedGroupMessages(), QStringList{name});
    ASSERT_EQ(groupWindows.opened, QStringList{folder + name});
    EXPECT_EQ(groupWindows.contents.front(), Cp949Codec::encode(message));
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(MainFrameNoticesTest, TwoGroupMessagesInOneSecondGetTheNextSequenceValue) {
    CQuarrowMessengerApp::Instance().SetDailyCounter(98);
    const std::int64_t seconds = clock.secondsSinceEpoch();
    notify(MainFrameNotices::kGroupMessage, {"GMSG", encipher(QStringLiteral("first"))});
    notify(MainFrameNotices::kGroupMessage, {"GMSG", encipher(QStringLiteral("second"))});
    EXPECT_EQ(storedGroupMessages(),
              (QStringList{QStringLiteral("%1%2.rgb").arg(seconds).arg(QStringLiteral("00")),
                           QStringLiteral("%1%2.rgb").arg(seconds).arg(QStringLiteral("99"))}));
    EXPECT_EQ(groupWindows.contents, (QList<QByteArray>{"first", "second"}));
}

// The daily sequence has a hundred values; a hundred and one messages in
// one second still get a file each, and none is written over.
TEST_F(MainFrameNoticesTest, AHundredAndOneGroupMessagesInOneSecondAreAllKept) {
    CQuarrowMessengerApp::Instance().SetDailyCounter(0);
    constexpr int kCount = 101;
    for (int i = 0; i < kCount; ++i)
        notify(MainFrameNotices::kGroupMessage,
               {"GMSG", encipher(QStringLiteral("message %1").arg(i))});
    const QStringList files = storedGroupMessages();
    EXPECT_EQ(files.size(), kCount);
    ASSERT_EQ(groupWindows.opened.size(), kCount);
    EXPECT_EQ(std::set<QString>(groupWindows.opened.begin(), groupWindows.opened.end()).size(),
              std::size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        QFile file(groupWindows.opened[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QStringLiteral("message %1").arg(i).toLatin1()) << i;
    }
    // The first hundred keep the name form; the one past them is wider.
    const QString second = QString::number(clock.secondsSinceEpoch());
    EXPECT_EQ(QFileInfo(groupWindows.opened.back()).fileName(), second + QStringLiteral("100.rgb"));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// A file left under the next name, by an earlier run in the same second, is
// not written over.
TEST_F(MainFrameNoticesTest, AGroupMessageNeverReplacesAnExistingFile) {
    CQuarrowMessengerApp::Instance().SetDailyCounter(40);
    const QString taken =
        groupMessageFolder() + QStringLiteral("%1%2.rgb").arg(clock.secondsSinceEpoch()).arg(41);
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    notify(MainFrameNotices::kGroupMessage, {"GMSG", encipher(QStringLiteral("new one"))});
    QFile earlier(taken);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    ASSERT_EQ(groupWindows.opened.size(), 1);
    EXPECT_NE(groupWindows.opened.front(), taken);
    EXPECT_EQ(groupWindows.contents.front(), "new one");
}

// A message that could not be stored is reported, and no window opens on a
// file that was not written. A plain file where the folder should be stops
// root as well as any other user.
TEST_F(MainFrameNoticesTest, AGroupMessageThatCannotBeWrittenIsReportedAndNotOpened) {
    {
        QFile blocker(archive + QStringLiteral("/ReceiveGroupMessage"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    notify(MainFrameNotices::kGroupMessage, {"GMSG", encipher(QStringLiteral("lost?"))});
    EXPECT_TRUE(groupWindows.opened.isEmpty());
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.requests().front().icon, PromptIcon::Error);
    EXPECT_EQ(prompts.requests().front().caption, QStringLiteral("Tessaly"));
    EXPECT_FALSE(prompts.requests().front().text.isEmpty());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("MFPT_GMSG"))) << lines.front().toStdString();
}

// The message-data folder is the user's to choose; a '%' and digit in it
// are part of the name.
TEST_F(MainFrameNoticesTest, AGroupMessageIsStoredUnderAFolderWithAPercentInItsName) {
    const QString percentArchive = data.filePath(QStringLiteral("mail %1 %2"));
    ASSERT_TRUE(QDir().mkpath(percentArchive));
    ASSERT_TRUE(CIniWriter(configPath)
                    .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                 QString::fromLatin1(settings::kDefaultMdPath), percentArchive));
    CQuarrowMessengerApp::Instance().SetDailyCounter(4);  // the next value is 5: 05
    notify(MainFrameNotices::kGroupMessage, {"GMSG", encipher(QStringLiteral("kept"))});

    const QString folder = groupMessageFolder();
    ASSERT_TRUE(folder.startsWith(percentArchive + u'/')) << folder.toStdString();
    const QString name = QString::number(clock.secondsSinceEpoch()) + QStringLiteral("05.rgb");
    EXPECT_EQ(storedGroupMessages(), QStringList{name});
    EXPECT_EQ(groupWindows.opened, QStringList{folder + name});
    EXPECT_EQ(groupWindows.contents, QList<QByteArray>{"kept"});
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(MainFrameNoticesTest, AGroupMessageThatCannotBeDecipheredIsReportedAndNotStored) {
    // The first group is cut short: it no longer holds a whole block.
    QString broken = encipher(QStringLiteral("0123456789abcdef0123"));
    broken.remove(2, 8);
    notify(MainFrameNotices::kGroupMessage, {"GMSG", broken});
    EXPECT_TRUE(storedGroupMessages().isEmpty());
    EXPECT_TRUE(groupWindows.opened.isEmpty());
    EXPECT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(logLines().size(), 1);
}

// What opens for a stored message is the frame's to say; the notices only
// store it and hand it on.
TEST_F(MainFrameNoticesTest, AGroupMessageIsStoredWhateverTheFrameOpensForIt) {
    host.groupMessages = nullptr;
    notify(MainFrameNotices::kGroupMessage, {"GMSG", encipher(QStringLiteral("kept"))});
    EXPECT_EQ(storedGroupMessages().size(), 1);
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(MainFrameNoticesTest, NoticesWithoutPopupsAreLoggedOnce) {
    host.parts.popups = nullptr;
    page.declared = {QStringLiteral("openBoard")};
    notify(MainFrameNotices::kSystemAlert, {"SYSTEMALERT", kPlainText, kUrl});
    notify(MainFrameNotices::kSystemJavaScript, {"SYSTEMJAVASCRIPT", "t", "openBoard"});
    EXPECT_EQ(logLines().size(), 2);
}

// --- Directory changes reach both trees ---

// The user "kimmj" of D1 with the colleague "a"; "x" of D2 sits in the own
// group "17". Both trees are built, and both departments of the
// organisation tree are open.
class DirectoryNotices : public MainFrameNoticesTest {
protected:
    void SetUp() override {
        MainFrameNoticesTest::SetUp();
        addEntry(QStringLiteral("D1"), QStringLiteral("0"), 7, u8("개발팀"), QStringLiteral("1"));
        addEntry(QStringLiteral("D2"), QStringLiteral("0"), 7, u8("영업팀"), QStringLiteral("2"));
        addEntry(kUser, QStringLiteral("D1"), 1, u8("김민지"), QStringLiteral("5"));
        addEntry(QStringLiteral("a"), QStringLiteral("D1"), 1, u8("가영"), QStringLiteral("10"));
        addEntry(QStringLiteral("x"), QStringLiteral("D2"), 0, u8("사영"), QStringLiteral("50"));
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.AddMyFolder(QStringLiteral("1"), QStringLiteral("0"), u8("내부서"),
                              QStringLiteral("6"));
        directory.AddMyFolder(QStringLiteral("17"), QStringLiteral("0"), u8("동료"),
                              QStringLiteral("6"));
        directory.AddMyFolder(QStringLiteral("x"), QStringLiteral("17"), u8("사영"),
                              QStringLiteral("0"));

        organisation.handleMessage(UM_REBUILD_GROUP_LIST, CGroupListTreeCtrl::kRebuildTopLevel, 0);
        for (const QString& department : {QStringLiteral("D1"), QStringLiteral("D2")}) {
            organisation.Expand(organisation.FindDepartmentItem(department),
                                CCustomTreeCtrl::TVE_EXPAND);
            organisation.handleMessage(UM_REBUILD_GROUP_LIST, CGroupListTreeCtrl::kRowsArrived,
                                       reinterpret_cast<std::intptr_t>(&department));
        }
        ASSERT_TRUE(organisation.FindItem(QStringLiteral("a")));
        ASSERT_TRUE(organisation.FindItem(QStringLiteral("x")));
        ASSERT_TRUE(buddies.Rebuild());
        ASSERT_TRUE(buddies.IsUserInGroup(CMyListTreeCtrl::kOwnDepartmentKey, QStringLiteral("a")));
        ASSERT_TRUE(buddies.IsUserInGroup(QStringLiteral("17"), QStringLiteral("x")));
        host.groupTree = &organisation;
        host.myTree = &buddies;
    }
    static void addEntry(const QString& id, const QString& parent, int state, const QString& name,
                         const QString& order) {
        CDBEmulator::Instance().AddOrganization(id, parent, QString(), QString::number(state), name,
                                                order, QStringLiteral("10"), QString());
    }
    // Item ids are never reused, so a rebuilt buddy tree has a new first item.
    TreeItem firstBuddyItem() const { return buddies.GetRootItem(); }
    TreeItem parentOf(const QString& id) const {
        return organisation.GetParentItem(organisation.FindItem(id));
    }

    CGroupListTreeCtrl organisation;
    CMyListTreeCtrl buddies;
};

struct AddCase {
    const char* name;
    const char* parent;
    bool rebuildsBuddies;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class AddNotices : public DirectoryNotices, public ::testing::WithParamInterface<AddCase> {};

// The session has stored the new entry; the organisation tree shows it in
// its department, and the buddy tree is built again only when the entry
// joins the user's own department (compared exactly).
TEST_P(AddNotices, ReachTheOrganisationAndRebuildTheBuddiesOnlyForTheOwnDepartment) {
    const AddCase& c = GetParam();
    const QString parent = QString::fromLatin1(c.parent);
    addEntry(QStringLiteral("n1"), parent, 3, u8("신입"), QStringLiteral("15"));
    const TreeItem before = firstBuddyItem();
    EXPECT_EQ(notify(MainFrameNotices::kSystemAdd,
                     {"Add", "n1", parent, "10.0.0.9", "3", u8("신입"), "15"}),
              0);
    const TreeItem shown = organisation.FindItem(QStringLiteral("n1"));
    if (organisation.FindDepartmentItem(parent)) {
        ASSERT_TRUE(shown);
        EXPECT_EQ(parentOf(QStringLiteral("n1")), organisation.FindDepartmentItem(parent));
        EXPECT_EQ(organisation.GetItemImage(shown) % 8, 3);
    } else {
        EXPECT_FALSE(shown);
    }
    EXPECT_EQ(firstBuddyItem() != before, c.rebuildsBuddies);
    EXPECT_EQ(buddies.IsUserInGroup(CMyListTreeCtrl::kOwnDepartmentKey, QStringLiteral("n1")),
              c.rebuildsBuddies);
    EXPECT_TRUE(logLines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, AddNotices,
                         ::testing::Values(AddCase{"OwnDepartment", "D1", true},
                                           AddCase{"OtherDepartment", "D2", false},
                                           AddCase{"OwnDepartmentInOtherCase", "d1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The directory already holds the change; the state comes from it, the name
// from the notice.
TEST_F(DirectoryNotices, AModNoticeReplacesTheEntryWithTheStateTheDirectoryHolds) {
    CDBEmulator& directory = CDBEmulator::Instance();
    ASSERT_TRUE(directory.ModifyOrganization(QStringLiteral("x"), QStringLiteral("D1"),
                                             u8("사영 과장"), QStringLiteral("50")));
    ASSERT_TRUE(directory.SetUserState(QStringLiteral("x"), 2, QString()));
    const TreeItem before = firstBuddyItem();
    notify(MainFrameNotices::kSystemMod, {"Mod", "x", "D1", u8("사영 과장")});
    const TreeItem moved = organisation.FindItem(QStringLiteral("x"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(parentOf(QStringLiteral("x")), organisation.FindDepartmentItem(QStringLiteral("D1")));
    EXPECT_TRUE(organisation.GetItemText(moved).contains(u8("사영 과장")))
        << organisation.GetItemText(moved).toStdString();
    EXPECT_EQ(organisation.GetItemImage(moved) % 8, 2);
    // Into the own department: the buddy tree is built again and shows it.
    EXPECT_NE(firstBuddyItem(), before);
    EXPECT_TRUE(buddies.IsUserInGroup(CMyListTreeCtrl::kOwnDepartmentKey, QStringLiteral("x")));
}

TEST_F(DirectoryNotices, AModNoticeOutsideTheOwnDepartmentLeavesTheBuddiesAlone) {
    ASSERT_TRUE(CDBEmulator::Instance().ModifyOrganization(
        QStringLiteral("a"), QStringLiteral("D2"), u8("가영"), QStringLiteral("10")));
    const TreeItem before = firstBuddyItem();
    notify(MainFrameNotices::kSystemMod, {"Mod", "a", "D2", u8("가영"), "10"});
    EXPECT_EQ(parentOf(QStringLiteral("a")), organisation.FindDepartmentItem(QStringLiteral("D2")));
    EXPECT_EQ(firstBuddyItem(), before);
}

TEST_F(DirectoryNotices, ADelNoticeRemovesTheEntryFromBothTrees) {
    ASSERT_TRUE(CDBEmulator::Instance().RemoveOrganization(QStringLiteral("x")));
    notify(MainFrameNotices::kSystemDel, {"Del", "x"});
    EXPECT_FALSE(organisation.FindItem(QStringLiteral("x")));
    EXPECT_FALSE(organisation.IsKnownUser(QStringLiteral("x")));
    EXPECT_FALSE(buddies.IsUserInGroup(QStringLiteral("17"), QStringLiteral("x")));
    EXPECT_TRUE(organisation.FindItem(QStringLiteral("a")));
}

TEST_F(DirectoryNotices, WithoutTreesTheNoticesChangeNothing) {
    host.groupTree = nullptr;
    host.myTree = nullptr;
    notify(MainFrameNotices::kSystemAdd, {"Add", "n1", "D1", "", "1", "n"});
    notify(MainFrameNotices::kSystemDel, {"Del", "a"});
    EXPECT_TRUE(organisation.FindItem(QStringLiteral("a")));
    EXPECT_FALSE(organisation.FindItem(QStringLiteral("n1")));
    EXPECT_TRUE(buddies.IsUserInGroup(CMyListTreeCtrl::kOwnDepartmentKey, QStringLiteral("a")));
}

// --- The frame against the local messenger server ---

class MainFrameNoticesEndToEndTest : public clienttest::MainFrameServerTest {
protected:
    static constexpr int kWaitMs = 20000;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        CEnviromentInfo_::SetConfigFilePath(configPath);
        archive = data.filePath(QStringLiteral("archive"));
        ASSERT_TRUE(QDir().mkpath(archive));
        setting(settings::kMessengerAppInfo, settings::kDefaultMdPath, archive);
        ClientCollaborators parts;
        parts.popups = &popups;
        parts.favoritePage = &page;
        parts.groupMessageWindows = &groupWindows;
        ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
    }
    void TearDown() override {
        delete frame.data();
        CEnviromentInfo_::SetConfigFilePath(QString());
        TearDownMainFrameServer();
    }

    CLoginView& login() { return *frame->GetLoginView(); }
    int state() const { return CQuarrowMessengerApp::Instance().GetLoginState(); }
    void logIn() {
        login().setUserId(kUser);
        login().setPassword(QStringLiteral("1234"));
        login().Login(false);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedIn; }, kWaitMs));
        session = server->sessionOfUser(kUser);
        ASSERT_GE(session, 0);
    }
    // The texts the login page's status lines show.
    QStringList statusTexts() {
        QStringList texts;
        for (const QLabel* label : login().findChildren<QLabel*>())
            if (label->isVisibleTo(&login()) && !label->text().isEmpty())
                texts << label->text();
        return texts;
    }

    QString archive;
    int session = -1;
    clienttest::RecordingPopups popups;
    clienttest::RecordingFavoritePage page;
    clienttest::RecordingGroupMessageWindows groupWindows;
};

const QString kOtherLoginFirst = QString::fromUtf8("다른 곳에서 동일한 아이디로 접속하여");
const QString kOtherLoginSecond = QString::fromUtf8("로그아웃되었습니다.");

TEST_F(MainFrameNoticesEndToEndTest, TheServersDualConnectionLogsOutForGood) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(server->sendDualConnection(session));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedOut; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.requests().isEmpty(); }, kWaitMs));
    EXPECT_EQ(prompts.requests().front().text,
              QString::fromUtf8("다른 곳에서 동일한 아이디로 접속하여 로그아웃되었습니다."));
    EXPECT_EQ(prompts.requests().front().icon, PromptIcon::Error);
    EXPECT_TRUE(login().isVisible());
    const QStringList texts = statusTexts();
    EXPECT_TRUE(texts.contains(kOtherLoginFirst) && texts.contains(kOtherLoginSecond))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(server->waitForClosed(session, kWaitMs));
    EXPECT_FALSE(CDBEmulator::Instance().HasEntry(kUser));
    // No reconnection: nothing counts down and no new session comes.
    timers.advance(60000);
    EXPECT_FALSE(login().controller().isCountingDown());
    QTest::qWait(50);
    EXPECT_EQ(server->sessionCount(), 1);
}

TEST_F(MainFrameNoticesEndToEndTest, ADualConnectionWhileLoggedOutOnlySaysWhy) {
    login().setUserId(kUser);
    login().setPassword(QStringLiteral("secret"));
    CDBEmulator::Instance().AddOrganization(kUser, QStringLiteral("D1"), QString(),
                                            QStringLiteral("0"), QStringLiteral("kim"));
    EXPECT_EQ(sendMessage(frame->GetWindowHandle(), UM_NOTIFY_RECEIVE_PACKET,
                          MainFrameNotices::kDualConnection, 0),
              0);
    // A logout would have emptied the password and the directory.
    EXPECT_EQ(login().password(), QStringLiteral("secret"));
    EXPECT_TRUE(CDBEmulator::Instance().HasEntry(kUser));
    const QStringList texts = statusTexts();
    EXPECT_TRUE(texts.contains(kOtherLoginFirst) && texts.contains(kOtherLoginSecond))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(prompts.requests().size(), 1);
}

// The frame opens the stored message: an urgent one in its reading window,
// any other as a popup.
TEST_F(MainFrameNoticesEndToEndTest, AGroupMessageFromTheServerIsStoredAndOpened) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const QByteArray urgent = clienttest::receivedGroupMessageImage(
        QString::fromUtf8("전 직원 공지"), QString::fromUtf8("오늘 오후 3시 회의실 A"), true);
    QString cipher;
    SeedEncryptString(Cp949Codec::decode(urgent), cipher);
    ASSERT_TRUE(server->sendSystem(session, {QStringLiteral("GMSG"), cipher}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !groupWindows.files.opened.isEmpty(); }, kWaitMs));
    const QString folder =
        CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("ReceiveGroupMessage"), kUser);
    const QString path = groupWindows.files.opened.front();
    EXPECT_EQ(QFileInfo(path).absolutePath() + u'/', folder);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QString::number(clock.secondsSinceEpoch())));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".rgb")));
    EXPECT_EQ(groupWindows.files.contents.front(), urgent);
    ASSERT_EQ(groupWindows.made.size(), 1u);
    EXPECT_TRUE(groupWindows.made.front().calls.contains(QStringLiteral("show")));
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedIn);

    const QByteArray plain = clienttest::receivedGroupMessageImage(
        QString::fromUtf8("주간 보고"), QString::fromUtf8("금요일까지"), false);
    QString plainCipher;
    SeedEncryptString(Cp949Codec::decode(plain), plainCipher);
    ASSERT_TRUE(server->sendSystem(session, {QStringLiteral("GMSG"), plainCipher}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popups.groupMessages.empty(); }, kWaitMs));
    EXPECT_EQ(popups.groupMessages.front().title, QString::fromUtf8("주간 보고"));
    EXPECT_EQ(QFileInfo(popups.groupMessages.front().path).absolutePath() + u'/', folder);
    EXPECT_EQ(groupWindows.made.size(), 1u);
}

TEST_F(MainFrameNoticesEndToEndTest, ServerNoticesReachThePopupsThroughTheFrame) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    page.declared = {QStringLiteral("CountSet")};
    ASSERT_TRUE(
        server->sendSystem(session, {QStringLiteral("SYSTEMALERT"), kPlainText,
                                     QStringLiteral("file:///etc/passwd"), QStringLiteral("5")}));
    ASSERT_TRUE(server->sendSystem(
        session, {QStringLiteral("CountSet"), QStringLiteral("4"), QStringLiteral("2")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.scriptsRun.isEmpty(); }, kWaitMs));
    ASSERT_EQ(popups.notices.size(), 1);
    EXPECT_EQ(popups.notices.front().text, QStringLiteral("hello"));
    EXPECT_TRUE(popups.notices.front().target.isEmpty());
    EXPECT_EQ(popups.notices.front().seconds, 5);
    EXPECT_EQ(page.scriptsRun, QStringList{QStringLiteral(R"(CountSet("4","2"))")});
}

// The trees of the logged-in frame: kimmj of 인사팀 (D110), whose buddy
// tree's own-department group shows D110 and whose group "동료" holds leesy.
class DirectoryNoticesEndToEnd : public MainFrameNoticesEndToEndTest {
protected:
    void SetUp() override {
        MainFrameNoticesEndToEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(logIn());
        organisation = frame->GetGroupListTree();
        buddies = frame->GetMyListTree();
        ASSERT_NE(organisation, nullptr);
        ASSERT_NE(buddies, nullptr);
        // The first department opens by itself; then the user's own.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return organisation->FindDepartmentItem(QStringLiteral("D110")) != 0; },
            kWaitMs));
        organisation->Expand(organisation->FindDepartmentItem(QStringLiteral("D110")),
                             CCustomTreeCtrl::TVE_EXPAND);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return organisation->FindItem(QStringLiteral("leesy")) != 0; }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return buddies->IsUserInGroup(QStringLiteral("M1"), QStringLiteral("leesy")); },
            kWaitMs));
    }
    bool ownDepartmentShows(const QString& id) {
        return buddies->IsUserInGroup(CMyListTreeCtrl::kOwnDepartmentKey, id);
    }

    CGroupListTreeCtrl* organisation = nullptr;
    CMyListTreeCtrl* buddies = nullptr;
};

TEST_F(DirectoryNoticesEndToEnd, ANewColleagueAppearsInBothTrees) {
    messengerserver::OrganisationUser user;
    user.id = QStringLiteral("hanbk");
    user.parentId = QStringLiteral("D110");
    user.password = QStringLiteral("1234");
    user.presence = 0;
    user.sortOrder = QStringLiteral("3");
    user.name = QString::fromUtf8("한보경#사원#인사팀#내선 1103#");
    QString error;
    ASSERT_TRUE(server->addUser(user, &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownDepartmentShows(user.id); }, kWaitMs));
    const TreeItem shown = organisation->FindItem(user.id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(organisation->GetParentItem(shown),
              organisation->FindDepartmentItem(QStringLiteral("D110")));
}

TEST_F(DirectoryNoticesEndToEnd, AColleagueElsewhereLeavesTheBuddyTreeAsItIs) {
    const TreeItem firstBuddy = buddies->GetRootItem();
    messengerserver::OrganisationUser user;
    user.id = QStringLiteral("seoyh");
    user.parentId = QStringLiteral("D120");
    user.password = QStringLiteral("1234");
    user.presence = 1;
    user.sortOrder = QStringLiteral("3");
    user.name = QString::fromUtf8("서영희#사원#재무팀##");
    ASSERT_TRUE(server->addUser(user));
    // Notices are handled in their order: once the counters that follow
    // have reached the page, the frame has handled the addition.
    page.declared = {QStringLiteral("CountSet")};
    ASSERT_TRUE(server->sendSystem(
        session, {QStringLiteral("CountSet"), QStringLiteral("1"), QStringLiteral("0")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.scriptsRun.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(CDBEmulator::Instance().HasEntry(QStringLiteral("seoyh")));
    EXPECT_EQ(buddies->GetRootItem(), firstBuddy);
    EXPECT_FALSE(ownDepartmentShows(user.id));
}

TEST_F(DirectoryNoticesEndToEnd, ARenamedAndARemovedColleague) {
    ASSERT_TRUE(server->modifyEntry(QStringLiteral("leesy"), QStringLiteral("D110"),
                                    QString::fromUtf8("이서연#과장#인사팀#내선 1102#"),
                                    QStringLiteral("2")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TreeItem item = organisation->FindItem(QStringLiteral("leesy"));
            return item && organisation->GetItemText(item).contains(QString::fromUtf8("과장"));
        },
        kWaitMs));
    ASSERT_TRUE(server->removeEntry(QStringLiteral("leesy")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return organisation->FindItem(QStringLiteral("leesy")) == 0; }, kWaitMs));
    EXPECT_FALSE(organisation->IsKnownUser(QStringLiteral("leesy")));
    EXPECT_FALSE(buddies->IsUserInGroup(QStringLiteral("M1"), QStringLiteral("leesy")));
    EXPECT_TRUE(buddies->IsUserInGroup(QStringLiteral("M1"), QStringLiteral("choiyj")));
}

// The logout empties both trees, so the next login fills them anew.
TEST_F(DirectoryNoticesEndToEnd, TheLogoutEmptiesBothTrees) {
    ASSERT_NE(organisation->GetRootItem(), 0u);
    ASSERT_NE(buddies->GetRootItem(), 0u);
    sendMessage(frame->GetWindowHandle(), WM_COMMAND, client_command::Logout, 0);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedOut);
    EXPECT_EQ(organisation->GetRootItem(), 0u);
    EXPECT_EQ(organisation->UserRecordCount(), 0u);
    EXPECT_EQ(organisation->DepartmentRecordCount(), 0u);
    EXPECT_EQ(organisation->ItemMapCount(), 0u);
    EXPECT_EQ(buddies->GetRootItem(), 0u);
    EXPECT_FALSE(buddies->IsUserInGroup(QStringLiteral("M1"), QStringLiteral("leesy")));
}

TEST_F(DirectoryNoticesEndToEnd, AForcedLogoutEmptiesBothTreesToo) {
    ASSERT_TRUE(server->sendDualConnection(session));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedOut; }, kWaitMs));
    EXPECT_EQ(organisation->GetRootItem(), 0u);
    EXPECT_EQ(buddies->GetRootItem(), 0u);
}

// Which buddy groups were open is kept for the next login when the user
// logged out or the connection was lost, not when the login stalled.
struct ExpandCase {
    const char* name;
    std::uint32_t message;
    std::uintptr_t wParam;
    int storedState;
};

void PrintTo(const ExpandCase& c, std::ostream* os) {
    *os << c.name;
}

class LogoutKeepsGroups : public DirectoryNoticesEndToEnd,
                          public ::testing::WithParamInterface<ExpandCase> {};

TEST_P(LogoutKeepsGroups, OnlyForTheUsersOwnLogoutOrALostConnection) {
    const ExpandCase& c = GetParam();
    CUserConfigurationAgent& configuration = CUserConfigurationAgent::Instance();
    configuration.SetUserValue(QStringLiteral("M1"), CUserConfigurationAgent::kGroupCollapsed);
    const TreeItem group = buddies->GetGroupItem(QStringLiteral("M1"));
    ASSERT_TRUE(group);
    buddies->Expand(group, CCustomTreeCtrl::TVE_EXPAND);
    sendMessage(frame->GetWindowHandle(), c.message, c.wParam, 0);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedOut);
    EXPECT_EQ(configuration.GetUserValue(QStringLiteral("M1")), c.storedState);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogoutKeepsGroups,
    ::testing::Values(ExpandCase{"UsersLogout", WM_COMMAND, client_command::Logout,
                                 CUserConfigurationAgent::kGroupExpanded},
                      ExpandCase{"LostConnection", UM_LOGIN_STATE_CHANGED, 0,
                                 CUserConfigurationAgent::kGroupExpanded},
                      ExpandCase{"DownloadTimeOut", WM_TIMER, TIMER_DIRECTORY_DOWNLOAD,
                                 CUserConfigurationAgent::kGroupCollapsed}),
    [](const auto& info) { return std::string(info.param.name); });
