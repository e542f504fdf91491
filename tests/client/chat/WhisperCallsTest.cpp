// Voice and video calls in real chat windows logged in to the local
// messenger server as kimmj, with a call manager double that keeps the
// manager's state rules: the refusals of a new request by the manager's
// state, the one-to-one rule, a request and its second press, incoming
// requests answered while busy or prompted, accepting, the manager's
// reports, every way a call or request ends, the peer's refusal reasons,
// packets of non-participants, and the frame's forwarders and the server's
// routing reaching the view.
#include <functional>

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "client/calls/CV2ChatManager.h"
#include "client/calls/VoiceVideoCalls.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CallDialogueTexts.h"
#include "client/chat/ChatConstants.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kPeerId;
using chattest::kWaitMs;
using chattest::text;

const QString kOtherKey = QStringLiteral("999kimmj");

enum class Style { Notice, Error };

// ---- The texts alone ----

TEST(CallDialogueTexts, FillInPutsValuesInOrderAndTakesThemAsText) {
    EXPECT_EQ(calls::FillIn(text("%s 님이 %s(Ctrl+Y) %s(Ctrl+N)"),
                            {QStringLiteral("a%1"), QStringLiteral("%s"), QStringLiteral("c")}),
              text("a%1 님이 %s(Ctrl+Y) c(Ctrl+N)"));
    EXPECT_EQ(calls::FillIn(text("%s 님과 %s"), {QStringLiteral("x")}), text("x 님과 "));
    EXPECT_EQ(calls::FillIn(text("100% 완료 %d"), {QStringLiteral("x")}), text("100% 완료 %d"));
}

TEST(CallDialogueTexts, StatesOutsideTheTableRefuseNothing) {
    for (int state : {-1, 0, 7, 11, 12, 13}) {
        SCOPED_TRACE(state);
        EXPECT_TRUE(calls::RequestRefusalText(state, calls::CallMedium::Video, true, {}).isEmpty());
        EXPECT_TRUE(
            calls::RequestRefusalText(state, calls::CallMedium::Voice, false, {}).isEmpty());
    }
}

// ---- Real chats ----

class WhisperCallsTest : public chattest::ChatServerCallsTest {
protected:
    // Logs in and opens a chat with `peers`; its view is in `view`.
    void OpenWith(const QStringList& peers) {
        ASSERT_TRUE(LogIn());
        chat = OpenChat(peers);
        view = ViewOf(chat);
        ASSERT_NE(view, nullptr);
        key = view->GetChatKey();
        Reset();
    }
    // A clean dialogue: no call links, an empty output, both buttons
    // unselected, no call anywhere.
    void Reset() {
        for (int kind = chat::kLinkMyVideoCall; kind <= chat::kLinkIncomingVoiceCall; ++kind) {
            while (!view->TakeLinks(kind).isEmpty()) {
            }
        }
        view->GetOutputView()->clear();
        view->GetVideoButton().SetSelected(false);
        view->GetVoiceButton().SetSelected(false);
        calls.Set(VoiceVideoCalls::kNoCall, QString());
        calls.connectSucceeds = true;
        calls.connectPending = false;
    }

    // The notices in the output, in order, without their prefix.
    QStringList Notices() const {
        const QString all = view->GetOutputView()->toPlainText();
        QStringList notices;
        for (const QString& part : all.split(text("[알림] "), Qt::SkipEmptyParts)) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                notices.append(trimmed);
        }
        return notices;
    }
    // The style of the last character of the output.
    Style LastStyle() const {
        QTextCursor cursor(view->GetOutputView()->document());
        cursor.movePosition(QTextCursor::End);
        const QColor colour = cursor.charFormat().foreground().color();
        return colour == view->ErrorFormat().foreground().color() ? Style::Error : Style::Notice;
    }
    // Writes a question with the words of `kind` and links them.
    void AddCallLink(int kind, const QString& user = kPeerId) {
        const bool mine = kind == chat::kLinkMyVideoCall || kind == chat::kLinkMyVoiceCall;
        view->WriteNotifyNotice(mine ? text("요청 취소") : text("요청 수락 거절"), 1,
                                QStringLiteral("\r\n\r\n"));
        const int end = int(view->GetOutputView()->document()->characterCount() - 1);
        if (mine)
            view->AddLinks(kind, user, end, -1, chat::kWordCancel);
        else
            view->AddLinks(kind, user, end, -1, chat::kWordAccept, chat::kWordRefuse);
    }
    std::intptr_t SendStatus(std::uintptr_t wParam, std::intptr_t lParam) {
        return platform::sendMessage(view->handle(), chat::UM_V2CHAT_STATUS, wParam, lParam);
    }
    QByteArray Packet(const QString& packetText) const { return packetText.toUtf8() + '\f'; }
    QByteArray Exit(const char* command, const QString& peer, const QString& reason = {}) const {
        return Packet(QString::fromLatin1(command) + u'\t' + peer + u'\t' + key +
                      (reason.isEmpty() ? QString() : QStringLiteral("::") + reason));
    }
    // What the client has sent so far, once the server has it all.
    qsizetype Settled() {
        SentBeforeMarker(Sent().size());
        return Sent().size();
    }
    QStringList CallsSince(qsizetype from) { return calls.Calls().mid(from); }
    static QString Named(const char* pattern, const QString& id = kPeerId) {
        return text(pattern).replace(QStringLiteral("%s"), NameOf(id));
    }

    CWhisperFrameWnd* chat = nullptr;
    CWhisperView* view = nullptr;
    QString key;
};

// Which medium a case runs with: its button, command, links and states.
struct MediumCase {
    const char* what;
    int command;
    int myLink;
    int incomingLink;
    int stateOffset;  // 0 video, 3 voice
    const char* requestCommand;
    const char* exitCommand;
    std::function<CSkinSelectBitmapButton&(CWhisperView&)> button;
};
const MediumCase kVideoCase{
    "video",
    chat::kVideoChatCommand,
    chat::kLinkMyVideoCall,
    chat::kLinkIncomingVideoCall,
    0,
    "VideoChatRequest",
    "VideoExit",
    [](CWhisperView& v) -> CSkinSelectBitmapButton& { return v.GetVideoButton(); }};
const MediumCase kVoiceCase{
    "voice",
    chat::kVoiceChatCommand,
    chat::kLinkMyVoiceCall,
    chat::kLinkIncomingVoiceCall,
    3,
    "VoiceChatRequest",
    "VoiceExit",
    [](CWhisperView& v) -> CSkinSelectBitmapButton& { return v.GetVoiceButton(); }};

// ---- Asking for a call ----

TEST_F(WhisperCallsTest, ARequestWhileACallIsPendingOrRunningIsRefusedByTheManagersState) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    ASSERT_NE(view->ErrorFormat().foreground().color(), view->NotifyFormat().foreground().color());
    struct Case {
        int state;
        bool video;
        bool sameWindow;
        int heldLink;  // 0: none
        const char* expected;
    } const cases[] = {
        {1, true, true, 0,
         "다른 대화창에서 이미 화상대화 요청 중입니다. 화상대화 요청 취소후 새로운 화상대화 "
         "요청이 가능합니다."},
        {1, true, false, 0,
         "다른 대화창에서 이미 화상대화 요청 중입니다. 화상대화 요청 취소후 새로운 화상대화 "
         "요청이 가능합니다."},
        {1, false, true, 0,
         "화상대화 요청 중에는 음성대화 요청이 불가능합니다. 화상대화 요청 취소후 음성대화 요청이 "
         "가능합니다."},
        {1, false, false, 0,
         "다른 대화창에서 이미 화상대화 요청 중입니다. 화상대화 요청 취소후 새로운 음성대화 "
         "요청이 가능합니다."},
        {2, true, true, 0,
         "화상대화 요청을 받고 있는 중에는 새로운 화상대화 요청이 불가능합니다. 화상대화 요청 "
         "거절후 새로운 화상대화 요청이 가능합니다."},
        {2, true, false, 1,
         "화상대화 요청을 받고 있는 중에는 새로운 화상대화 요청이 불가능합니다. 화상대화 요청 "
         "거절후 새로운 화상대화 요청이 가능합니다."},
        {2, true, false, 3,
         "다른 대화창에서 화상대화 요청을 받고 있는 중입니다. 화상대화 요청 거절후 새로운 "
         "화상대화 요청이 가능합니다."},
        {2, true, false, 0,
         "다른 대화창에서 화상대화 요청을 받고 있는 중입니다. 화상대화 요청 거절후 새로운 "
         "화상대화 요청이 가능합니다."},
        {2, false, true, 0,
         "화상대화 요청을 받고 있는 중에는 음성대화 요청이 불가능합니다. 화상대화 요청 거절후 "
         "음성대화 요청이 가능합니다."},
        {2, false, false, 3,
         "화상대화 요청을 받고 있는 중에는 음성대화 요청이 불가능합니다. 화상대화 요청 거절후 "
         "음성대화 요청이 가능합니다."},
        {2, false, false, 1,
         "다른 대화창에서 화상대화 요청을 받고 있는 중입니다. 화상대화 요청 거절후 새로운 "
         "음성대화 요청이 가능합니다."},
        {3, true, true, 0,
         "다른 대화창에서 이미 화상대화를 이용하고 있습니다. 화상대화 종료후 새로운 화상대화 "
         "요청이 가능합니다."},
        {3, false, true, 0,
         "이미 화상대화를 이용하고 있습니다. 화상대화 종료후 새로운 음성대화 요청이 가능합니다."},
        {3, false, false, 0,
         "다른 대화창에서 이미 화상대화를 이용하고 있습니다. 화상대화 종료후 새로운 음성대화 "
         "요청이 가능합니다."},
        {4, true, true, 0,
         "음성대화 요청 중에는 화상대화 요청이 불가능합니다. 음성대화 요청 취소후 화상대화 요청이 "
         "가능합니다."},
        {4, true, false, 2,
         "다른 대화창에서 이미 음성대화 요청 중입니다. 음성대화 요청 취소후 새로운 화상대화 "
         "요청이 가능합니다."},
        {4, false, true, 0,
         "다른 대화창에서 이미 음성대화 요청 중입니다. 음성대화 요청 취소후 새로운 음성대화 "
         "요청이 가능합니다."},
        {5, true, true, 0,
         "음성대화 요청을 받고 있는 중에는 화상대화 요청이 불가능합니다. 음성대화 요청 거절후 "
         "화상대화 요청이 가능합니다."},
        {5, true, false, 4,
         "음성대화 요청을 받고 있는 중에는 화상대화 요청이 불가능합니다. 음성대화 요청 거절후 "
         "화상대화 요청이 가능합니다."},
        {5, true, false, 2,
         "다른 대화창에서 음성대화 요청을 받고 있는 중입니다. 음성대화 요청 거절후 새로운 "
         "화상대화 요청이 가능합니다."},
        {5, false, true, 0,
         "음성대화 요청을 받고 있는 중에는 새로운 음성대화 요청이 불가능합니다. 음성대화 요청 "
         "거절후 새로운 음성대화 요청이 가능합니다."},
        {5, false, false, 2,
         "음성대화 요청을 받고 있는 중에는 새로운 음성대화 요청이 불가능합니다. 음성대화 요청 "
         "거절후 새로운 음성대화 요청이 가능합니다."},
        {5, false, false, 0,
         "다른 대화창에서 음성대화 요청을 받고 있는 중입니다. 음성대화 요청 거절후 새로운 "
         "음성대화 요청이 가능합니다."},
        {6, true, true, 0,
         "이미 음성대화를 이용하고 있습니다. 음성대화 종료후 새로운 화상대화 요청이 가능합니다."},
        {6, true, false, 0,
         "다른 대화창에서 이미 음성대화를 이용하고 있습니다. 음성대화 종료후 새로운 화상대화 "
         "요청이 가능합니다."},
        {6, false, true, 0,
         "다른 대화창에서 이미 음성대화를 이용하고 있습니다. 음성대화 종료후 새로운 음성대화 "
         "요청이 가능합니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "state " << c.state << (c.video ? " video" : " voice")
                     << (c.sameWindow ? " here" : " elsewhere") << " link " << c.heldLink);
        Reset();
        if (c.heldLink != 0)
            AddCallLink(c.heldLink);
        calls.Set(c.state, c.sameWindow ? key : kOtherKey, kOnlinePeerId);
        const qsizetype sent = Settled();
        const qsizetype asked = calls.Calls().size();
        ASSERT_TRUE(view->OnCommand(c.video ? chat::kVideoChatCommand : chat::kVoiceChatCommand));
        ASSERT_FALSE(Notices().isEmpty());
        EXPECT_EQ(Notices().back(), text(c.expected));
        EXPECT_EQ(LastStyle(), Style::Error);
        EXPECT_TRUE(CallsSince(asked).isEmpty());
        EXPECT_FALSE(view->GetVideoButton().IsSelected());
        EXPECT_FALSE(view->GetVoiceButton().IsSelected());
        EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
    }
}

TEST_F(WhisperCallsTest, OnlyAOneToOneChatAsksAndClosingDevicesWaitAndTheSettingCanForbidCalls) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId, kOnlinePeerId}));
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        SCOPED_TRACE(medium->what);
        Reset();
        const qsizetype sent = Settled();
        view->OnCommand(medium->command);
        ASSERT_EQ(Notices().size(), 1);
        EXPECT_EQ(Notices().back(), medium == &kVideoCase
                                        ? text("화상대화 요청이 불가능합니다. 화상대화는 오직 "
                                               "일대일만 가능합니다.")
                                        : text("음성대화 요청이 불가능합니다. 음성대화는 오직 "
                                               "일대일만 가능합니다."));
        EXPECT_EQ(LastStyle(), Style::Error);
        EXPECT_TRUE(calls.Calls().isEmpty());
        EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
    }

    // The peer who is left makes it one to one again; the devices are
    // still closing.
    {
        std::lock_guard guard(view->m_csUserList);
        view->m_saUserList.removeAll(kOnlinePeerId);
    }
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        SCOPED_TRACE(medium->what);
        Reset();
        calls.Set(VoiceVideoCalls::kNoCall, QString(), QString(), VoiceVideoCalls::kServiceStopped);
        view->OnCommand(medium->command);
        ASSERT_EQ(Notices().size(), 1);
        EXPECT_EQ(Notices().back(),
                  medium == &kVideoCase
                      ? text("현재 화상/음성 대화 장치를 닫고 있는 중입니다. 화상/음성 대화 장치가 "
                             "완전하게 닫히고 난 이후에 화상대화 요청이 가능합니다.")
                      : text("현재 화상/음성 대화 장치를 닫고 있는 중입니다. 화상/음성 대화 장치가 "
                             "완전하게 닫히고 난 이후에 음성대화 요청이 가능합니다."));
        EXPECT_TRUE(calls.Calls().isEmpty());
    }
}

TEST_F(WhisperCallsTest, TheSettingNSilencesTheButtons) {
    server->setConfigValue(QStringLiteral("IS_USE_V2CHAT"), QStringLiteral("N"));
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    const qsizetype sent = Settled();
    view->OnCommand(chat::kVideoChatCommand);
    view->OnCommand(chat::kVoiceChatCommand);
    EXPECT_TRUE(Notices().isEmpty());
    EXPECT_TRUE(calls.Calls().isEmpty());
    EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
}

TEST_F(WhisperCallsTest, ARequestSelectsTheButtonOffersCancelAndASecondPressWithdrawsIt) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        SCOPED_TRACE(medium->what);
        Reset();
        const bool video = medium == &kVideoCase;
        const qsizetype sent = Settled();
        const qsizetype asked = calls.Calls().size();
        CSkinSelectBitmapButton& button = medium->button(*view);
        ASSERT_TRUE(button.isVisible());
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_TRUE(button.IsSelected());
        ASSERT_EQ(Notices().size(), 1);
        EXPECT_EQ(Notices().back(),
                  Named(video ? "%s 님에게 화상대화를 요청합니다. 응답을 기다리거나 요청을 "
                                "취소(Ctrl+N)할 수 있습니다."
                              : "%s 님에게 음성대화를 요청합니다. 응답을 기다리거나 요청을 "
                                "취소(Ctrl+N)할 수 있습니다."));
        EXPECT_EQ(LastStyle(), Style::Notice);
        EXPECT_EQ(
            CallsSince(asked),
            QStringList{
                QStringLiteral("RequestListen %1 %2 %3").arg(kPeerId).arg(video ? 1 : 2).arg(key)});
        QString keyNow;
        EXPECT_EQ(calls.GetCurrentChat(keyNow), video ? 1 : 4);
        EXPECT_EQ(keyNow, key);
        // The link lies over the word "취소" of the text.
        const std::vector<chat::ActionLink> links = view->GetActionLinks().Records();
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].kind, medium->myLink);
        EXPECT_EQ(links[0].user, kPeerId);
        ASSERT_EQ(links[0].ranges.size(), 1u);
        const QString plain = view->GetOutputView()->document()->toPlainText();
        EXPECT_EQ(plain.mid(links[0].ranges[0].start, 2), chat::kWordCancel);
        EXPECT_EQ(plain.mid(links[0].ranges[0].start + 2, 8), QStringLiteral("(Ctrl+N)"));
        EXPECT_EQ(SentBeforeMarker(sent), Packet(QString::fromLatin1(medium->requestCommand) +
                                                 u'\t' + kPeerId + u'\t' + key));

        // The second press withdraws it.
        const qsizetype sentBefore = Sent().size();
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_FALSE(button.IsSelected());
        ASSERT_EQ(Notices().size(), 2);
        EXPECT_EQ(Notices().back(), video ? text("화상대화 대화 요청을 취소했습니다.")
                                          : text("음성대화 대화 요청을 취소했습니다."));
        EXPECT_EQ(calls.GetCurrentChat(keyNow), 0);
        EXPECT_FALSE(view->HasLink(medium->myLink));
        EXPECT_EQ(SentBeforeMarker(sentBefore), Exit(medium->exitCommand, kPeerId));
    }
}

TEST_F(WhisperCallsTest, WithoutACallManagerNoCallCanBeRequested) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    CV2ChatManager::Install(nullptr);
    const qsizetype sent = Settled();
    view->OnCommand(chat::kVideoChatCommand);
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Notices().back(), text("화상대화를 이용하실 수 없습니다. 다른 대화창에서 "
                                     "화상/음성대화를 이용중이거나 종료중입니다."));
    EXPECT_FALSE(view->GetVideoButton().IsSelected());
    EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
}

TEST_F(WhisperCallsTest, APeerOutsideTheDirectoryCannotBeAsked) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({QStringLiteral("nobody")}));
    const qsizetype sent = Settled();
    view->OnCommand(chat::kVoiceChatCommand);
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Notices().back(), text("음성대화를 이용하실 수 없습니다. 다른 대화창에서 "
                                     "화상/음성대화를 이용중이거나 종료중입니다."));
    EXPECT_EQ(LastStyle(), Style::Error);
    EXPECT_FALSE(view->GetVoiceButton().IsSelected());
    // The chat still asks the directory for the unknown user meanwhile.
    EXPECT_FALSE(SentBeforeMarker(sent).contains("ChatRequest"));
}

// ---- Requests of the peer ----

TEST_F(WhisperCallsTest, ARequestWhileBusyIsAnsweredAtOnceWithTheStateOrStatus) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    struct Case {
        int state;
        int status;
        const char* reason;
    } const cases[] = {
        {1, 11, "1"}, {2, 11, "2"}, {3, 13, "3"},  {4, 11, "4"},
        {5, 11, "5"}, {6, 13, "6"}, {0, 12, "12"}, {0, 13, "13"},
    };
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << medium->what << " state " << c.state << " status " << c.status);
            Reset();
            calls.Set(c.state, c.state != 0 ? kOtherKey : QString(), kOnlinePeerId, c.status);
            const qsizetype sent = Settled();
            const qsizetype asked = calls.Calls().size();
            if (medium == &kVideoCase)
                view->OnVideoChatRequested(kPeerId);
            else
                view->OnVoiceChatRequested(kPeerId);
            EXPECT_TRUE(Notices().isEmpty());
            EXPECT_TRUE(view->GetActionLinks().Records().empty());
            EXPECT_TRUE(CallsSince(asked).isEmpty());
            EXPECT_EQ(SentBeforeMarker(sent),
                      Exit(medium->exitCommand, kPeerId, QString::fromLatin1(c.reason)));
        }
    }
}

TEST_F(WhisperCallsTest, ARequestWhenIdlePromptsWithAcceptAndRefuseAndListens) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        SCOPED_TRACE(medium->what);
        Reset();
        const bool video = medium == &kVideoCase;
        const qsizetype sent = Settled();
        const qsizetype asked = calls.Calls().size();
        if (video)
            chat->OnVideoChatRequested(kPeerId);
        else
            chat->OnVoiceChatRequested(kPeerId);
        ASSERT_EQ(Notices().size(), 1);
        EXPECT_EQ(Notices().back(),
                  Named(video ? "%s 님이 화상대화를 요청하였습니다. 요청을 수락(Ctrl+Y)하거나 "
                                "거절(Ctrl+N)할 수 있습니다."
                              : "%s 님이 음성대화를 요청하였습니다. 요청을 수락(Ctrl+Y)하거나 "
                                "거절(Ctrl+N)할 수 있습니다."));
        EXPECT_EQ(LastStyle(), Style::Notice);
        const std::vector<chat::ActionLink> links = view->GetActionLinks().Records();
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].kind, medium->incomingLink);
        EXPECT_EQ(links[0].user, kPeerId);
        ASSERT_EQ(links[0].ranges.size(), 2u);
        const QString plain = view->GetOutputView()->document()->toPlainText();
        EXPECT_EQ(plain.mid(links[0].ranges[0].start, 2), chat::kWordAccept);
        EXPECT_EQ(plain.mid(links[0].ranges[1].start, 2), chat::kWordRefuse);
        EXPECT_EQ(plain.mid(links[0].ranges[1].start + 2, 8), QStringLiteral("(Ctrl+N)"));
        EXPECT_EQ(CallsSince(asked),
                  QStringList{QStringLiteral("SetCurrentChat %1 %2").arg(video ? 2 : 5).arg(key)});
        QString keyNow;
        EXPECT_EQ(calls.GetCurrentChat(keyNow), video ? 2 : 5);
        EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
    }
}

TEST_F(WhisperCallsTest, CallPacketsOfSomebodyOutsideTheChatDoNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    const QString stranger = kOnlinePeerId;
    const std::function<void()> packets[] = {
        [&] { chat->OnVideoChatRequested(stranger); },
        [&] { chat->OnVoiceChatRequested(stranger); },
        [&] { chat->StopVideoChat(stranger, QString()); },
        [&] { chat->StopVoiceChat(stranger, QStringLiteral("6")); },
        [&] { chat->StartVideoChat(stranger, QStringLiteral("127.0.0.1")); },
        [&] { chat->StartVoiceChat(stranger, QStringLiteral("127.0.0.1")); },
        [&] { chat->OnVideoChatRequested(QString()); },
    };
    int index = 0;
    for (const auto& packet : packets) {
        SCOPED_TRACE(index++);
        Reset();
        AddCallLink(chat::kLinkMyVideoCall);
        AddCallLink(chat::kLinkMyVoiceCall);
        calls.Set(VoiceVideoCalls::kVideoRequested, key, kPeerId);
        view->GetVideoButton().SetSelected(true);
        const QStringList before = Notices();
        const qsizetype sent = Settled();
        const qsizetype asked = calls.Calls().size();
        packet();
        EXPECT_EQ(Notices(), before);
        EXPECT_TRUE(CallsSince(asked).isEmpty());
        EXPECT_TRUE(view->GetVideoButton().IsSelected());
        EXPECT_TRUE(view->HasLink(chat::kLinkMyVideoCall));
        EXPECT_TRUE(view->HasLink(chat::kLinkMyVoiceCall));
        EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
    }
}

// ---- Accepting ----

TEST_F(WhisperCallsTest, AcceptingConnectsTheCallAndAVideoCallShowsTheParticipantArea) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        SCOPED_TRACE(medium->what);
        Reset();
        const bool video = medium == &kVideoCase;
        view->GetParticipantDrawing().SetVideoMode(false);
        if (view->IsParticipantAreaShown())
            view->OnToggleParticipantArea();
        ASSERT_FALSE(view->IsParticipantAreaShown());
        if (video)
            view->OnVideoChatRequested(kPeerId);
        else
            view->OnVoiceChatRequested(kPeerId);
        const qsizetype sent = Settled();
        const qsizetype asked = calls.Calls().size();
        view->AcceptCall(medium->incomingLink);
        EXPECT_EQ(
            CallsSince(asked),
            QStringList{QStringLiteral("RequestConnect %1 %2").arg(kPeerId).arg(video ? 3 : 4)});
        ASSERT_EQ(Notices().size(), 2);
        EXPECT_EQ(Notices().back(), Named(video ? "%s 님과 화상대화를 시작합니다."
                                                : "%s 님과 음성대화를 시작합니다."));
        EXPECT_EQ(LastStyle(), Style::Notice);
        EXPECT_TRUE(medium->button(*view).IsSelected());
        EXPECT_FALSE(view->HasLink(medium->incomingLink));
        EXPECT_EQ(view->IsParticipantAreaShown(), video);
        EXPECT_EQ(view->GetParticipantDrawing().IsVideoMode(), video);
        QString keyNow;
        EXPECT_EQ(calls.GetCurrentChat(keyNow), video ? 3 : 6);
        EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
    }
}

// Only a hidden area is toggled: a shown one stays shown when a video call
// starts, whichever side asked.
TEST_F(WhisperCallsTest, AVideoCallLeavesAShownParticipantAreaShown) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    const std::function<void()> starts[] = {
        [&] {
            view->OnVideoChatRequested(kPeerId);
            view->AcceptCall(chat::kLinkIncomingVideoCall);
        },
        [&] {
            view->OnCommand(chat::kVideoChatCommand);
            SendStatus(1, 0);
        },
    };
    int index = 0;
    for (const auto& start : starts) {
        SCOPED_TRACE(index++);
        Reset();
        view->GetParticipantDrawing().SetVideoMode(false);
        if (!view->IsParticipantAreaShown())
            view->OnToggleParticipantArea();
        ASSERT_TRUE(view->IsParticipantAreaShown());
        start();
        ASSERT_EQ(Notices().size(), 2);
        EXPECT_EQ(Notices().back(), Named("%s 님과 화상대화를 시작합니다."));
        EXPECT_TRUE(view->IsParticipantAreaShown());
        EXPECT_TRUE(view->GetParticipantDrawing().IsVideoMode());
    }
}

TEST_F(WhisperCallsTest, AcceptingWhatTheManagerCannotConnectRefusesTheRequest) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    struct Case {
        const char* what;
        bool connectSucceeds;
        bool connectPending;
        // The manager no longer holds the request for this chat: it holds
        // none, or another chat's received request of the same medium.
        enum { Kept, Forgotten, AnotherChatListens } request;
    } const cases[] = {
        {"connecting fails", false, false, Case::Kept},
        {"a connection is pending", true, true, Case::Kept},
        {"the prompt is stale", true, false, Case::Forgotten},
        {"another chat listens", true, false, Case::AnotherChatListens},
    };
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << medium->what << " " << c.what);
            Reset();
            const bool video = medium == &kVideoCase;
            if (video)
                view->OnVideoChatRequested(kPeerId);
            else
                view->OnVoiceChatRequested(kPeerId);
            calls.connectSucceeds = c.connectSucceeds;
            calls.connectPending = c.connectPending;
            const int listening =
                video ? VoiceVideoCalls::kVideoListening : VoiceVideoCalls::kVoiceListening;
            if (c.request == Case::Forgotten)
                calls.Set(VoiceVideoCalls::kNoCall, QString());
            else if (c.request == Case::AnotherChatListens)
                calls.Set(listening, kOtherKey, kOnlinePeerId);
            const qsizetype sent = Settled();
            const qsizetype asked = calls.Calls().size();
            view->AcceptCall(medium->incomingLink);
            if (c.request != Case::Kept) {
                for (const QString& call : CallsSince(asked))
                    EXPECT_FALSE(call.startsWith(QStringLiteral("RequestConnect")))
                        << qUtf8Printable(call);
            }
            ASSERT_EQ(Notices().size(), 3);
            EXPECT_EQ(Notices().at(1),
                      video ? text("화상대화를 이용하실 수 없습니다. 다른 대화창에서 "
                                   "화상/음성대화를 이용중이거나 종료중입니다.")
                            : text("음성대화를 이용하실 수 없습니다. 다른 대화창에서 "
                                   "화상/음성대화를 이용중이거나 종료중입니다."));
            EXPECT_EQ(Notices().at(2), video ? text("화상대화 요청을 거절했습니다.")
                                             : text("음성대화 요청을 거절했습니다."));
            EXPECT_FALSE(medium->button(*view).IsSelected());
            EXPECT_FALSE(view->HasLink(medium->incomingLink));
            QString keyNow;
            if (c.request == Case::AnotherChatListens) {
                EXPECT_EQ(calls.GetCurrentChat(keyNow), listening);
                EXPECT_EQ(keyNow, kOtherKey);
            } else {
                EXPECT_EQ(calls.GetCurrentChat(keyNow), 0);
            }
            EXPECT_EQ(SentBeforeMarker(sent), Exit(medium->exitCommand, kPeerId));
        }
    }
}

TEST_F(WhisperCallsTest, AcceptCallOfAnotherKindDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    view->OnVideoChatRequested(kPeerId);
    const qsizetype asked = calls.Calls().size();
    for (int kind : {0, 1, 2, 5, 6})
        view->AcceptCall(kind);
    EXPECT_TRUE(CallsSince(asked).isEmpty());
    EXPECT_TRUE(view->HasLink(chat::kLinkIncomingVideoCall));
    EXPECT_EQ(Notices().size(), 1);
}

// ---- The manager's reports ----

TEST_F(WhisperCallsTest, TheConnectionOfMyRequestStartsTheCallAndRecordsIt) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        SCOPED_TRACE(medium->what);
        Reset();
        const bool video = medium == &kVideoCase;
        view->GetParticipantDrawing().SetVideoMode(false);
        if (view->IsParticipantAreaShown())
            view->OnToggleParticipantArea();
        view->OnCommand(medium->command);
        ASSERT_TRUE(view->HasLink(medium->myLink));
        const qsizetype sent = Settled();
        SendStatus(1, 0);
        ASSERT_EQ(Notices().size(), 2);
        EXPECT_EQ(Notices().back(), Named(video ? "%s 님과 화상대화를 시작합니다."
                                                : "%s 님과 음성대화를 시작합니다."));
        EXPECT_EQ(LastStyle(), Style::Notice);
        EXPECT_FALSE(view->HasLink(medium->myLink));
        EXPECT_EQ(view->IsParticipantAreaShown(), video);
        EXPECT_EQ(view->GetParticipantDrawing().IsVideoMode(), video);
        const QByteArray packets = SentBeforeMarker(sent);
        EXPECT_TRUE(packets.startsWith("ACTLOG\t")) << packets.constData();
        EXPECT_TRUE(packets.contains(video ? "\tVIDEO_STARTED\t" : "\tVOICE_STARTED\t"))
            << packets.constData();
        EXPECT_EQ(packets.count('\f'), 1);
    }
    // Without a request of mine a connection report shows nothing.
    Reset();
    const qsizetype sent = Settled();
    SendStatus(1, 0);
    EXPECT_TRUE(Notices().isEmpty());
    EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
}

TEST_F(WhisperCallsTest, FailuresOfTheCallThreadsShowTheirTextAndLeaveTheCall) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    const char* const expected[] = {
        nullptr,
        "화상 전송을 위한 소켓의 생성이 실패하였습니다. 대화 중 화상 기능은 사용하실 수 없습니다.",
        "음성 전송을 위한 소켓의 생성이 실패하였습니다. 대화 중 음성 기능은 사용하실 수 없습니다.",
        "대화 상대방과의 화상 전송 소켓 연결이 실패하였습니다. 대화 중 화상 기능은 사용하실 수 "
        "없습니다.",
        "대화 상대방과의 음성 전송 소켓 연결이 실패하였습니다. 대화 중 음성 기능은 사용하실 수 "
        "없습니다.",
        "화상 장치(카메라)의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다.",
        "화상 장치(카메라)가 없거나 '사용하지 않음'으로 설정되어 있어 화상 기능을 사용하실 수 "
        "없습니다.",
        "화상 장치의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다(오류 "
        "코드 : 7).",
        "화상 장치의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다(오류 "
        "코드 : 8).",
        "화상 장치의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다(오류 "
        "코드 : 9).",
        "화상 장치의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다(오류 "
        "코드 : 10).",
        "화상 장치의 초기화가 실패하였습니다. 내 화상을 상대방에게 전송하실 수 없습니다(오류 "
        "코드 : 11).",
        "음성 입력 장치의 초기화가 실패하였습니다. 내 음성을 상대방에게 전송하실 수 없습니다.",
        "음성 출력 장치의 초기화가 실패하였습니다. 상대방의 음성을 들으실 수 없습니다.",
        "음성 장치의 초기화가 실패하였습니다. 대화 중 음성 기능은 사용하실 수 없습니다.",
        "음성 입력 장치가 없거나 '사용하지 않음'으로 설정되어 있습니다. 내 음성을 상대방에게 "
        "전송하실 수 없습니다.",
        "음성 출력 장치가 없거나 '사용하지 않음'으로 설정되어 있습니다. 상대방의 음성을 들으실 "
        "수 없습니다.",
        "음성 장치가 없거나 '사용하지 않음'으로 설정되어 있습니다. 대화 중 음성 기능은 사용하실 "
        "수 없습니다.",
        nullptr,
    };
    for (int code = 0; code <= 18; ++code) {
        SCOPED_TRACE(code);
        Reset();
        calls.Set(VoiceVideoCalls::kVideoConnected, key, kPeerId, VoiceVideoCalls::kServiceRunning);
        view->GetVideoButton().SetSelected(true);
        const qsizetype asked = calls.Calls().size();
        SendStatus(2, code);
        if (expected[code] == nullptr) {
            EXPECT_TRUE(Notices().isEmpty());
        } else {
            ASSERT_EQ(Notices().size(), 1);
            EXPECT_EQ(Notices().back(), text(expected[code]));
            EXPECT_EQ(LastStyle(), Style::Error);
        }
        EXPECT_TRUE(CallsSince(asked).isEmpty());
        EXPECT_TRUE(view->GetVideoButton().IsSelected());
    }
    // Other reports and codes far outside show nothing.
    Reset();
    SendStatus(2, -1);
    SendStatus(2, 1000);
    SendStatus(3, 1);
    SendStatus(0, 1);
    EXPECT_TRUE(Notices().isEmpty());
}

// ---- Ending ----

TEST_F(WhisperCallsTest, EndingARequestOrCallFollowsTheManagersStateAndTheLinks) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    // In video terms; the voice run adds 3 to the states and 1 to the link
    // kinds. States 1 requested, 2 received, 3 connected.
    struct Case {
        const char* what;
        bool here;  // the manager's call is this chat's
        int state;
        int link;  // 0 none
        bool byMe;
        bool alone;  // the peer has left the chat
        const char* videoText;
        const char* voiceText;
        Style style;
        bool exitToPeer;
        const char* managerCall;  // "" none
        bool buttonAfter;
    } const cases[] = {
        {"elsewhere: I cancel my request", false, 0, 1, true, false,
         "화상대화 대화 요청을 취소했습니다.", "음성대화 대화 요청을 취소했습니다.", Style::Error,
         true, "", false},
        {"elsewhere: I refuse a request", false, 0, 3, true, false, "화상대화 요청을 거절했습니다.",
         "음성대화 요청을 거절했습니다.", Style::Error, true, "", false},
        {"elsewhere: the peer refuses my request", false, 0, 1, false, false,
         "%s 님이 화상 대화 요청을 거절하였습니다.", "%s 님이 음성 대화 요청을 거절하였습니다.",
         Style::Error, true, "", false},
        {"elsewhere: the peer withdraws its request", false, 0, 3, false, false,
         "%s 님이 화상대화 대화 요청을 취소하셨습니다.",
         "%s 님이 음성대화 대화 요청을 취소하셨습니다.", Style::Error, true, "", false},
        {"elsewhere: nothing left", false, 0, 0, true, false, nullptr, nullptr, Style::Error, false,
         "", false},
        {"here: the peer ends the call", true, 3, 0, false, false,
         "%s 님께서 화상대화를 중지하여 화상대화를 종료합니다.",
         "%s 님께서 음성대화를 중지하여 음성대화를 종료합니다.", Style::Error, false, "StopThreads",
         false},
        {"here: the peer withdraws its request", true, 2, 3, false, false,
         "%s 님이 화상대화 대화 요청을 취소하셨습니다.",
         "%s 님이 음성대화 대화 요청을 취소하셨습니다.", Style::Error, false, "SetCurrentChat 0 ",
         true},
        {"here: the peer refuses my request", true, 1, 1, false, false,
         "%s 님이 화상 대화 요청을 거절하였습니다.", "%s 님이 음성 대화 요청을 거절하였습니다.",
         Style::Error, false, "SetCurrentChat 0 ", false},
        {"here: I end the call", true, 3, 0, true, false, "%s 님과 화상대화를 종료합니다.",
         "%s 님과 음성대화를 종료합니다.", Style::Notice, true, "StopThreads", false},
        {"here: I end the call the peer has left", true, 3, 0, true, true, "화상대화를 종료합니다.",
         "음성대화를 종료합니다.", Style::Notice, false, "StopThreads", false},
        {"here: I refuse a request", true, 2, 3, true, false, "화상대화 요청을 거절했습니다.",
         "음성대화 요청을 거절했습니다.", Style::Error, true, "SetCurrentChat 0 ", true},
        {"here: I cancel my request", true, 1, 1, true, false, "화상대화 대화 요청을 취소했습니다.",
         "음성대화 대화 요청을 취소했습니다.", Style::Error, true, "SetCurrentChat 0 ", false},
        {"here: the other medium's call, by me", true, 5, 0, true, false, nullptr, nullptr,
         Style::Error, false, "", true},
        {"here: the other medium's call, by the peer", true, 5, 0, false, false, nullptr, nullptr,
         Style::Error, false, "", true},
    };
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        const bool video = medium == &kVideoCase;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << medium->what << ": " << c.what);
            Reset();
            {
                std::lock_guard guard(view->m_csUserList);
                if (!view->m_saUserList.contains(kPeerId))
                    view->m_saUserList.append(kPeerId);
            }
            if (c.link != 0)
                AddCallLink(c.link + (video ? 0 : 1));
            const int state = c.state == 0 ? 0 : (c.state + medium->stateOffset - 1) % 6 + 1;
            if (c.here)
                calls.Set(state, key, kPeerId, VoiceVideoCalls::kServiceRunning);
            else
                calls.Set(VoiceVideoCalls::kVoiceConnected - medium->stateOffset, kOtherKey,
                          kOnlinePeerId, VoiceVideoCalls::kServiceRunning);
            medium->button(*view).SetSelected(true);
            view->GetParticipantDrawing().SetVideoMode(true);
            if (c.alone) {
                std::lock_guard guard(view->m_csUserList);
                view->m_saUserList.removeAll(kPeerId);
            }
            const QStringList before = Notices();
            const qsizetype sent = Settled();
            const qsizetype asked = calls.Calls().size();
            const QString sender = c.byMe ? kOwnId : kPeerId;
            if (video)
                view->StopVideoChat(sender, QString());
            else
                view->StopVoiceChat(sender, QString());

            const char* expected = video ? c.videoText : c.voiceText;
            if (expected == nullptr) {
                EXPECT_EQ(Notices(), before);
            } else {
                ASSERT_EQ(Notices().size(), before.size() + 1);
                EXPECT_EQ(Notices().back(), Named(expected));
                EXPECT_EQ(LastStyle(), c.style);
            }
            const QString managerCall = QString::fromLatin1(c.managerCall);
            EXPECT_EQ(CallsSince(asked),
                      managerCall.isEmpty() ? QStringList() : QStringList{managerCall});
            EXPECT_EQ(medium->button(*view).IsSelected(), c.buttonAfter);
            // Every answer word of the medium is plain text now.
            for (int kind = chat::kLinkMyVideoCall; kind <= chat::kLinkIncomingVoiceCall; ++kind)
                EXPECT_FALSE(view->HasLink(kind)) << kind;
            // Only a video end leaves the video mode.
            EXPECT_EQ(view->GetParticipantDrawing().IsVideoMode(), !video);
            EXPECT_EQ(SentBeforeMarker(sent),
                      c.exitToPeer ? Exit(medium->exitCommand, kPeerId) : QByteArray());
        }
    }
}

// A peer the directory does not know has no name to show.
TEST_F(WhisperCallsTest, ACallEndedByAPeerWithoutANameSaysTheOtherSideEndedIt) {
    const QString stranger = QStringLiteral("nobody");
    ASSERT_NO_FATAL_FAILURE(OpenWith({stranger}));
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        SCOPED_TRACE(medium->what);
        Reset();
        const bool video = medium == &kVideoCase;
        calls.Set(video ? VoiceVideoCalls::kVideoConnected : VoiceVideoCalls::kVoiceConnected, key,
                  stranger, VoiceVideoCalls::kServiceRunning);
        medium->button(*view).SetSelected(true);
        const qsizetype asked = calls.Calls().size();
        if (video)
            chat->StopVideoChat(stranger, QString());
        else
            chat->StopVoiceChat(stranger, QString());
        ASSERT_EQ(Notices().size(), 1);
        EXPECT_EQ(Notices().back(),
                  video ? text("상대방이 화상대화를 중지하여 화상대화를 종료합니다.")
                        : text("상대방이 음성대화를 중지하여 음성대화를 종료합니다."));
        EXPECT_EQ(LastStyle(), Style::Error);
        EXPECT_FALSE(medium->button(*view).IsSelected());
        EXPECT_EQ(CallsSince(asked), QStringList{QStringLiteral("StopThreads")});
    }
}

TEST_F(WhisperCallsTest, ThePeersReasonSaysWhyItRefusedMyRequest) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    struct Case {
        const char* reason;
        const char* videoText;
        const char* voiceText;
    } const cases[] = {
        {"", "%s 님이 화상 대화 요청을 거절하였습니다.",
         "%s 님이 음성 대화 요청을 거절하였습니다."},
        {"1", "%s 님이 이미 화상대화를 요청한 상태입니다.", nullptr},
        {"2", "%s 님이 이미 화상대화 요청을 받은 상태입니다.", nullptr},
        {"3", "%s 님이 이미 화상대화를 이용하고 있습니다.", nullptr},
        {"4", "%s 님이 이미 음성대화를 요청한 상태입니다.", nullptr},
        {"5", "%s 님이 이미 음성대화 요청을 받은 상태입니다.", nullptr},
        {"6", "%s 님이 이미 음성대화를 이용하고 있습니다.", nullptr},
        {"12", "%s 님은 화상/음성 대화 장치를 종료하고 있는 중입니다.", nullptr},
        {"13", "%s 님이 이미 화상/음성대화를 이용하고 있습니다.", nullptr},
        {"7", "%s 님이 화상 대화 요청을 거절하였습니다.",
         "%s 님이 음성 대화 요청을 거절하였습니다."},
        {"0", "%s 님이 화상 대화 요청을 거절하였습니다.",
         "%s 님이 음성 대화 요청을 거절하였습니다."},
        {"busy", "%s 님이 화상 대화 요청을 거절하였습니다.",
         "%s 님이 음성 대화 요청을 거절하였습니다."},
    };
    for (const MediumCase* medium : {&kVideoCase, &kVoiceCase}) {
        const bool video = medium == &kVideoCase;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << medium->what << " reason '" << c.reason << "'");
            Reset();
            view->OnCommand(medium->command);
            ASSERT_TRUE(medium->button(*view).IsSelected());
            const qsizetype sent = Settled();
            if (video)
                chat->StopVideoChat(kPeerId, QString::fromLatin1(c.reason));
            else
                chat->StopVoiceChat(kPeerId, QString::fromLatin1(c.reason));
            const char* expected = video || c.voiceText == nullptr ? c.videoText : c.voiceText;
            ASSERT_EQ(Notices().size(), 2);
            EXPECT_EQ(Notices().back(), Named(expected));
            EXPECT_EQ(LastStyle(), Style::Error);
            EXPECT_FALSE(medium->button(*view).IsSelected());
            EXPECT_FALSE(view->HasLink(medium->myLink));
            QString keyNow;
            EXPECT_EQ(calls.GetCurrentChat(keyNow), 0);
            EXPECT_EQ(SentBeforeMarker(sent), QByteArray());
        }
    }
}

// ---- Through the frame and the server ----

TEST_F(WhisperCallsTest, ThePeersAddressReachesTheManagerThroughTheFrame) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    view->OnCommand(chat::kVideoChatCommand);
    const qsizetype asked = calls.Calls().size();
    chat->StartVideoChat(kPeerId, QStringLiteral("10.1.2.3"));
    chat->StartVoiceChat(kPeerId, QStringLiteral("10.1.2.4"));
    EXPECT_EQ(CallsSince(asked),
              (QStringList{QStringLiteral("ConnectToPeer %1 1 10.1.2.3 %2").arg(kPeerId, key),
                           QStringLiteral("ConnectToPeer %1 2 10.1.2.4 %2").arg(kPeerId, key)}));
    QString keyNow;
    EXPECT_EQ(calls.GetCurrentChat(keyNow), VoiceVideoCalls::kVideoConnected);
}

TEST_F(WhisperCallsTest, ARequestFromTheServerWhileBusyIsRefusedWithTheState) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    calls.Set(VoiceVideoCalls::kVoiceConnected, kOtherKey, kOnlinePeerId,
              VoiceVideoCalls::kServiceRunning);
    ASSERT_TRUE(server->sendPacket(session, {QStringLiteral("VideoChatRequest"), kPeerId, key}));
    const QByteArray refusal = Exit("VideoExit", kPeerId, QStringLiteral("6"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sent().contains(refusal); }, kWaitMs));
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(WhisperCallsTest, APeerWhoIsBusyAnswersMyRequestWithItsReason) {
    ASSERT_TRUE(server->playUser(kPeerId));
    ASSERT_TRUE(server->setPlayedCallBusy(kPeerId, QStringLiteral("6")));
    ASSERT_NO_FATAL_FAILURE(OpenWith({kPeerId}));
    view->OnCommand(chat::kVideoChatCommand);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notices().size() == 2; }, kWaitMs));
    EXPECT_EQ(Notices().back(), Named("%s 님이 이미 음성대화를 이용하고 있습니다."));
    EXPECT_FALSE(view->GetVideoButton().IsSelected());
    QString keyNow;
    EXPECT_EQ(calls.GetCurrentChat(keyNow), 0);
}

}  // namespace
