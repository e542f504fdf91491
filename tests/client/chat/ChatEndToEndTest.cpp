// Two clients chat through the local messenger server: kimmj's client runs
// in this process as the program makes it, leesy's as a program of its own
// (the client's core is one per process). What one window sends must show
// in the other: a short message, a long one that travels in pieces, one
// with an emoticon; users the server plays join a group chat, answer and
// leave it; the saved conversation reads back as a chat backup item; and
// the presence the user picks from the main window's presence menu shows on
// his own row of an open chat.

#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "controls/CCtrlMessageBar.h"
#include "controls/CRichEditCtrlEx.h"
#include "controls/menu/NewMenuPopup.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/FormatUserDisplayName.h"
#include "tests/client/chat/helpers/ChatPeerTexts.h"
#include "tests/client/chat/helpers/ChatTwoClientsTest.h"
#include "tests/client/chat/helpers/ChatTyping.h"
#include "tests/client/chat/helpers/TrackedWhisperFrames.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/controls/menu/OpenedMenu.h"
#include "tests/servers/messenger/PlayedUsers.h"

namespace {

using chatpeer::kOwnId;
using chatpeer::kPeerId;
using chatpeer::kWaitMs;
// Played by the server: a colleague who answers, and one she invites.
const QString kColleagueId = QStringLiteral("choiyj");
const QString kInviteeId = QStringLiteral("jungdh");

using ChatEndToEndTest = chatpeer::ChatTwoClientsTest;

// The picture of the user's row in the chat's participant list; -1 without one.
int RowImageOf(CWhisperView& view, const QString& userId) {
    QTreeWidgetItem* row = view.GetParticipantList()->FindUserRow(userId);
    return row != nullptr ? row->data(0, Qt::UserRole).toInt() : -1;
}

// Opens the main view's presence menu, as its arrow button does, and picks
// the item of the command.
void ChooseFromPresenceMenu(CMainView& mainView, std::uintptr_t command) {
    menutest::WhenAMenuOpens(
        [&] { ASSERT_TRUE(mainView.HandleCommand(CMainView::kCommandMyStateArrow)); },
        [command](QMenu& menu) {
            EXPECT_TRUE(menutest::Choose(menu, command))
                << "no item " << command << " in the presence menu";
        },
        kWaitMs);
}

TEST_F(ChatEndToEndTest, MessagesShortLongAndWithAnEmoticonShowInTheOtherWindow) {
    ASSERT_TRUE(server->setConfigValue(QStringLiteral("USER_MARK_DUPLICATION_PREVENTION_TIME"),
                                       QStringLiteral("5")));
    ASSERT_TRUE(server->setConfigValue(QStringLiteral("WHISPER_ALERT"),
                                       QStringLiteral("대화 내용은 보관됩니다: 주의하세요")));
    ASSERT_NO_FATAL_FAILURE(StartPeer());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The chat settings of the server reach the client's directory as sent.
    EXPECT_EQ(CDBEmulator::Instance().GetConfigurationInfo(
                  QStringLiteral("USER_MARK_DUPLICATION_PREVENTION_TIME")),
              u"5");
    CWhisperView* view = OpenChat({kPeerId});
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(OutputContains(*view, QStringLiteral("대화 내용은 보관됩니다: 주의하세요")));

    // Short, both ways.
    const QString hello = QStringLiteral("안녕하세요, 서연 씨");
    TypeAndSend(*view, hello);
    EXPECT_TRUE(peer->OutputContains(hello));
    EXPECT_TRUE(peer->WaitFor(u"participants", [](const QString& ids) {
        QStringList sorted = ids.split(u' ');
        sorted.sort();
        return sorted == QStringList{QStringLiteral("kimmj"), QStringLiteral("leesy")};
    }));
    peer->Say(QStringLiteral("send 네, 민준 님 반갑습니다"));
    EXPECT_TRUE(OutputContains(*view, QStringLiteral("네, 민준 님 반갑습니다")));

    // Long, in pieces, both ways; every line in its place. The message
    // shows only once its last piece has come: the server holds a piece
    // back on its way to leesy until the test lets it go.
    const int peerSession = server->sessionOfUser(kPeerId);
    server->holdNextChatPacket(peerSession, QStringLiteral("RTFNEXT"));
    TypeAndSend(*view, chatpeer::longText());
    // kimmj's client answers leesy's request for the piece on this thread.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server->waitForHeldChatPacket(peerSession, 0); }, kWaitMs));
    // leesy writes meanwhile; once kimmj has that, leesy's window has
    // shown all it had, which must not be the held message yet.
    peer->Say(QStringLiteral("send 잠시만요"));
    EXPECT_TRUE(OutputContains(*view, QStringLiteral("잠시만요")));
    const std::optional<QString> waiting =
        peer->WaitFor(u"output", [](const QString& out) { return out.contains(u"잠시만요"); });
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->contains(chatpeer::longText()));
    EXPECT_EQ(server->releaseHeldChatPackets(peerSession), 1);
    EXPECT_TRUE(peer->OutputContains(chatpeer::longText()));
    peer->Say(QStringLiteral("sendlong"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->GetOutputView()->toPlainText().count(chatpeer::longText()) == 2; },
        kWaitMs));
    EXPECT_TRUE(view->m_mapRecvChain.empty());

    // The emoticon arrives as a picture before the text typed after it.
    peer->Say(QStringLiteral("emoticon"));
    EXPECT_TRUE(OutputContains(*view, chatpeer::kPictureCharacter + chatpeer::emoticonText()));

    // leesy's saved conversation is a chat backup item of both users that
    // holds what was said.
    peer->Say(QStringLiteral("save"));
    const std::optional<QString> backup = peer->WaitFor(u"backup");
    ASSERT_TRUE(backup);
    std::unique_ptr<IMD> item(CreateMDFromFile(*backup, nullptr));
    ASSERT_NE(item, nullptr) << backup->toStdString();
    EXPECT_TRUE(item->IsLoaded());
    EXPECT_EQ(item->GetKind(), CMDFile::kWhisperBackup);
    QStringList ids;
    item->GetPeerIds(ids);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{kOwnId, kPeerId}));
    for (const QString& said : {hello, QStringLiteral("네, 민준 님 반갑습니다"),
                                chatpeer::longText(), chatpeer::emoticonText()})
        EXPECT_TRUE(item->GetBody().contains(said)) << said.toStdString();
}

TEST_F(ChatEndToEndTest, AColleagueThatTheServerPlaysAnswersInvitesAndTheInviteeLeaves) {
    ASSERT_TRUE(server->playUser(kColleagueId));
    ASSERT_TRUE(server->playUser(kInviteeId));
    ASSERT_NO_FATAL_FAILURE(StartPeer());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CWhisperView* view = OpenChat({kPeerId, kColleagueId});
    ASSERT_NE(view, nullptr);

    const QString greeting = QStringLiteral("다 같이 인사해요");
    TypeAndSend(*view, greeting);
    EXPECT_TRUE(peer->OutputContains(greeting));
    const QString answer = QString::fromUtf8(messengerserver::PlayedUsers::kDefaultReply);
    EXPECT_TRUE(OutputContains(*view, answer));
    EXPECT_TRUE(peer->OutputContains(answer));

    QString error;
    ASSERT_TRUE(server->inviteToChat(kColleagueId, kInviteeId, {}, &error)) << error.toStdString();
    const QString joined =
        QStringLiteral("%1 님이 대화에 참여했습니다.").arg(DisplayName(kInviteeId));
    EXPECT_TRUE(OutputContains(*view, joined));
    EXPECT_TRUE(peer->OutputContains(joined));
    EXPECT_TRUE(view->IsParticipant(kInviteeId));
    EXPECT_TRUE(peer->WaitFor(u"participants", [](const QString& ids) {
        return ids.split(u' ').contains(QStringLiteral("jungdh"));
    }));

    // Both played users answer the next message: three answers in all.
    TypeAndSend(*view, QStringLiteral("환영합니다"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->GetOutputView()->toPlainText().count(answer) == 3; }, kWaitMs));

    ASSERT_TRUE(server->leaveChat(kInviteeId, {}, &error)) << error.toStdString();
    const QString left =
        QStringLiteral("%1 님이 대화창을 나가셨습니다.").arg(DisplayName(kInviteeId));
    EXPECT_TRUE(OutputContains(*view, left));
    EXPECT_TRUE(peer->OutputContains(left));
    EXPECT_FALSE(view->IsParticipant(kInviteeId));
    EXPECT_TRUE(view->IsParticipant(kColleagueId));
}

TEST_F(ChatEndToEndTest, APresenceChosenFromTheMenuShowsOnTheOwnRowOfAnOpenChat) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CWhisperView* view = OpenChat({kColleagueId});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(RowImageOf(*view, kOwnId), 1) << "online";
    const int session = server->sessionOfUser(kOwnId);

    ASSERT_NO_FATAL_FAILURE(
        ChooseFromPresenceMenu(*frame->GetMainView(), CMainView::kCommandStateAway));
    // The menu's choice reaches the frame once the menu has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowImageOf(*view, kOwnId) == 2; }, kWaitMs))
        << "away";
    EXPECT_TRUE(view->GetMessageBar()->GetMessageText().contains(
        QStringLiteral("회원님은 현재 [자리 비움]으로 설정되어 있습니다.")))
        << view->GetMessageBar()->GetMessageText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return server->packetsReceived(session, {"Icon"}).contains("Icon\t2\f"); },
        kWaitMs));

    ASSERT_NO_FATAL_FAILURE(
        ChooseFromPresenceMenu(*frame->GetMainView(), CMainView::kCommandStateOnline));
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowImageOf(*view, kOwnId) == 1; }, kWaitMs));
    EXPECT_FALSE(view->GetMessageBar()->GetMessageText().contains(QStringLiteral("회원님은")));
}

}  // namespace
