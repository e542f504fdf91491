// The requests of other programs read over a host that records what each
// one asks for: every code's layout, the splits with and without empty
// pieces, the framing characters taken out of packet fields and ids, the
// empty ids that name nobody, the byte limit of every code, and the answers.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/ProgramRequests.h"
#include "client/transfer/GroupMessageDownloadItem.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Cp949Codec.h"

using namespace program_request;

namespace {

constexpr int kLoggedOut = CQuarrowMessengerApp::kLoggedOut;
constexpr int kConnecting = CQuarrowMessengerApp::kConnecting;
constexpr int kLoggedIn = CQuarrowMessengerApp::kLoggedIn;
constexpr std::uint32_t kSender = 0x05000007;
constexpr std::intptr_t kCookie = 42;

QString ids(const QStringList& list) {
    return u'[' + list.join(u',') + u']';
}

// Each call as one line of text: its name and arguments.
class RecordingRequestHost final : public ProgramRequestHost {
public:
    int state = kLoggedIn;
    QString userId = QStringLiteral("kimmj");
    QString groupMessages;  // GM_AVAILABLE
    QStringList calls;
    // What went towards a server packet, and every user id named.
    QStringList packetFields;
    QStringList namedIds;

    int loginState() const override { return state; }
    QString loggedInUserId() const override { return userId; }
    QString serverValue(const QString& key) const override {
        return key == QLatin1String("GM_AVAILABLE") ? groupMessages : QString();
    }
    void sendRequestConnectRC(const QString& first, const QString& second,
                              const QString& third) override {
        packetFields << first << second << third;
        record({"connectRC", first, second, third});
    }
    void sendReadCheck(const QString& senderId, const QString& kind, const QString& itemKey,
                       const QString& readAt) override {
        packetFields << senderId << kind << itemKey << readAt;
        record({"readCheck", senderId, kind, itemKey, readAt});
    }
    void setRemoteControlState(int value) override {
        record({"remoteControlState", QString::number(value)});
    }
    void requestGroupMessageDownload(const GroupMessageDownloadItem& request) override {
        packetFields << request.m_strMessageKey << request.m_strFileName;
        record({"download", request.m_strMessageKey, request.m_strFileName,
                request.m_hNotifyWnd.toText(), request.m_strMDFilePath,
                QString::number(request.m_nRequestId)});
    }
    void cancelGroupMessageDownload(int requestKey) override {
        record({"cancel", QString::number(requestKey)});
    }
    std::intptr_t subscribeStatus(const platform::CopyData& request) override {
        const QByteArray text = request.data;
        namedIds << platform::Cp949Codec::decode(text.mid(text.indexOf("||") + 2));
        record({"subscribe", QString::number(request.code),
                platform::Cp949Codec::decode(request.data)});
        return kCookie;
    }
    void openSendFileWindow(const QString& forwardPath, const QString& files) override {
        record({"fileWindow", forwardPath, files});
    }
    void openSendMessageWindow(const QString& forwardPath, const QString& files) override {
        record({"messageWindow", forwardPath, files});
    }
    void openComposeWindowForUser(ComposeWindow::Kind kind, const QString& user) override {
        namedIds << user;
        record({kind == ComposeWindow::Kind::Note ? "noteTo" : "fileTo", user});
    }
    void sendMessageToUsers(const QStringList& users) override {
        namedIds << users;
        record({"messageToUsers", ids(users)});
    }
    void sendFileToUsers(const QStringList& users) override {
        namedIds << users;
        record({"fileToUsers", ids(users)});
    }
    void sendGroupMessageToUsers(const QStringList& users, const QString& text,
                                 int number) override {
        namedIds << users;
        record({"groupMessageToUsers", ids(users), text, QString::number(number)});
    }
    void sendGroupMessageWithFiles(const QStringList& paths) override {
        record({"groupMessageWithFiles", ids(paths)});
    }
    void startWhisper(const QStringList& users) override {
        namedIds << users;
        record({"whisper", ids(users)});
    }
    void startWhisperCommand(const QStringList& users, int command) override {
        namedIds << users;
        record({"whisperCommand", ids(users), QString::number(command)});
    }
    void addUsersToMyListGroup(const QStringList& users) override {
        namedIds << users;
        record({"addToMyList", ids(users)});
    }
    void openCallAgentPicker(platform::WindowHandle requester) override {
        record({"callAgentPicker", requester.toText()});
    }
    void openLettanyPicker(platform::WindowHandle requester) override {
        record({"addressBookPicker", requester.toText()});
    }
    void closePicker() override { record({"closePicker"}); }
    void logout() override { record({"logout"}); }
    void setArgLogin(const QString& user, const QString& password) override {
        packetFields << user << password;
        record({"argLogin", user, password});
    }
    void setArgUrl(const QString& url) override { record({"argUrl", url}); }
    void startLogin() override { record({"login"}); }

private:
    void record(std::initializer_list<QString> parts) {
        calls.append(QStringList(parts).join(u' '));
    }
};

std::intptr_t request(RecordingRequestHost& host, std::uintptr_t code, const QByteArray& bytes) {
    const platform::CopyData record{code, bytes};
    return ProgramRequests(host).OnCopyData(platform::WindowHandle(kSender), &record);
}

struct RequestCase {
    const char* name;
    std::uintptr_t code;
    QByteArray payload;  // code page 949
    int state;
    const char* groupMessages;
    std::intptr_t answer;
    QStringList calls;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray cp949(const char* utf8) {
    return platform::Cp949Codec::encode(QString::fromUtf8(utf8));
}

const QString kSenderText = QString::number(kSender);

const RequestCase kRequestCases[] = {
    {"ConnectRcSendsThirdFirstSecond",
     CD_REQUEST_CONNECT_RC,
     "a\tb\tc",
     kLoggedIn,
     "",
     1,
     {"connectRC c a b"}},
    {"ConnectRcKeepsEmptyFields", CD_REQUEST_CONNECT_RC, "\tb\t", kLoggedIn, "", 1, {}},
    {"ConnectRcWithEmptyMiddleField",
     CD_REQUEST_CONNECT_RC,
     "a\t\tc",
     kLoggedIn,
     "",
     1,
     {"connectRC c a "}},
    {"ConnectRcWithTwoFieldsSendsNothing", CD_REQUEST_CONNECT_RC, "a\tb", kLoggedIn, "", 1, {}},
    {"ConnectRcLosesFramingInFields",
     CD_REQUEST_CONNECT_RC,
     "a\fx\tb\r\n\tc",
     kLoggedIn,
     "",
     1,
     {"connectRC c ax b"}},
    {"RemoteControlEndedIgnoresItsPayload",
     CD_REMOTE_CONTROL_ENDED,
     "whatever",
     kLoggedOut,
     "",
     0,
     {"remoteControlState 0"}},
    {"ReadCheckSendsFieldsTwoToFive",
     CD_READ_CHECK,
     "me\tleems\t1\tK9\t2026-12-28 10:00",
     kLoggedIn,
     "",
     0,
     {"readCheck leems 1 K9 2026-12-28 10:00"}},
    {"ReadCheckLosesFormFeedsInEveryField",
     CD_READ_CHECK,
     "me\tle\fems\t1\f\tK\f9\t\f10:00\f",
     kLoggedIn,
     "",
     0,
     {"readCheck leems 1 K9 10:00"}},
    {"ReadCheckWithEmptyFifthFieldHasFourFields",
     CD_READ_CHECK,
     "me\tleems\t1\tK9\t",
     kLoggedIn,
     "",
     0,
     {}},
    {"ReadCheckWithSixFieldsSendsNothing",
     CD_READ_CHECK,
     "me\tleems\t1\tK9\tT\tX",
     kLoggedIn,
     "",
     0,
     {}},
    {"ReadCheckEmpty", CD_READ_CHECK, "", kLoggedIn, "", 0, {}},
    {"SendFileWindowTakesThePaths",
     CD_SEND_FILE_WINDOW,
     "/a\t/b",
     kLoggedIn,
     "",
     0,
     {"fileWindow  /a\t/b"}},
    {"NoteToOneUser", CD_SEND_MESSAGE_TO, "leems", kLoggedIn, "", 0, {"noteTo leems"}},
    {"FileToOneUser", CD_SEND_FILE_TO, "leems", kLoggedIn, "", 0, {"fileTo leems"}},
    {"NoteToAnIdOfFramingOnlyOpensNothing", CD_SEND_MESSAGE_TO, "\t\f", kLoggedIn, "", 0, {}},
    {"NoteToTheUserWithoutFraming",
     CD_SEND_MESSAGE_TO,
     "lee\tms\f",
     kLoggedIn,
     "",
     0,
     {"noteTo leems"}},
    {"ShellNoteWindowHasNoForwardPathAndTwoFiles",
     CD_SEND_MESSAGE_WINDOW,
     "||/a\t/b",
     kLoggedIn,
     "",
     0,
     {"messageWindow  /a\t/b"}},
    {"NoteWindowWithAPathAloneForwardsIt",
     CD_SEND_MESSAGE_WINDOW,
     "/notes/n1",
     kLoggedIn,
     "",
     0,
     {"messageWindow /notes/n1 "}},
    {"NoteWindowWithThreePartsDoesNothing",
     CD_SEND_MESSAGE_WINDOW,
     "/n||/a||/b",
     kLoggedIn,
     "",
     0,
     {}},
    {"FileWindowForwardsWithFiles",
     CD_SEND_FILE_WINDOW2,
     "/item||/a\t/b",
     kLoggedIn,
     "",
     0,
     {"fileWindow /item /a\t/b"}},
    {"FileWindowWithOnePartDoesNothing", CD_SEND_FILE_WINDOW2, "/item", kLoggedIn, "", 0, {}},
    {"GroupMessageWindowDropsEmptyPaths",
     CD_SEND_GROUP_MESSAGE_WINDOW,
     "/a\t\t/b\t",
     kLoggedIn,
     "Y",
     0,
     {"groupMessageWithFiles [/a,/b]"}},
    {"GroupMessageWindowNeedsTheServersYes",
     CD_SEND_GROUP_MESSAGE_WINDOW,
     "/a",
     kLoggedIn,
     "",
     0,
     {}},
    {"SubscribeWhileLoggedIn",
     CD_STATUS_SUBSCRIBE,
     "77||leems",
     kLoggedIn,
     "",
     kCookie,
     {"subscribe 1638 77||leems"}},
    {"SubscribeWhileLoggedOutIsRefused", CD_STATUS_SUBSCRIBE, "77||leems", kLoggedOut, "", 0, {}},
    {"SubscribeWhileConnectingIsRefused", CD_STATUS_SUBSCRIBE, "77||leems", kConnecting, "", 0, {}},
    {"SubscribeWithThreePartsIsRefused", CD_STATUS_SUBSCRIBE, "77||leems||x", kLoggedIn, "", 0, {}},
    {"SubscribeWithATrailingBarPairHasTwoParts",
     CD_STATUS_SUBSCRIBE,
     "77||leems||",
     kLoggedIn,
     "",
     kCookie,
     {"subscribe 1638 77||leems"}},
    {"SubscribeWithoutAnIdIsRefused", CD_STATUS_SUBSCRIBE, "77||\t", kLoggedIn, "", 0, {}},
    {"SubscribeForTheIdWithoutFraming",
     CD_STATUS_SUBSCRIBE,
     "77||le\tems",
     kLoggedIn,
     "",
     kCookie,
     {"subscribe 1638 77||leems"}},
    {"NoteToUsersDropsEmptyIds",
     CD_SEND_MESSAGE_USERS,
     "a||||b||",
     kLoggedIn,
     "",
     0,
     {"messageToUsers [a,b]"}},
    {"NoteToUsersDropsIdsOfFramingOnly",
     CD_SEND_MESSAGE_USERS,
     "a||\t\f||b",
     kLoggedIn,
     "",
     0,
     {"messageToUsers [a,b]"}},
    {"FileToUsers", CD_SEND_FILE_USERS, "a||b", kLoggedIn, "", 0, {"fileToUsers [a,b]"}},
    {"GroupMessageToUsersWithEmptyTextAndZero",
     CD_GROUP_MESSAGE_USERS,
     "a||b",
     kLoggedIn,
     "Y",
     0,
     {"groupMessageToUsers [a,b]  0"}},
    {"GroupMessageToUsersNeedsTheServersYes",
     CD_GROUP_MESSAGE_USERS,
     "a||b",
     kLoggedIn,
     "N",
     0,
     {}},
    {"CallAgentPickerForTheSender",
     CD_OPEN_CALL_AGENT_PICKER,
     "",
     kLoggedIn,
     "",
     1,
     {"callAgentPicker " + kSenderText}},
    {"AddressBookPickerForTheSender",
     CD_OPEN_ADDRESS_BOOK_PICKER,
     "x",
     kLoggedIn,
     "",
     1,
     {"addressBookPicker " + kSenderText}},
    {"ClosePicker", CD_CLOSE_PICKER, "", kLoggedIn, "", 1, {"closePicker"}},
    {"AddressBookClosesThePickerToo",
     CD_CLOSE_ADDRESS_BOOK_PICKER,
     "",
     kLoggedIn,
     "",
     1,
     {"closePicker"}},
    {"ChatWithOneUser", CD_START_WHISPER_USER, "leems", kLoggedIn, "", 1, {"whisper [leems]"}},
    {"ChatWithNobodyDoesNothing", CD_START_WHISPER_USER, "", kLoggedIn, "", 1, {}},
    {"NoteToOneUserOfTheConsole",
     CD_SEND_MESSAGE_USER,
     "leems",
     kLoggedIn,
     "",
     1,
     {"messageToUsers [leems]"}},
    {"SpaceListTwoBlanksMakeAnEmptyEntryThatNamesNobody",
     CD_SEND_FILE_SPACE_LIST,
     "a  b",
     kLoggedIn,
     "",
     1,
     {"fileToUsers [a,b]"}},
    {"SpaceListTrailingBlank",
     CD_SEND_FILE_SPACE_LIST,
     "a b ",
     kLoggedIn,
     "",
     1,
     {"fileToUsers [a,b]"}},
    {"SpaceListLeadingBlank", CD_SEND_FILE_SPACE_LIST, " a", kLoggedIn, "", 1, {"fileToUsers [a]"}},
    {"SpaceListIdsLoseFraming",
     CD_SEND_FILE_SPACE_LIST,
     "a\f \tb",
     kLoggedIn,
     "",
     1,
     {"fileToUsers [a,b]"}},
    {"RemoteControlChat",
     CD_WHISPER_COMMAND_17,
     "leems",
     kLoggedIn,
     "",
     1,
     {"whisperCommand [leems] 17"}},
    {"VideoChat", CD_WHISPER_COMMAND_10, "leems", kLoggedIn, "", 1, {"whisperCommand [leems] 10"}},
    {"AddToMyList", CD_ADD_TO_MY_LIST, "leems", kLoggedIn, "", 1, {"addToMyList [leems]"}},
    {"AddNobodyToMyListDoesNothing", CD_ADD_TO_MY_LIST, "\r\n", kLoggedIn, "", 1, {}},
    {"ChatWithUsers", CD_START_WHISPER_USERS, "a||||b", kLoggedIn, "", 0, {"whisper [a,b]"}},
    {"LoggedInAsTheUser", CD_IS_LOGGED_IN_AS, "kimmj", kLoggedIn, "", 1, {}},
    {"LoggedInAsComparesWithCase", CD_IS_LOGGED_IN_AS, "KIMMJ", kLoggedIn, "", 0, {}},
    {"LoggedInAsWhileConnectingIsNo", CD_IS_LOGGED_IN_AS, "kimmj", kConnecting, "", 0, {}},
    {"LoginAsTheSameUserLogsOutFirst",
     CD_LOGIN_AS,
     "kimmj||secret",
     kLoggedIn,
     "",
     0,
     {"logout", "argLogin kimmj secret", "login"}},
    {"LoginAsAnotherUserOnlyStoresTheValues",
     CD_LOGIN_AS,
     "leems||pw||http://h/p",
     kLoggedIn,
     "",
     0,
     {"argLogin leems pw", "argUrl http://h/p", "login"}},
    {"LoginAsTakesOnlyAnHttpAddress",
     CD_LOGIN_AS,
     "leems||pw||ftp://h/p",
     kLoggedOut,
     "",
     0,
     {"argLogin leems pw", "login"}},
    {"LoginAsComparesTheSchemeWithCase",
     CD_LOGIN_AS,
     "leems||pw||HTTP://h/p",
     kLoggedOut,
     "",
     0,
     {"argLogin leems pw", "login"}},
    {"LoginAsAnAddressAfterABlankIsNone",
     CD_LOGIN_AS,
     "leems||pw|| https://h/p",
     kLoggedOut,
     "",
     0,
     {"argLogin leems pw", "login"}},
    {"LoginAsHttpsAddress",
     CD_LOGIN_AS,
     "leems||pw||https://h/p ",
     kLoggedOut,
     "",
     0,
     {"argLogin leems pw", "argUrl https://h/p ", "login"}},
    {"LoginAsWhileLoggedOut",
     CD_LOGIN_AS,
     "||kimmj||||pw||",
     kLoggedOut,
     "",
     0,
     {"argLogin kimmj pw", "login"}},
    {"LoginAsComparesTheIdExactly",
     CD_LOGIN_AS,
     " kimmj ||pw",
     kLoggedIn,
     "",
     0,
     {"argLogin  kimmj  pw", "login"}},
    {"LoginAsLosesFramingInIdAndPassword",
     CD_LOGIN_AS,
     "lee\tms||p\fw",
     kLoggedOut,
     "",
     0,
     {"argLogin leems pw", "login"}},
    {"LoginAsNeedsTwoParts", CD_LOGIN_AS, "kimmj||", kLoggedOut, "", 0, {}},
    {"AZeroByteEndsTheText",
     CD_SEND_MESSAGE_USER,
     QByteArray("leems\0||x", 9),
     kLoggedIn,
     "",
     1,
     {"messageToUsers [leems]"}},
    {"KoreanIdsAreCodePage949",
     CD_SEND_MESSAGE_USERS,
     cp949("김민준||이민수"),
     kLoggedIn,
     "",
     0,
     {QString::fromUtf8("messageToUsers [김민준,이민수]")}},
    {"DownloadRecordsInOrder",
     CD_GROUP_MESSAGE_DOWNLOAD,
     "K1\ta.txt\t3\t77\t/md/1.rgb\t11\fK2\tb.txt\t0\t78\t/md/2.rgb\t12",
     kLoggedIn,
     "",
     0,
     {"download K1 a.txt 77 /md/1.rgb 11", "download K2 b.txt 78 /md/2.rgb 12"}},
    {"DownloadStopsAtAShortRecord",
     CD_GROUP_MESSAGE_DOWNLOAD,
     "K1\ta.txt\t3\t77\t/md/1.rgb\t11\fK2\tb.txt\t0\t78\fK3\tc.txt\t0\t79\t/md/3.rgb\t13",
     kLoggedIn,
     "",
     0,
     {"download K1 a.txt 77 /md/1.rgb 11"}},
    {"DownloadStopsAtAnEmptyRecord",
     CD_GROUP_MESSAGE_DOWNLOAD,
     "K1\ta.txt\t3\t77\t/md/1.rgb\t11\f\fK3\tc.txt\t0\t79\t/md/3.rgb\t13",
     kLoggedIn,
     "",
     0,
     {"download K1 a.txt 77 /md/1.rgb 11"}},
    {"DownloadKeyAndNameLoseFraming",
     CD_GROUP_MESSAGE_DOWNLOAD,
     "K\r1\ta\n.txt\t3\t77\t/m\t5",
     kLoggedIn,
     "",
     0,
     {"download K1 a.txt 77 /m 5"}},
    {"CancelEveryKeyInOrderAnEmptyOneIsZero",
     CD_GROUP_MESSAGE_CANCEL,
     "4\f\f9\f",
     kLoggedIn,
     "",
     0,
     {"cancel 4", "cancel 0", "cancel 9"}},
    {"CodesOutsideTheTableAreNotRequests", 1631, "leems", kLoggedIn, "", 0, {}},
    {"TheRemoteProgramsOwnCodeIsNotARequest", 2, "a\tb\tc", kLoggedIn, "", 0, {}},
};

class ProgramRequestCases : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ProgramRequestCases, ActAndAnswerAsTheirCodeSays) {
    const RequestCase& c = GetParam();
    RecordingRequestHost host;
    host.state = c.state;
    host.groupMessages = QString::fromLatin1(c.groupMessages);
    EXPECT_EQ(request(host, c.code, c.payload), c.answer);
    EXPECT_EQ(host.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Codes, ProgramRequestCases, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramRequestsTest, ANullRecordIsNoRequest) {
    RecordingRequestHost host;
    EXPECT_EQ(ProgramRequests(host).OnCopyData(platform::WindowHandle(kSender), nullptr), 0);
    EXPECT_TRUE(host.calls.isEmpty());
}

// A payload of the code's limit padded to `size` bytes; for each code, what
// the host is asked once the text is taken.
struct LimitCase {
    const char* name;
    std::uintptr_t code;
    int limit;
    QByteArray prefix;  // the padding follows it
    std::intptr_t answer;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

const LimitCase kLimitCases[] = {
    {"ConnectRc", CD_REQUEST_CONNECT_RC, kConnectRcBytes, "a\tb\t", 1},
    {"ReadCheck", CD_READ_CHECK, kReadCheckBytes, "me\tleems\t1\tK9\t", 0},
    {"SendFileWindow", CD_SEND_FILE_WINDOW, kFileListBytes, "/a\t/", 0},
    {"NoteTo", CD_SEND_MESSAGE_TO, kUserIdBytes, "", 0},
    {"FileTo", CD_SEND_FILE_TO, kUserIdBytes, "", 0},
    {"NoteWindow", CD_SEND_MESSAGE_WINDOW, kFileListBytes, "||/", 0},
    {"FileWindow2", CD_SEND_FILE_WINDOW2, kFileListBytes, "/item||/", 0},
    {"Download", CD_GROUP_MESSAGE_DOWNLOAD, kDownloadRecordsBytes, "K\tf\t3\t77\t/md\t11\t", 0},
    {"Cancel", CD_GROUP_MESSAGE_CANCEL, kCancelListBytes, "4\f", 0},
    {"GroupMessageWindow", CD_SEND_GROUP_MESSAGE_WINDOW, kFileListBytes, "/", 0},
    {"Subscribe", CD_STATUS_SUBSCRIBE, kStatusSubscribeBytes, "77||", 0},
    {"NoteToUsers", CD_SEND_MESSAGE_USERS, kUserListBytes, "a||", 0},
    {"FileToUsers", CD_SEND_FILE_USERS, kUserListBytes, "a||", 0},
    {"GroupMessageToUsers", CD_GROUP_MESSAGE_USERS, kUserListBytes, "a||", 0},
    {"ChatWithUser", CD_START_WHISPER_USER, kUserIdBytes, "", 1},
    {"NoteToUser", CD_SEND_MESSAGE_USER, kUserIdBytes, "", 1},
    {"SpaceList", CD_SEND_FILE_SPACE_LIST, kSpaceListBytes, "a ", 1},
    {"RemoteControlChat", CD_WHISPER_COMMAND_17, kUserIdBytes, "", 1},
    {"VideoChat", CD_WHISPER_COMMAND_10, kUserIdBytes, "", 1},
    {"AddToMyList", CD_ADD_TO_MY_LIST, kUserIdBytes, "", 1},
    {"ChatWithUsers", CD_START_WHISPER_USERS, kUserListBytes, "a||", 0},
    {"LoggedInAs", CD_IS_LOGGED_IN_AS, kUserIdBytes, "", 0},
    {"LoginAs", CD_LOGIN_AS, kLoginAsBytes, "leems||", 0},
};

class ProgramRequestLimits : public ::testing::TestWithParam<LimitCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        CLogFile::Instance().Open(logPath, false);
    }
    void TearDown() override { CLogFile::Instance().Close(); }

    QByteArray padded(int size) const {
        const LimitCase& c = GetParam();
        return c.prefix + QByteArray(size - c.prefix.size(), 'x');
    }
    QString log() const {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? platform::Cp949Codec::decode(file.readAll())
                                              : QString();
    }

    QTemporaryDir dir;
    QString logPath = dir.filePath(QStringLiteral("client.log"));
};

TEST_P(ProgramRequestLimits, ATextUpToTheLimitIsTakenALongerOneIsRefusedWhole) {
    const LimitCase& c = GetParam();
    ASSERT_EQ(RequestByteLimit(c.code), c.limit);
    RecordingRequestHost host;
    host.groupMessages = QStringLiteral("Y");
    // The one id of the identity request is the logged-in user's.
    host.userId = QString::fromLatin1(padded(c.limit));
    const std::intptr_t answerAtLimit = request(host, c.code, padded(c.limit));
    EXPECT_FALSE(host.calls.isEmpty() && c.code != CD_IS_LOGGED_IN_AS);
    EXPECT_EQ(answerAtLimit, c.code == CD_STATUS_SUBSCRIBE
                                 ? kCookie
                                 : (c.code == CD_IS_LOGGED_IN_AS ? 1 : c.answer));
    EXPECT_FALSE(log().contains(QStringLiteral("(WM_COPYDATA %1)").arg(c.code)));

    host.calls.clear();
    host.userId = QString::fromLatin1(padded(c.limit + 1));
    EXPECT_EQ(request(host, c.code, padded(c.limit + 1)), c.answer);
    EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(u'\n').toStdString();
    EXPECT_EQ(log().count(QStringLiteral("(WM_COPYDATA %1)").arg(c.code)), 1)
        << log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Codes, ProgramRequestLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramRequestsTest, CodesThatReadNoPayloadHaveNoLimit) {
    for (const std::uintptr_t code :
         {CD_REMOTE_CONTROL_ENDED, CD_OPEN_CALL_AGENT_PICKER, CD_CLOSE_PICKER,
          CD_OPEN_ADDRESS_BOOK_PICKER, CD_CLOSE_ADDRESS_BOOK_PICKER}) {
        EXPECT_EQ(RequestByteLimit(code), std::nullopt) << code;
        RecordingRequestHost host;
        request(host, code, QByteArray(100000, 'x'));
        EXPECT_EQ(host.calls.size(), 1) << code;
    }
    EXPECT_EQ(RequestByteLimit(1631), std::nullopt);
}

// The limit counts the encoded bytes, not the letters: a Korean letter is
// two bytes in code page 949.
TEST(ProgramRequestsTest, TheLimitCountsEncodedBytes) {
    RecordingRequestHost host;
    const QString fits = QString(127, QChar(0xAC00));     // 254 bytes
    const QString tooLong = QString(128, QChar(0xAC00));  // 256 bytes
    EXPECT_EQ(request(host, CD_SEND_MESSAGE_USER, platform::Cp949Codec::encode(fits)), 1);
    EXPECT_EQ(host.calls, QStringList{"messageToUsers [" + fits + "]"});
    host.calls.clear();
    EXPECT_EQ(request(host, CD_SEND_MESSAGE_USER, platform::Cp949Codec::encode(tooLong)), 1);
    EXPECT_TRUE(host.calls.isEmpty());
}

// Only the text before the first zero byte counts; what follows it is not
// read at all.
TEST(ProgramRequestsTest, BytesAfterTheZeroDoNotCountTowardsTheLimit) {
    RecordingRequestHost host;
    QByteArray payload("leems");
    payload.append('\0');
    payload.append(QByteArray(5000, 'x'));
    EXPECT_EQ(request(host, CD_START_WHISPER_USER, payload), 1);
    EXPECT_EQ(host.calls, QStringList{"whisper [leems]"});
}

// Payloads of random bytes, heavy in the separators, the framing characters,
// zero bytes and code page 949 lead bytes, some past the code's limit: no
// code crashes, each answers one of its answers, and whatever reaches the
// host holds no framing character in a packet field and no empty id.
struct RandomCase {
    const char* name;
    std::uintptr_t code;
    std::vector<std::intptr_t> answers;
};

void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << c.name;
}

const RandomCase kRandomCases[] = {
    {"ConnectRc", CD_REQUEST_CONNECT_RC, {1}},
    {"RemoteControlEnded", CD_REMOTE_CONTROL_ENDED, {0}},
    {"ReadCheck", CD_READ_CHECK, {0}},
    {"SendFileWindow", CD_SEND_FILE_WINDOW, {0}},
    {"NoteTo", CD_SEND_MESSAGE_TO, {0}},
    {"FileTo", CD_SEND_FILE_TO, {0}},
    {"NoteWindow", CD_SEND_MESSAGE_WINDOW, {0}},
    {"FileWindow2", CD_SEND_FILE_WINDOW2, {0}},
    {"Download", CD_GROUP_MESSAGE_DOWNLOAD, {0}},
    {"Cancel", CD_GROUP_MESSAGE_CANCEL, {0}},
    {"GroupMessageWindow", CD_SEND_GROUP_MESSAGE_WINDOW, {0}},
    {"Subscribe", CD_STATUS_SUBSCRIBE, {0, kCookie}},
    {"NoteToUsers", CD_SEND_MESSAGE_USERS, {0}},
    {"FileToUsers", CD_SEND_FILE_USERS, {0}},
    {"GroupMessageToUsers", CD_GROUP_MESSAGE_USERS, {0}},
    {"CallAgentPicker", CD_OPEN_CALL_AGENT_PICKER, {1}},
    {"ClosePicker", CD_CLOSE_PICKER, {1}},
    {"ChatWithUser", CD_START_WHISPER_USER, {1}},
    {"NoteToUser", CD_SEND_MESSAGE_USER, {1}},
    {"SpaceList", CD_SEND_FILE_SPACE_LIST, {1}},
    {"RemoteControlChat", CD_WHISPER_COMMAND_17, {1}},
    {"VideoChat", CD_WHISPER_COMMAND_10, {1}},
    {"AddToMyList", CD_ADD_TO_MY_LIST, {1}},
    {"AddressBookPicker", CD_OPEN_ADDRESS_BOOK_PICKER, {1}},
    {"AddressBookClosesThePicker", CD_CLOSE_ADDRESS_BOOK_PICKER, {1}},
    {"ChatWithUsers", CD_START_WHISPER_USERS, {0}},
    {"LoggedInAs", CD_IS_LOGGED_IN_AS, {0, 1}},
    {"LoginAs", CD_LOGIN_AS, {0}},
    {"NotARequest", 1631, {0}},
};

QByteArray RandomPayload(std::mt19937& random, int longest) {
    static const char kFavoured[] = {'\t', '\f', '\r', '\n', '|', '|', ' ', '\0', '7', 'a'};
    std::uniform_int_distribution<int> length(0, longest);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> favoured(0, int(sizeof kFavoured) - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    QByteArray bytes;
    for (int n = length(random); n > 0; --n)
        bytes.append(kind(random) == 0 ? char(anyByte(random)) : kFavoured[favoured(random)]);
    return bytes;
}

bool HoldsFraming(const QString& text) {
    return text.contains(u'\t') || text.contains(u'\f') || text.contains(u'\r') ||
           text.contains(u'\n') || text.contains(QChar(0));
}

class ProgramRequestRandomPayloads : public ::testing::TestWithParam<RandomCase> {};

TEST_P(ProgramRequestRandomPayloads, NeverCrashAnswerAsTheCodeMayAndPassOnlyCleanFields) {
    const RandomCase& c = GetParam();
    const int limit = RequestByteLimit(c.code).value_or(kUserIdBytes);
    std::mt19937 random(static_cast<std::uint32_t>(c.code));
    for (int round = 0; round < 400; ++round) {
        const QByteArray payload = RandomPayload(random, std::min(limit + 40, 4200));
        SCOPED_TRACE(payload.toHex().toStdString());
        RecordingRequestHost host;
        host.groupMessages = QStringLiteral("Y");
        host.state = round % 3 == 0 ? kLoggedOut : kLoggedIn;
        const std::intptr_t answer = request(host, c.code, payload);
        EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), answer), c.answers.end()) << answer;
        for (const QString& field : host.packetFields)
            EXPECT_FALSE(HoldsFraming(field)) << field.toStdString();
        for (const QString& id : host.namedIds) {
            EXPECT_FALSE(id.isEmpty());
            EXPECT_FALSE(HoldsFraming(id)) << id.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ProgramRequestRandomPayloads, ::testing::ValuesIn(kRandomCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ProgramRequestLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        CLogFile::Instance().Open(logPath, false);
    }
    void TearDown() override { CLogFile::Instance().Close(); }
    QString log() const {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? platform::Cp949Codec::decode(file.readAll())
                                              : QString();
    }
    QTemporaryDir dir;
    QString logPath = dir.filePath(QStringLiteral("client.log"));
};

TEST_F(ProgramRequestLog, AConnectRequestWithTheWrongFieldCountIsLogged) {
    RecordingRequestHost host;
    EXPECT_EQ(request(host, CD_REQUEST_CONNECT_RC, "a\tb\tc\td"), 1);
    EXPECT_TRUE(log().contains(
        QStringLiteral("[ ERROR ] 원격제어 프록시 연결 요청(WM_COPYDATA) Argument Invalid(4).")))
        << log().toStdString();
}

TEST_F(ProgramRequestLog, OtherMalformedRequestsAreIgnoredWithoutALine) {
    RecordingRequestHost host;
    const QString before = log();
    request(host, CD_READ_CHECK, "a\tb");
    request(host, CD_SEND_MESSAGE_WINDOW, "a||b||c");
    request(host, CD_STATUS_SUBSCRIBE, "77");
    request(host, CD_LOGIN_AS, "kimmj");
    EXPECT_EQ(log(), before);
    EXPECT_TRUE(host.calls.isEmpty());
}

}  // namespace
