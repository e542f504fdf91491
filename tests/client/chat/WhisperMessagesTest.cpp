// A chat window sending and receiving messages against the local messenger
// server: what goes on the wire for short and long messages, the pieces
// that users the server plays pull, the offline case, a chat with nobody
// else, header lines grouped by speaker on the manual clock, and pictures
// in the input.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "client/chat/CEmoticonManager.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperMessageDisplay.h"
#include "controls/CRichEditCtrlEx.h"
#include "platform/Clock.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/servers/messenger/ChatCipher.h"
#include "tests/servers/messenger/PlayedUsers.h"

namespace {

using chattest::kOwnId;
using chattest::kPeerId;
using chattest::kWaitMs;

struct WirePacket {
    QString recipient;
    QString header;
    QString body;
    QString chatKey;
};

// Refuses every packet, as the builders do while the link is down.
class RefusingSender final : public WhisperPacketSender {
public:
    bool SendWhisper(const QString&, const QString&, const QString&, const QString&) override {
        ++calls;
        return false;
    }
    bool SendWhisperPart(const QString&, const QString&, int, int, int, const QString&,
                         const QString&) override {
        ++calls;
        return false;
    }
    bool SendWhisperRTFChain(const QString&, const QString&, int, const QString&) override {
        ++calls;
        return false;
    }
    bool SendWhisperRTFNext(const QString&, const QString&, const QString&, const QString&,
                            const QString&) override {
        ++calls;
        return false;
    }
    bool SendWhisperJoin(const QString&, const QString&, const QString&) override {
        ++calls;
        return false;
    }
    int calls = 0;
};

class WhisperMessagesTest : public chattest::ChatServerTest {
protected:
    // The chat packets the client sent, fields 2 and 3 deciphered.
    std::vector<WirePacket> Whispers() const {
        std::vector<WirePacket> packets;
        const messengerserver::ChatCipher cipher;
        for (QByteArray packet : server->packetsReceived(session, {"Whisper"})) {
            packet.chop(1);  // the form feed
            const QByteArrayList fields = packet.split('\t');
            if (fields.size() != 5)
                continue;
            packets.push_back({QString::fromLatin1(fields[1]),
                               cipher.decipher(fields[2]).value_or(QStringLiteral("?")),
                               cipher.decipher(fields[3]).value_or(QStringLiteral("?")),
                               QString::fromLatin1(fields[4])});
        }
        return packets;
    }
    static void Send(CWhisperView& view, const QString& text) {
        view.GetInputEdit()->setPlainText(text);
        view.SendChatMessage();
    }
    static QString Output(CWhisperView& view) { return view.GetOutputView()->toPlainText(); }
};

TEST_F(WhisperMessagesTest, Plain400BytesOnePacketBeyondThatRtfPieces) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);

    const QString exactly400(400, u'a');
    Send(*view, exactly400);
    ASSERT_TRUE(WaitForPacket("Whisper", 1));
    // The join packet goes first, naming the others but the recipient.
    const QByteArrayList joins = server->packetsReceived(session, {"WhisperJoin"});
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins[0], "WhisperJoin\tleesy\tkimmj\t" + view->GetChatKey().toLatin1() + '\f');
    std::vector<WirePacket> sent = Whispers();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].recipient, kPeerId);
    EXPECT_EQ(sent[0].header, view->GetInputEdit()->GetFontDescriptor());
    EXPECT_EQ(sent[0].body, exactly400);
    EXPECT_EQ(sent[0].chatKey, view->GetChatKey());
    EXPECT_TRUE(view->GetInputEdit()->toPlainText().isEmpty());
    EXPECT_FALSE(view->GetSendButton().isEnabled());

    // 200 Korean characters and a letter are 401 bytes: RTF in pieces.
    const QString korean401 = QString(200, u'한') + u'a';
    Send(*view, korean401);
    ASSERT_TRUE(WaitForPacket("Whisper", 2));
    sent = Whispers();
    ASSERT_EQ(sent.size(), 2u);
    const chat::ChatHeader header = chat::ClassifyChatHeader(sent[1].header);
    EXPECT_EQ(header.kind, chat::ChatHeaderKind::FirstPiece);
    EXPECT_EQ(header.number, "1");
    EXPECT_EQ(header.index, "0");
    EXPECT_TRUE(sent[1].body.startsWith("{\\rtf"));
    EXPECT_LE(sent[1].body.size(), chat::kRtfPieceBytes);
    EXPECT_EQ(server->packetsReceived(session, {"WhisperJoin"}).size(), 1);
    // Both are shown as sent, in the own output.
    EXPECT_TRUE(Output(*view).contains(exactly400));
    EXPECT_TRUE(Output(*view).contains(korean401));
}

TEST_F(WhisperMessagesTest, EnterSendsWhatWasTyped) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    CRichEditCtrlEx* input = view->GetInputEdit();
    QTest::keyClicks(input, QStringLiteral("see you at three"));
    EXPECT_TRUE(view->GetSendButton().isEnabled());
    EXPECT_TRUE(Whispers().empty());

    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(WaitForPacket("Whisper"));
    const std::vector<WirePacket> sent = Whispers();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, QStringLiteral("see you at three"));
    EXPECT_TRUE(input->toPlainText().isEmpty());
    EXPECT_FALSE(view->GetSendButton().isEnabled());
    EXPECT_TRUE(Output(*view).endsWith(QStringLiteral("\nsee you at three")))
        << Output(*view).toStdString();

    // Enter while the link refuses keeps what was typed.
    RefusingSender refusing;
    view->m_pPacketSender = &refusing;
    QTest::keyClicks(input, QStringLiteral("kept"));
    QTest::keyClick(input, Qt::Key_Enter);
    EXPECT_EQ(input->toPlainText(), "kept");
    EXPECT_EQ(prompts.requests().size(), 1);
}

TEST_F(WhisperMessagesTest, TabIsFourSpacesOnTheWireAndKeptInTheOwnCopy) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    Send(*view, QStringLiteral("이름\t값"));
    ASSERT_TRUE(WaitForPacket("Whisper"));
    const std::vector<WirePacket> sent = Whispers();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, QStringLiteral("이름    값"));
    EXPECT_TRUE(Output(*view).contains(QStringLiteral("이름\t값")));
}

TEST_F(WhisperMessagesTest, ThreeRecipientsPullEveryPieceOnceAndTheRecordGoes) {
    const QStringList peers = {kPeerId, QStringLiteral("choiyj"), QStringLiteral("kanghn")};
    for (const QString& peer : peers)
        ASSERT_TRUE(server->playUser(peer));
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat(peers));
    ASSERT_NE(view, nullptr);

    // Long enough for at least three pieces.
    QString text;
    for (int i = 0; text.size() < 1700; ++i)
        text += QStringLiteral("line %1 of a long message; ").arg(i);
    Send(*view, text);
    const QString answer = QString::fromUtf8(messengerserver::PlayedUsers::kDefaultReply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Output(*view).count(answer) == 3; }, kWaitMs))
        << Output(*view).toStdString();
    EXPECT_TRUE(view->m_mapSendChain.empty());

    const std::vector<WirePacket> sent = Whispers();
    const chat::ChatHeader first = chat::ClassifyChatHeader(sent.front().header);
    ASSERT_EQ(first.kind, chat::ChatHeaderKind::FirstPiece);
    const int pieces = first.count.toInt();
    ASSERT_GE(pieces, 3);
    for (const QString& peer : peers) {
        SCOPED_TRACE(peer.toStdString());
        QStringList next;
        for (const WirePacket& packet : sent) {
            if (packet.recipient == peer && packet.header.startsWith("RTFNEXT"))
                next.append(packet.header);
        }
        QStringList expected;
        for (int index = 1; index < pieces; ++index)
            expected.append(QStringLiteral("RTFNEXT1:%1").arg(index));
        EXPECT_EQ(next, expected);
    }
}

// A peer's piece requests come in through the main view's chat register
// while the chat is open, and again after it closed: the closed chat is out
// of the register, its pieces went with it, and no chat opens for the
// request. A message to another chat, sent behind the late request, shows
// that the client has read it.
TEST_F(WhisperMessagesTest, PieceRequestsAfterTheChatClosedFindNoChat) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* closing = OpenChat({kPeerId});
    CWhisperView* view = ViewOf(closing);
    CWhisperView* other = ViewOf(OpenChat({chattest::kOnlinePeerId}));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(other, nullptr);
    const QString key = view->GetChatKey();
    Send(*view, QString(1700, u'x'));
    ASSERT_TRUE(WaitForPacket("Whisper"));
    ASSERT_EQ(view->m_mapSendChain.size(), 1u);

    const messengerserver::ChatCipher cipher;
    const auto whisper = [&](const QString& sender, const QString& header, const QString& body,
                             const QString& chatKey) {
        return server->sendPacket(session, {QStringLiteral("Whisper"), sender,
                                            QString::fromLatin1(cipher.encipher(header)),
                                            QString::fromLatin1(cipher.encipher(body)), chatKey});
    };
    ASSERT_TRUE(whisper(kPeerId, QStringLiteral("RTFCHAIN1"), QStringLiteral("1"), key));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Whispers().size() == 2; }, kWaitMs));
    EXPECT_EQ(Whispers().back().header, QStringLiteral("RTFNEXT1:1"));

    CloseChat(closing);
    EXPECT_EQ(mainView->Whispers().FindWhisperFrame(key), nullptr);
    const qsizetype before = Sent().size();
    ASSERT_TRUE(whisper(kPeerId, QStringLiteral("RTFCHAIN1"), QStringLiteral("2"), key));
    const QString reply = QStringLiteral("다른 대화");
    ASSERT_TRUE(whisper(chattest::kOnlinePeerId, other->GetInputEdit()->GetFontDescriptor(), reply,
                        other->GetChatKey()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Output(*other).contains(reply); }, kWaitMs));
    EXPECT_FALSE(SentBeforeMarker(before).contains("Whisper\t"));
    EXPECT_EQ(mainView->Whispers().FindWhisperFrame(key), nullptr);
}

TEST_F(WhisperMessagesTest, RefusedPacketsAreTheOfflineCase) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    RefusingSender refusing;
    view->m_pPacketSender = &refusing;
    const QString before = Output(*view);

    for (const QString& text : {QStringLiteral("짧은 말"), QString(500, u'x')}) {
        SCOPED_TRACE(text.size());
        const qsizetype asked = prompts.requests().size();
        Send(*view, text);
        ASSERT_EQ(prompts.requests().size(), asked + 1);
        const platform::PromptRequest request = prompts.requests().back();
        EXPECT_EQ(request.text, "현재 상태가 오프라인이므로 메시지를 보낼 수 없습니다.");
        EXPECT_EQ(request.caption, CQuarrowMessengerApp::Instance().GetAppName());
        EXPECT_EQ(request.icon, platform::PromptIcon::Information);
        EXPECT_EQ(view->GetInputEdit()->toPlainText(), text);
        EXPECT_EQ(Output(*view), before);
    }
    EXPECT_GT(refusing.calls, 0);
    EXPECT_FALSE(view->m_bJoinSent);
    EXPECT_TRUE(view->m_mapSendChain.empty());

    // Once the link takes packets again the joins go out with the message.
    view->m_pPacketSender = nullptr;
    view->SendChatMessage();
    ASSERT_TRUE(WaitForPacket("Whisper"));
    EXPECT_EQ(server->packetsReceived(session, {"WhisperJoin"}).size(), 1);
    EXPECT_TRUE(Output(*view).contains(QString(500, u'x')));
}

TEST_F(WhisperMessagesTest, LoggedOutSendsNothingAndKeepsTheInput) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    RefusingSender sender;
    view->m_pPacketSender = &sender;
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    Send(*view, QStringLiteral("안 보내짐"));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ASSERT_FALSE(prompts.requests().isEmpty());
    EXPECT_EQ(prompts.requests().back().text,
              "현재 상태가 오프라인이므로 메시지를 보낼 수 없습니다.");
    EXPECT_EQ(view->GetInputEdit()->toPlainText(), "안 보내짐");
    EXPECT_EQ(sender.calls, 0);
    EXPECT_FALSE(Output(*view).contains(QStringLiteral("안 보내짐")));
}

TEST_F(WhisperMessagesTest, NobodyElseInTheChatShowsTheMessageAndSendsNothing) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    {
        std::lock_guard lock(view->m_csUserList);
        view->m_saUserList = QStringList{kOwnId};
    }
    RefusingSender sender;
    view->m_pPacketSender = &sender;
    Send(*view, QStringLiteral("혼자 하는 말"));
    EXPECT_EQ(sender.calls, 0);
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_TRUE(Output(*view).contains(QStringLiteral("혼자 하는 말")));
    EXPECT_TRUE(Output(*view).endsWith(QStringLiteral("현재 대화에 참여중인 사용자가 없습니다.")))
        << Output(*view).toStdString();
}

TEST_F(WhisperMessagesTest, HeadersGroupBySpeakerUntilTheServersPausePasses) {
    ASSERT_TRUE(server->setConfigValue(QStringLiteral("USER_MARK_DUPLICATION_PREVENTION_TIME"),
                                       QStringLiteral("5")));
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    const QString font = messengerserver::PlayedUsers::defaultFontDescriptor();
    view->GetOutputView()->clear();
    for (const char* text : {"하나", "둘", "셋"})
        view->ReceiveChatMessage(font, QString::fromUtf8(text), kPeerId, 0);
    EXPECT_EQ(Output(*view).count(QStringLiteral("님의 말")), 1) << Output(*view).toStdString();
    EXPECT_TRUE(Output(*view).endsWith(QStringLiteral("하나\n둘\n셋")));
    const QTime shownAt = platform::clock().now().time();
    EXPECT_EQ(view->GetStatusText(), chat::LastReceivedStatusText(shownAt));

    // Not yet five seconds: still grouped.
    AdvanceClock(4000);
    view->ReceiveChatMessage(font, QStringLiteral("넷"), kPeerId, 0);
    EXPECT_TRUE(Output(*view).endsWith(QStringLiteral("셋\n넷")));
    // Five quiet seconds: an empty line, not a new header.
    AdvanceClock(5000);
    view->ReceiveChatMessage(font, QStringLiteral("다섯"), kPeerId, 0);
    EXPECT_TRUE(Output(*view).endsWith(QStringLiteral("넷\n\n다섯")));
    EXPECT_EQ(Output(*view).count(QStringLiteral("님의 말")), 1);

    // The own message has its own header, and so has the peer's next one.
    Send(*view, QStringLiteral("제 차례"));
    view->ReceiveChatMessage(font, QStringLiteral("여섯"), kPeerId, 0);
    EXPECT_EQ(Output(*view).count(QStringLiteral("님의 말")), 3);
}

TEST_F(WhisperMessagesTest, RtfFromAPeerIsShownIndented) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    view->ReceiveChatMessage(QString(), "{\\rtf1\\ansi\\pard leopard\\par}", kPeerId, 0);
    const QTextBlock last = view->GetOutputView()->document()->lastBlock();
    EXPECT_EQ(last.text(), "leopard");
    EXPECT_DOUBLE_EQ(last.blockFormat().leftMargin(), chat::kMessageIndentTwips / 15.0);
    // One piece of a numbered message is shown at once and kept nowhere.
    view->ReceiveChatMessage("RTFDATA9:0/1", "{\\rtf1 at once}", kPeerId, 0);
    EXPECT_EQ(view->GetOutputView()->document()->lastBlock().text(), "at once");
    EXPECT_TRUE(view->m_mapRecvChain.empty());
}

TEST_F(WhisperMessagesTest, EmoticonsEnterTheInputAsPictures) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({kPeerId}));
    ASSERT_NE(view, nullptr);
    CEmoticonManager& emoticons = view->GetEmoticonManager();
    QString animated;
    QString still;
    for (const _tagEmoticonInfo& entry : emoticons.Entries()) {
        if (entry.bitmap.isNull())
            continue;
        if (entry.animated && animated.isEmpty())
            animated = entry.key;
        if (!entry.animated && still.isEmpty())
            still = entry.key;
    }
    CRichEditCtrlEx* input = view->GetInputEdit();
    const auto pictures = [input] {
        std::vector<QTextImageFormat> found;
        for (QTextBlock b = input->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isImageFormat())
                    found.push_back(it.fragment().charFormat().toImageFormat());
            }
        }
        return found;
    };
    // The shipped set has both kinds.
    ASSERT_FALSE(still.isEmpty());
    ASSERT_FALSE(animated.isEmpty());
    view->InsertEmoticon(still);
    ASSERT_EQ(pictures().size(), 1u);
    input->clear();
    view->InsertEmoticon(animated);
    const std::vector<QTextImageFormat> found = pictures();
    ASSERT_EQ(found.size(), 1u);
    const QUrl name(found[0].name());
    const QImage firstFrame =
        input->document()->resource(QTextDocument::ImageResource, name).value<QImage>();
    ASSERT_FALSE(firstFrame.isNull());
    // The picture moves: its movie replaces the shown frame.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return input->document()
                       ->resource(QTextDocument::ImageResource, name)
                       .value<QImage>() != firstFrame;
        },
        kWaitMs));
    // The picture travels in the message's RTF.
    EXPECT_TRUE(input->GetRtfText().contains("\\pict"));
    EXPECT_TRUE(view->GetSendButton().isEnabled());
}

}  // namespace
