// The exact bytes of every packet builder, what each refuses to send, and
// where the read receipt goes.
#include <functional>

#include <QDateTime>

#include <gtest/gtest.h>

#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"
#include "tests/core/ServerLinkTestSupport.h"

using namespace linktest;

namespace {

using Builder = std::function<bool(CClientSocketIOAgent&)>;

struct BuilderCase {
    const char* name;
    Builder build;
    QString expected;  // the packet as text; on the wire in code page 949
};

QString enc(const QString& plainText) {
    QString cipherText;
    SeedEncryptString(plainText, cipherText);
    return cipherText;
}

const QString kMyBlock = QStringLiteral("me\t홍길동\tD1\t개발팀");
const QString kPeerBlock = QStringLiteral("u2\tKim\tD2\tSales");

class Builders : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        addUser(QStringLiteral("me"), QStringLiteral("D1"), QStringLiteral("홍길동#과장"),
                QStringLiteral("개발팀#1"));
        addUser(QStringLiteral("u2"), QStringLiteral("D2"), QStringLiteral("Kim#Staff"),
                QStringLiteral("Sales"));
        addUser(QStringLiteral("off"), QStringLiteral("D2"), QStringLiteral("Off"),
                QStringLiteral("Sales"), QStringLiteral("0"));
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
        connectLink();
    }

    // The builder's result and the next packet the server reads.
    void expectSent(const BuilderCase& c) {
        EXPECT_TRUE(c.build(agent)) << c.name;
        EXPECT_EQ(server.readPacket(), platform::Cp949Codec::encode(c.expected)) << c.name;
    }
};

}  // namespace

TEST_F(Builders, EveryBuilderSendsItsExactBytes) {
    const QDateTime reserved(QDate(2026, 3, 4), QTime(5, 6));
    const BuilderCase cases[] = {
        {"SendCommand", [](auto& a) { return a.SendCommand("Con\t91530"); }, "Con\t91530\f"},
        {"Send", [](auto& a) { return a.Send("raw\tpacket\f"); }, "raw\tpacket\f"},
        {"SendPassword", [](auto& a) { return a.SendPassword(); }, "Password\t127.0.0.1\f"},
        {"SendIcon", [](auto& a) { return a.SendIcon(3); }, "Icon\t3\f"},
        {"SendNickName", [](auto& a) { return a.SendNickName("별명"); }, "NickName\tme\t별명\f"},
        {"SendUSR_GRP", [](auto& a) { return a.SendUSR_GRP("D1"); }, "USR\tD1\tGRP\f"},
        {"SendUSR_GRP_MF", [](auto& a) { return a.SendUSR_GRP_MF("D1"); }, "USR\tD1\tGRP_MF\f"},
        {"SendUSR_GRPWindow",
         [](auto& a) { return a.SendUSR_GRPWindow("D1", platform::WindowHandle(123456)); },
         "USR\tD1\tGRP123456\f"},
        {"SendUSR_Window",
         [](auto& a) { return a.SendUSR_Window("u2", platform::WindowHandle(0x7FFFFFFF)); },
         "USR\tu2\t2147483647\f"},
        {"SendUSEARCH", [](auto& a) { return a.SendUSEARCH(1, "김", platform::WindowHandle(77)); },
         "USEARCH\t1\t김\t77\f"},
        {"SendAPD", [](auto& a) { return a.SendAPD("u3"); }, "APD\tu3\f"},
        {"SendMyInfo", [](auto& a) { return a.SendMyInfo("u3"); }, "MyInfo\tu3\f"},
        {"SendMyInfoList",
         [](auto& a) {
             return a.SendMyInfoList({"a", "b"});
         },
         "MyInfo\ta\tb\f"},
        {"SendUDT", [](auto& a) { return a.SendUDT("u3"); }, "UDT\tme\tu3\f"},
        {"SendUDI", [](auto& a) { return a.SendUDI(4294967295u, "t"); }, "UDI\t4294967295\tt\f"},
        {"SendUDS", [](auto& a) { return a.SendUDS(7, "t"); }, "UDS\t7\tt\f"},
        {"SendUserAdd", [](auto& a) { return a.SendUserAdd("r1", "F1", "Kim"); },
         "UserAdd\tr1\tF1\tKim\f"},
        {"SendUserMove", [](auto& a) { return a.SendUserMove("a", "b", "c"); },
         "UserMove\ta\tb\tc\f"},
        {"SendUserDel", [](auto& a) { return a.SendUserDel("a", "b"); }, "UserDel\ta\tb\f"},
        {"SendGroupAdd", [](auto& a) { return a.SendGroupAdd("a", "b", "c"); },
         "GroupAdd\ta\tb\tc\f"},
        {"SendGroupMod", [](auto& a) { return a.SendGroupMod("a", "b", "c"); },
         "GroupMod\ta\tb\tc\f"},
        {"SendGroupDel", [](auto& a) { return a.SendGroupDel("a", "b"); }, "GroupDel\ta\tb\f"},
        {"SendRCVCHK to an online sender, blanks, colons, hyphens and slashes removed",
         [](auto& a) { return a.SendRCVCHK("u2", "M", "2026-01-01 a/b:c"); },
         "RCVCHK\tu2\tM\t20260101abc\t20260101090000\f"},
        {"SendRCVCHKText keeps the text as given",
         [](auto& a) { return a.SendRCVCHKText("u2", "F", "k-1", "2026-01-01 09:00"); },
         "RCVCHK\tu2\tF\tk-1\t2026-01-01 09:00\f"},
        {"SendGMSG", [](auto& a) { return a.SendGMSG("a;b", "c", "", "t"); },
         "GMSG\ta;b\tc\t\tt\f"},
        {"SendWhisper: enciphered texts may hold any character",
         [](auto& a) { return a.SendWhisper("u2", "0000", "line\tone\nline two", "key1"); },
         "Whisper\tu2\t" + enc("0000") + "\t" + enc("line\tone\nline two") + "\tkey1\f"},
        {"SendWhisperPart",
         [](auto& a) { return a.SendWhisperPart("u2", "RTFDATA", 5, 0, 3, "chunk", "key1"); },
         "Whisper\tu2\t" + enc("RTFDATA5:0/3") + "\t" + enc("chunk") + "\tkey1\f"},
        {"SendWhisperRTFChain",
         [](auto& a) { return a.SendWhisperRTFChain("u2", "abc", 12, "key1"); },
         "Whisper\tu2\t" + enc("RTFCHAINabc") + "\t" + enc("12") + "\tkey1\f"},
        {"SendWhisperRTFNext",
         [](auto& a) { return a.SendWhisperRTFNext("u2", "x", "y", "chunk", "key1"); },
         "Whisper\tu2\t" + enc("RTFNEXTx:y") + "\t" + enc("chunk") + "\tkey1\f"},
        {"SendWhisperEnd", [](auto& a) { return a.SendWhisperEnd("a", "b"); },
         "WhisperEnd\ta\tb\f"},
        {"SendWhisperInputStart", [](auto& a) { return a.SendWhisperInputStart("a", "b"); },
         "WhisperInfo\ta\tb\tINPUTSTART\f"},
        {"SendWhisperInvite", [](auto& a) { return a.SendWhisperInvite("a", "b", "c"); },
         "WhisperInvite\ta\tb\tc\f"},
        {"SendWhisperJoin", [](auto& a) { return a.SendWhisperJoin("a", "b", "c"); },
         "WhisperJoin\ta\tb\tc\f"},
        {"SendWhisperOutMessageRQ",
         [](auto& a) {
             return a.SendWhisperOutMessageRQ("t1", {"i1", "i2"}, "t2");
         },
         "WhisperOutMessageRQ\tt1\tt2\ti1\ti2\f"},
        {"SendWhisperOutMessageRS",
         [](auto& a) { return a.SendWhisperOutMessageRS("t1", "p2", "p3", "t4"); },
         "WhisperOutMessageRS\tt1\t" + enc("p2") + "\t" + enc("p3") + "\tt4\f"},
        {"SendRequestConnect",
         [](auto& a) {
             return a.SendRequestConnect("u2", 4000000000u, platform::WindowHandle(99));
         },
         "RequestConnect\tu2\t4000000000\t99\f"},
        {"SendVideoChatRequest", [](auto& a) { return a.SendVideoChatRequest("a", "b"); },
         "VideoChatRequest\ta\tb\f"},
        {"SendVoiceChatRequest", [](auto& a) { return a.SendVoiceChatRequest("a", "b"); },
         "VoiceChatRequest\ta\tb\f"},
        {"SendVideoExit without a reason", [](auto& a) { return a.SendVideoExit("a", "b", ""); },
         "VideoExit\ta\tb\f"},
        {"SendVideoExit with a reason", [](auto& a) { return a.SendVideoExit("a", "b", "r"); },
         "VideoExit\ta\tb::r\f"},
        {"SendVoiceExit without a reason", [](auto& a) { return a.SendVoiceExit("a", "b", ""); },
         "VoiceExit\ta\tb\f"},
        {"SendVoiceExit with a reason", [](auto& a) { return a.SendVoiceExit("a", "b", "r"); },
         "VoiceExit\ta\tb::r\f"},
        {"SendRequestConnectVideo",
         [](auto& a) { return a.SendRequestConnectVideo("a", "b", "c"); },
         "RequestConnectVideo\ta\tb\tc\f"},
        {"SendRequestConnectVoice",
         [](auto& a) { return a.SendRequestConnectVoice("a", "b", "c"); },
         "RequestConnectVoice\ta\tb\tc\f"},
        {"SendRCRequest", [](auto& a) { return a.SendRCRequest("a", "b"); }, "RCRequest\ta\tb\f"},
        {"SendRCRequestAccept", [](auto& a) { return a.SendRCRequestAccept("a", "b"); },
         "RCRequestAccept\ta\tb\f"},
        {"SendRCExit", [](auto& a) { return a.SendRCExit("a", -1, "b", "c"); },
         "RCExit\ta\t-1\tb\tc\f"},
        {"SendRequestConnectRC", [](auto& a) { return a.SendRequestConnectRC("a", "b", "c"); },
         "RequestConnectRC\ta\tb\tc\f"},
        {"SendTFOWRequest", [](auto& a) { return a.SendTFOWRequest("a", "b", "c"); },
         "TFOW_Request\ta\tb\tc\f"},
        {"SendTFOWRequestAccept", [](auto& a) { return a.SendTFOWRequestAccept("a", 1, 2, "b"); },
         "TFOW_RequestAccept\ta\t1\t2\tb\f"},
        {"SendTFOWExit", [](auto& a) { return a.SendTFOWExit("a", 1, 2, 3, "b", "c"); },
         "TFOW_Exit\ta\t1::2::3\tb\tc\f"},
        {"SendRCTN", [](auto& a) { return a.SendRCTN("a", "b"); }, "RCTN\tme\ta\tb\f"},
        {"SendActLogSFile sent at once",
         [](auto& a) {
             return a.SendActLogSFile("u2", {"f1.txt", "f2.txt"}, QDateTime());
         },
         "ACTLOG\tSFILE\t" + kMyBlock + "\t" + kPeerBlock + "\tf1.txt||f2.txt\t\f"},
        {"SendActLogSFile reserved",
         [reserved](auto& a) { return a.SendActLogSFile("u2", {"f1.txt"}, reserved); },
         "ACTLOG\tSFILE\t" + kMyBlock + "\t" + kPeerBlock + "\tf1.txt\t2026\t3\t4\t5\t6\f"},
        {"SendActLogSMsg", [](auto& a) { return a.SendActLogSMsg("u2", {}, QDateTime()); },
         "ACTLOG\tSMSG\t" + kMyBlock + "\t" + kPeerBlock + "\t\t\f"},
        {"SendActLogSGMsg", [](auto& a) { return a.SendActLogSGMsg("a", "b", "c", {"f"}); },
         "ACTLOG\tSGMSG\t" + kMyBlock + "\ta\tb\tc\tf\f"},
        {"SendActLogUPC changed", [](auto& a) { return a.SendActLogUPC("/pics/new.png"); },
         "ACTLOG\tUPC\t" + kMyBlock + "\tCHG\tnew.png\f"},
        {"SendActLogUPC removed", [](auto& a) { return a.SendActLogUPC(""); },
         "ACTLOG\tUPC\t" + kMyBlock + "\tDEL\t\f"},
        {"SendActLogRCStarted", [](auto& a) { return a.SendActLogRCStarted("u2"); },
         "ACTLOG\tRC_STARTED\t" + kMyBlock + "\t" + kPeerBlock + "\f"},
        {"SendActLogVideoStarted", [](auto& a) { return a.SendActLogVideoStarted("u2"); },
         "ACTLOG\tVIDEO_STARTED\t" + kMyBlock + "\t" + kPeerBlock + "\f"},
        {"SendActLogVoiceStarted", [](auto& a) { return a.SendActLogVoiceStarted("u2"); },
         "ACTLOG\tVOICE_STARTED\t" + kMyBlock + "\t" + kPeerBlock + "\f"},
        {"SendActLogWhisperInvite with two invitees",
         [](auto& a) {
             return a.SendActLogWhisperInvite("key1", {"u2", "me"});
         },
         "ACTLOG\tWHISPER_INVITE\tkey1\t" + kMyBlock +
             "\tu2\bKim\bD2\bSales\vme\b홍길동\bD1\b개발팀\f"},
        {"SendActLogWhisperInvite without invitees",
         [](auto& a) { return a.SendActLogWhisperInvite("key1", {}); },
         "ACTLOG\tWHISPER_INVITE\tkey1\t" + kMyBlock + "\f"},
        {"SendActLogWhisperEnd", [](auto& a) { return a.SendActLogWhisperEnd("key1"); },
         "ACTLOG\tWHISPER_END\tkey1\t" + kMyBlock + "\f"},
        {"SendActLogWhisperTFOW writes the whole 64-bit size",
         [](auto& a) {
             return a.SendActLogWhisperTFOW("key1", "u2", "/tmp/a b.bin", 5000000000LL);
         },
         "ACTLOG\tWHISPER_TFOW\tkey1\t" + kMyBlock + "\t" + kPeerBlock +
             "\t/tmp/a b.bin\t5000000000\f"},
    };
    for (const BuilderCase& c : cases)
        expectSent(c);
}

TEST_F(Builders, TextsFromTheDirectoryAndFileNamesLoseTheirFramingCharacters) {
    addUser(QStringLiteral("u4"), QStringLiteral("D4"), QStringLiteral("Line\r\nBreak#x"),
            QStringLiteral("Dept\tX\f\v"));
    const BuilderCase cases[] = {
        {"a user block", [](auto& a) { return a.SendActLogRCStarted("u4"); },
         "ACTLOG\tRC_STARTED\t" + kMyBlock + "\tu4\tLineBreak\tD4\tDeptX\v\f"},
        {"an invitee's parts lose the list's separators too",
         [](auto& a) { return a.SendActLogWhisperInvite("key1", {"u4"}); },
         "ACTLOG\tWHISPER_INVITE\tkey1\t" + kMyBlock + "\tu4\bLineBreak\bD4\bDeptX\f"},
        {"file names",
         [](auto& a) {
             return a.SendActLogSFile("u2", {"a\nb.txt", "c\td"}, QDateTime());
         },
         "ACTLOG\tSFILE\t" + kMyBlock + "\t" + kPeerBlock + "\tab.txt||cd\t\f"},
        {"a picture name", [](auto& a) { return a.SendActLogUPC("/pics/new\r.png"); },
         "ACTLOG\tUPC\t" + kMyBlock + "\tCHG\tnew.png\f"},
        {"a path", [](auto& a) { return a.SendActLogWhisperTFOW("key1", "u2", "/t\tmp/a", 1); },
         "ACTLOG\tWHISPER_TFOW\tkey1\t" + kMyBlock + "\t" + kPeerBlock + "\t/tmp/a\t1\f"},
    };
    for (const BuilderCase& c : cases)
        expectSent(c);
}

TEST_F(Builders, ACallersTextWithAFramingCharacterSendsNothing) {
    const QString nul(QChar(0));
    struct RefusedCase {
        const char* name;
        Builder build;
    };
    const RefusedCase cases[] = {
        {"SendCommand with a form feed", [](auto& a) { return a.SendCommand("a\fb"); }},
        {"SendCommand with a line feed", [](auto& a) { return a.SendCommand("a\nb"); }},
        {"Send with a NUL", [nul](auto& a) { return a.Send("a" + nul); }},
        {"SendNickName", [](auto& a) { return a.SendNickName("a\tb"); }},
        {"SendUSR_GRP", [](auto& a) { return a.SendUSR_GRP("D\f1"); }},
        {"SendUSR_Window",
         [](auto& a) { return a.SendUSR_Window("u\r2", platform::WindowHandle(1)); }},
        {"SendUSEARCH",
         [](auto& a) { return a.SendUSEARCH(0, "a\nb", platform::WindowHandle(1)); }},
        {"SendAPD", [nul](auto& a) { return a.SendAPD("u" + nul); }},
        {"SendMyInfoList",
         [](auto& a) {
             return a.SendMyInfoList({"a", "b\tc"});
         }},
        {"SendMyInfoList empty", [](auto& a) { return a.SendMyInfoList({}); }},
        {"SendUDT", [](auto& a) { return a.SendUDT("u\t3"); }},
        {"SendUserAdd", [](auto& a) { return a.SendUserAdd("r", "F", "K\tim"); }},
        {"SendRCVCHK", [](auto& a) { return a.SendRCVCHK("u2", "M", "k\tey"); }},
        {"SendRCVCHKText", [](auto& a) { return a.SendRCVCHKText("u2", "M", "k", "t\f"); }},
        {"SendGMSG", [](auto& a) { return a.SendGMSG("a", "b", "c", "d\ne"); }},
        {"SendWhisper's recipient", [](auto& a) { return a.SendWhisper("u\t2", "f", "m", "k"); }},
        {"SendWhisper's chat key", [](auto& a) { return a.SendWhisper("u2", "f", "m", "k\f"); }},
        {"SendWhisperOutMessageRQ's items",
         [](auto& a) { return a.SendWhisperOutMessageRQ("a", {"i\t1"}, "b"); }},
        {"SendRequestConnect",
         [](auto& a) { return a.SendRequestConnect("u\n2", 1, platform::WindowHandle(1)); }},
        {"SendVideoExit's reason", [](auto& a) { return a.SendVideoExit("a", "b", "r\tx"); }},
        {"SendVoiceExit", [](auto& a) { return a.SendVoiceExit("a\t", "b", ""); }},
        {"SendRCExit", [](auto& a) { return a.SendRCExit("a", 1, "b", "c\r"); }},
        {"SendTFOWExit", [](auto& a) { return a.SendTFOWExit("a", 1, 2, 3, "b\t", "c"); }},
        {"SendRCTN", [](auto& a) { return a.SendRCTN("a", "b\f"); }},
        {"SendActLogSFile's recipient",
         [](auto& a) { return a.SendActLogSFile("u\t2", {}, QDateTime()); }},
        {"SendActLogSGMsg", [](auto& a) { return a.SendActLogSGMsg("a\t", "b", "c", {}); }},
        {"SendActLogWhisperInvite's key",
         [](auto& a) { return a.SendActLogWhisperInvite("k\t", {"u2"}); }},
        {"SendActLogWhisperInvite's invitee",
         [](auto& a) { return a.SendActLogWhisperInvite("k", {"u\b2"}); }},
        {"SendActLogWhisperTFOW's peer",
         [](auto& a) { return a.SendActLogWhisperTFOW("k", "u\v\t2", "p", 1); }},
    };
    for (const RefusedCase& c : cases)
        EXPECT_FALSE(c.build(agent)) << c.name;
    EXPECT_TRUE(agent.SendCommand(QStringLiteral("M")));
    EXPECT_EQ(server.readPacket(), "M\f");
}

// Ids may hold blanks, colons, hyphens and slashes: only the item key and
// the reading time lose them, on both roads of the receipt.
TEST_F(Builders, AReceiptCompactsItsTimesAndKeepsItsIds) {
    addUser(QStringLiteral("kim-a/1"), QStringLiteral("D3"), QStringLiteral("Kim A"),
            QStringLiteral("Ops"));
    addUser(QStringLiteral("off:b c"), QStringLiteral("D3"), QStringLiteral("Off B"),
            QStringLiteral("Ops"), QStringLiteral("0"));
    EXPECT_TRUE(agent.SendRCVCHK(QStringLiteral("kim-a/1"), QStringLiteral("M"),
                                 QStringLiteral("2026-01-01 09:07:02")));
    EXPECT_EQ(server.readPacket(), "RCVCHK\tkim-a/1\tM\t20260101090702\t20260101090000\f");

    CServerInfo_::SetRelayAddress(QStringLiteral("10.9.9.9"));
    CServerInfo_::SetRelayPort(7000);
    CMyInfo_::SetUserId(QStringLiteral("me-2 x"));
    transfers.receiptTransferId = 5;
    const bool relayed = agent.SendRCVCHK(QStringLiteral("off:b c"), QStringLiteral("F"),
                                          QStringLiteral("2026/01/01 09:07"));
    CMyInfo_::SetUserId(QStringLiteral("me"));
    EXPECT_TRUE(relayed);
    EXPECT_EQ(journal.of("transfers"),
              std::vector<Event>({{"transfers", 0, 7000,
                                   "off:b c|RCVCHK\tme-2 x\tF\t202601010907\t20260101090000\f|"
                                   "10.9.9.9"}}));
}

TEST_F(Builders, NothingIsSentWhileTheLinkIsDown) {
    agent.DisconnectClientSocket();
    EXPECT_FALSE(agent.SendIcon(1));
    EXPECT_FALSE(agent.SendCommand(QStringLiteral("GOR")));
    EXPECT_FALSE(agent.SendFirstPacket(QStringLiteral("me"), QStringLiteral("pw")));
    EXPECT_FALSE(agent.SendActLogWhisperEnd(QStringLiteral("key1")));
    EXPECT_FALSE(agent.SendRCVCHK(QStringLiteral("off"), QStringLiteral("M"), QStringLiteral("k")));
    EXPECT_TRUE(journal.of("transfers").empty());
}

TEST_F(Builders, AWindowedRequestAwaitsItsOwnAnswerOnlyWhenItWentOut) {
    const platform::WindowHandle window(4242);
    ASSERT_TRUE(agent.SendUSR_GRPWindow(QStringLiteral("D7"), window));
    EXPECT_EQ(server.readPacket(), "USR\tD7\tGRP4242\f");
    ASSERT_TRUE(agent.SendUSR_Window(QStringLiteral("u7"), window));
    EXPECT_EQ(server.readPacket(), "USR\tu7\t4242\f");

    // Each answer matches only its own id and tag, and only once.
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("D7"), QStringLiteral("4242")));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("u7"), QStringLiteral("GRP4242")));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("D8"), QStringLiteral("GRP4242")));
    EXPECT_TRUE(agent.TakeWindowedRequest(QStringLiteral("D7"), QStringLiteral("GRP4242")));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("D7"), QStringLiteral("GRP4242")));
    EXPECT_TRUE(agent.TakeWindowedRequest(QStringLiteral("u7"), QStringLiteral("4242")));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("u7"), QStringLiteral("4242")));

    // A request that did not go out awaits nothing.
    EXPECT_FALSE(agent.SendUSR_GRPWindow(QStringLiteral("D\t9"), window));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("D\t9"), QStringLiteral("GRP4242")));
    agent.DisconnectClientSocket();
    EXPECT_FALSE(agent.SendUSR_GRPWindow(QStringLiteral("D9"), window));
    EXPECT_FALSE(agent.SendUSR_Window(QStringLiteral("u9"), window));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("D9"), QStringLiteral("GRP4242")));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("u9"), QStringLiteral("4242")));
}

TEST_F(Builders, ASearchAwaitsItsEndOnlyWhenItWentOut) {
    const platform::WindowHandle window(4243);
    ASSERT_TRUE(agent.SendUSEARCH(0, QStringLiteral("김철"), window));
    EXPECT_EQ(server.readPacket(),
              "USEARCH\t0\t" + platform::Cp949Codec::encode("김철") + "\t4243\f");
    // The search is not an organisation request of the window, nor of
    // another window.
    EXPECT_FALSE(agent.TakeWindowedRequest(QString(), QStringLiteral("4243")));
    EXPECT_FALSE(agent.TakeSearchRequest(QStringLiteral("4244")));
    EXPECT_TRUE(agent.TakeSearchRequest(QStringLiteral("4243")));
    EXPECT_FALSE(agent.TakeSearchRequest(QStringLiteral("4243")));

    EXPECT_FALSE(agent.SendUSEARCH(0, QStringLiteral("a\fb"), window));
    EXPECT_FALSE(agent.TakeSearchRequest(QStringLiteral("4243")));
    agent.DisconnectClientSocket();
    EXPECT_FALSE(agent.SendUSEARCH(0, QStringLiteral("ab"), window));
    EXPECT_FALSE(agent.TakeSearchRequest(QStringLiteral("4243")));
}

TEST_F(Builders, OnlyTheNewestWindowedRequestsAreKept) {
    const std::size_t count = CClientSocketIOAgent::kMaxWindowedRequests + 1;
    for (std::size_t i = 0; i < count; ++i)
        agent.NoteWindowedRequest(QString::number(i), QStringLiteral("GRP1"));
    EXPECT_FALSE(agent.TakeWindowedRequest(QStringLiteral("0"), QStringLiteral("GRP1")));
    for (std::size_t i = 1; i < count; ++i)
        EXPECT_TRUE(agent.TakeWindowedRequest(QString::number(i), QStringLiteral("GRP1"))) << i;
}

TEST_F(Builders, AReceiptForAnOfflineSenderIsLeftOnTheRelayServer) {
    CServerInfo_::SetRelayAddress(QStringLiteral("10.9.9.9"));
    CServerInfo_::SetRelayPort(7000);
    const QString packet = QStringLiteral("RCVCHK\tme\tF\tk1\t20260101090000\f");
    const Event relayed{"transfers", 0, 7000, "off|" + packet + "|10.9.9.9"};

    transfers.receiptTransferId = 0;  // the relay transfer cannot be started
    EXPECT_FALSE(
        agent.SendRCVCHK(QStringLiteral("off"), QStringLiteral("F"), QStringLiteral("k 1")));
    transfers.receiptTransferId = 5;
    EXPECT_TRUE(
        agent.SendRCVCHK(QStringLiteral("off"), QStringLiteral("F"), QStringLiteral("k-1")));
    EXPECT_EQ(journal.of("transfers"), std::vector<Event>({relayed, relayed}));

    // Nothing of it went to the messenger server.
    EXPECT_TRUE(agent.SendCommand(QStringLiteral("M")));
    EXPECT_EQ(server.readPacket(), "M\f");
}
