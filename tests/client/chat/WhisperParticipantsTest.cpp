// The participants of real chat windows logged in to the local messenger
// server as kimmj: the first rows, users who join, are invited or leave in
// chats of two and three, packets from users outside the chat, users the
// directory does not know yet, the presence bar, announcing an invitation
// and relabelling when the presentation method changes.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/ChatConstants.h"
#include "controls/CCtrlMessageBar.h"
#include "controls/MessageBarLayout.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/FormatUserDisplayName.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

using chattest::kOwnId;
using chattest::kWaitMs;

// Users of the sample organisation: leesy offline with the chat name
// "늘 웃자", jungdh online in the second picture set, limsa away, chosw
// busy in the second set, choiyj in a meeting.
const QString kLeesy = QStringLiteral("leesy");
const QString kJungdh = QStringLiteral("jungdh");
const QString kLimsa = QStringLiteral("limsa");
const QString kChosw = QStringLiteral("chosw");

struct Row {
    QString label;
    QString userId;
    int image;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.label.toStdString() << ", " << row.userId.toStdString() << ", "
               << row.image << "}";
}

// The chat windows of the test are the client's open chats.
struct ChatWindows : clienttest::ClientWindows {
    std::vector<platform::WindowHandle> whisperWindows() override { return chats; }
    std::vector<platform::WindowHandle> chats;
};

class WhisperParticipantsTest : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpChat());
        CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(1, false);
        ASSERT_TRUE(LogIn());
    }
    void TearDown() override {
        CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(1, false);
        TearDownChat();
    }

    // A chat with peers; the view is kept in `view`.
    CWhisperFrameWnd* Open(const QStringList& peers, const QString& key = QString()) {
        CWhisperFrameWnd* chat = OpenChat(peers, key);
        view = ViewOf(chat);
        return view != nullptr ? chat : nullptr;
    }
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        CInviteUserListView& list = *view->GetParticipantList();
        for (int at = 0; at < list.topLevelItemCount(); ++at) {
            const QTreeWidgetItem* item = list.topLevelItem(at);
            rows.push_back({item->text(0), item->text(1), item->data(0, Qt::UserRole).toInt()});
        }
        return rows;
    }
    QStringList Participants() const {
        QStringList ids;
        view->GetParticipants(ids);
        return ids;
    }
    QString Output() const { return view->GetOutputView()->toPlainText(); }
    static QString FirstName(const QString& id) {
        QString name;
        GetUserDetailName(CDBEmulator::Instance().GetUserName(id), name);
        return name;
    }
    QByteArray Packet(const QString& text) const { return text.toUtf8() + '\f'; }

    CWhisperView* view = nullptr;
};

// ---- First rows ----

TEST_F(WhisperParticipantsTest, FirstRowsAskAwayUsersAndLogTheChatThisClientOpened) {
    const qsizetype from = Sent().size();
    CWhisperFrameWnd* chat = Open({kJungdh, kLimsa, kChosw});
    ASSERT_NE(chat, nullptr);
    const QString key = view->GetChatKey();

    const std::vector<Row> expected = {
        {FirstName(kJungdh) + QStringLiteral(" 메신저개발팀"), kJungdh, 1 + 8},
        {FirstName(kLimsa) + QStringLiteral(" 경영지원본부"), kLimsa, 2},
        {FirstName(kChosw) + QStringLiteral(" 서버파트"), kChosw, 5 + 8},
        {FirstName(kOwnId) + QStringLiteral(" 인사팀"), kOwnId, 1},
    };
    EXPECT_EQ(Rows(), expected);
    for (const QString& id : {kJungdh, kLimsa, kChosw, kOwnId})
        EXPECT_TRUE(view->GetParticipantDrawing().HasUser(id)) << id.toStdString();
    EXPECT_EQ(view->GetParticipantList()->currentItem(),
              view->GetParticipantList()->topLevelItem(0));

    const QByteArray sent = SentBeforeMarker(from);
    const QList<QByteArray> absenceRequests =
        server->packetsReceived(session, {"WhisperOutMessageRQ"});
    EXPECT_EQ(absenceRequests,
              (QList<QByteArray>{
                  Packet(QStringLiteral("WhisperOutMessageRQ\tlimsa\t%1\tkimmj").arg(key)),
                  Packet(QStringLiteral("WhisperOutMessageRQ\tchosw\t%1\tkimmj").arg(key))}));
    const QList<QByteArray> logs = server->packetsReceived(session, {"ACTLOG"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith(("ACTLOG\tWHISPER_INVITE\t" + key + '\t').toUtf8()));
    for (const QString& id : {kJungdh, kLimsa, kChosw})
        EXPECT_TRUE(logs[0].contains(id.toUtf8())) << id.toStdString();
    EXPECT_FALSE(sent.contains("UDT\t"));
}

TEST_F(WhisperParticipantsTest, AChatOpenedElsewhereIsNotLogged) {
    // The own user is away: nobody asks himself for his absence message.
    ASSERT_TRUE(CDBEmulator::Instance().SetUserState(kOwnId, 2, QString()));
    ASSERT_NE(Open({kLeesy}, QStringLiteral("17leesy")), nullptr);
    EXPECT_EQ(Rows().size(), 2u);
    SentBeforeMarker(0);
    EXPECT_TRUE(server->packetsReceived(session, {"ACTLOG"}).isEmpty());
    // leesy is offline, not away: no absence message is asked for.
    EXPECT_TRUE(server->packetsReceived(session, {"WhisperOutMessageRQ"}).isEmpty());
    ASSERT_TRUE(CDBEmulator::Instance().SetUserState(kOwnId, 1, QString()));
}

TEST_F(WhisperParticipantsTest, TwoUsersOfOneNameEachGetARow) {
    CDBEmulator::Instance().AddOrganization(
        QStringLiteral("leesy2"), QStringLiteral("D110"), QStringLiteral("10.0.0.7"),
        QStringLiteral("1"), CDBEmulator::Instance().GetUserName(kLeesy), QStringLiteral("9"),
        QStringLiteral("0"), QStringLiteral("늘 웃자"));
    ASSERT_NE(Open({kLeesy, QStringLiteral("leesy2")}), nullptr);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, rows[1].label);
    EXPECT_EQ(rows[0].userId, kLeesy);
    EXPECT_EQ(rows[1].userId, QStringLiteral("leesy2"));
}

// ---- Users the directory does not know yet ----

TEST_F(WhisperParticipantsTest, AnUnknownUserGetsARowAtOnceAndIsRelabelledWhenHeArrives) {
    CDBEmulator& directory = CDBEmulator::Instance();
    ASSERT_TRUE(directory.RemoveOrganization(kChosw));
    // The server keeps its answer back, so the chat shows what it knows.
    server->setSilent(true, session);
    CWhisperFrameWnd* chat = Open({kChosw});
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(WaitForPacket("USR"));
    EXPECT_EQ(Rows()[0], (Row{QStringLiteral(" "), kChosw, 0}));
    EXPECT_TRUE(view->GetParticipantDrawing().HasUser(kChosw));
    const QByteArray request = server->packetsReceived(session, {"USR"}).value(0);
    const QList<QByteArray> fields = request.chopped(1).split('\t');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1], "chosw");
    EXPECT_TRUE(server->packetsReceived(session, {"WhisperOutMessageRQ"}).isEmpty());

    server->setSilent(false, session);
    const QString nameText = QStringLiteral("조수원#선임#서버파트#내선 2112#010-1234-2112");
    ASSERT_TRUE(server->sendPacket(
        session, {"UOrganization", "chosw", "D211", "10.0.0.9", "5", nameText, "2", "1", ""}));
    ASSERT_TRUE(server->sendPacket(
        session, {"OrganizationSubEnd", "chosw", QString::fromLatin1(fields[2])}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows()[0].image != 0; }, kWaitMs));
    EXPECT_EQ(Rows()[0], (Row{FirstName(kChosw) + QStringLiteral(" 서버파트"), kChosw, 13}));
    // Busy: the absence message is asked for now that the state is known.
    ASSERT_TRUE(WaitForPacket("WhisperOutMessageRQ"));
    EXPECT_EQ(
        server->packetsReceived(session, {"WhisperOutMessageRQ"}),
        QList<QByteArray>{Packet(
            QStringLiteral("WhisperOutMessageRQ\tchosw\t%1\tkimmj").arg(view->GetChatKey()))});
    EXPECT_EQ(view->GetMessageBar()->GetMessageText(),
              QStringLiteral("%1 님이 [다른 용무중]이므로 응답하지 않을 수도 있습니다.")
                  .arg(NameOf(kChosw, 0)));
    // The activity log, which names him, went out beside the window.
    ASSERT_TRUE(WaitForPacket("ACTLOG"));
    EXPECT_TRUE(server->packetsReceived(session, {"ACTLOG"}).value(0).contains("\tchosw"));
}

// ---- Joining and inviting ----

TEST_F(WhisperParticipantsTest, AnInvitedUserJoinsWithANoticeARowAndTheTitle) {
    CWhisperFrameWnd* chat = Open({kJungdh});
    ASSERT_NE(chat, nullptr);
    ASSERT_FALSE(chat->windowTitle().contains(NameOf(kLeesy, 1)));

    view->UserJoined(QStringLiteral("leesy "), kJungdh);

    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kLeesy}));
    EXPECT_EQ(view->GetAllParticipants(), (QStringList{kJungdh, kOwnId, kLeesy}));
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2].userId, kLeesy);
    EXPECT_TRUE(view->GetParticipantDrawing().HasUser(kLeesy));
    EXPECT_EQ(Output(),
              QStringLiteral("[알림] %1 님이 대화에 참여했습니다.").arg(NameOf(kLeesy, 1)));
    EXPECT_TRUE(chat->windowTitle().contains(FirstName(kLeesy)));
    // leesy is offline.
    EXPECT_TRUE(view->GetMessageBar()->IsShown());
    EXPECT_EQ(view->GetMessageBar()->GetMessageText(),
              QStringLiteral("%1 님이 [오프라인]이므로 응답하지 않을 수도 있습니다.")
                  .arg(NameOf(kLeesy, 0)));

    // Naming who is in the chat already adds nothing.
    view->UserJoined(QStringLiteral("leesy jungdh kimmj "), kJungdh);
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kLeesy}));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Output(),
              QStringLiteral("[알림] %1 님이 대화에 참여했습니다.").arg(NameOf(kLeesy, 1)));
}

TEST_F(WhisperParticipantsTest, ParticipantsOfAChatIAmInvitedIntoComeWithoutNotices) {
    ASSERT_NE(Open({kJungdh}), nullptr);
    const qsizetype from = Sent().size();

    view->AddParticipants(QStringLiteral("leesy\tchoiyj limsa "), kJungdh);

    // The TAB joins two ids into one that the directory does not know.
    EXPECT_EQ(Participants(),
              (QStringList{kJungdh, kOwnId, QStringLiteral("leesychoiyj"), kLimsa}));
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_TRUE(Output().isEmpty());
    SentBeforeMarker(from);
    EXPECT_EQ(
        server->packetsReceived(session, {"WhisperOutMessageRQ"}),
        QList<QByteArray>{Packet(
            QStringLiteral("WhisperOutMessageRQ\tlimsa\t%1\tkimmj").arg(view->GetChatKey()))});
    EXPECT_EQ(view->GetMessageBar()->GetMessageText(),
              QStringLiteral("일부 대화상대는 응답하지 않을수도 있습니다."));
}

TEST_F(WhisperParticipantsTest, UsersNamedBySomebodyOutsideTheChatAreRefused) {
    ASSERT_NE(Open({kJungdh}), nullptr);
    view->UserJoined(QStringLiteral("leesy "), kLimsa);
    view->AddParticipants(QStringLiteral("chosw "), kLimsa);
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId}));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(Output().isEmpty());
    // The client's own use names no sender.
    view->AddParticipants(QStringLiteral("chosw "));
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kChosw}));
}

TEST_F(WhisperParticipantsTest, PacketsFromTheServerOpenAChatAndAddOnlyWhatItsParticipantsName) {
    const QString key = QStringLiteral("31jungdh");
    const auto chatOfKey = [&] {
        return dynamic_cast<CWhisperFrameWnd*>(mainView->Whispers().FindWhisperFrame(key));
    };
    // Invited into a chat this client does not have: its window opens with
    // the inviter, who brings the others in.
    ASSERT_TRUE(server->sendPacket(session, {"WhisperJoin", "jungdh", "leesy limsa ", key}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view = ViewOf(chatOfKey());
            return view != nullptr && Participants().size() == 4;
        },
        kWaitMs));
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kLeesy, kLimsa}));

    // Somebody outside the chat names users; then a participant does.
    ASSERT_TRUE(server->sendPacket(session, {"WhisperInvite", "chosw", "choiyj ", key}));
    ASSERT_TRUE(server->sendPacket(session, {"WhisperJoin", "chosw", "choiyj ", key}));
    ASSERT_TRUE(server->sendPacket(session, {"WhisperInvite", "leesy", "choiyj ", key}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Participants().size() == 5; }, kWaitMs));
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kLeesy, kLimsa, "choiyj"}));
    EXPECT_EQ(Output(), QStringLiteral("[알림] %1 님이 대화에 참여했습니다.")
                            .arg(NameOf(QStringLiteral("choiyj"), 1)));
}

// ---- Leaving ----

TEST_F(WhisperParticipantsTest, InAChatOfTwoTheOtherLeavingOnlyReopensItWithTheNextMessage) {
    ASSERT_NE(Open({kLeesy}), nullptr);
    view->m_bJoinSent = true;
    view->UserLeft(kLeesy);
    EXPECT_FALSE(view->m_bJoinSent);
    EXPECT_EQ(Participants(), (QStringList{kLeesy, kOwnId}));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(view->GetParticipantDrawing().HasUser(kLeesy));
    EXPECT_TRUE(Output().isEmpty());
}

TEST_F(WhisperParticipantsTest, InAChatOfThreeTheLeaverGoesWithANotice) {
    CWhisperFrameWnd* chat = Open({kLeesy, kJungdh});
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->windowTitle().contains(FirstName(kJungdh)));
    view->WriteNotifyNotice(QStringLiteral("먼저"), 0, QStringLiteral("\r\n\r\n"));
    view->m_strLastSpeaker = kLeesy;
    // Pieces of messages still being collected: only jungdh's go.
    view->m_mapRecvChain[QStringLiteral("jungdh-3")] = RtfReceiveChain(2);
    view->m_mapRecvChain[QStringLiteral("jungdh2-1")] = RtfReceiveChain(2);
    view->m_mapRecvChain[QStringLiteral("jungdh")] = RtfReceiveChain(2);
    view->m_mapRecvChain[QStringLiteral("jungdh-x-2")] = RtfReceiveChain(2);

    view->UserLeft(kJungdh);

    EXPECT_EQ(Participants(), (QStringList{kLeesy, kOwnId}));
    EXPECT_EQ(view->GetAllParticipants(), (QStringList{kLeesy, kJungdh, kOwnId}));
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0].userId, kLeesy);
    EXPECT_EQ(Rows()[1].userId, kOwnId);
    EXPECT_FALSE(view->GetParticipantDrawing().HasUser(kJungdh));
    EXPECT_EQ(
        Output(),
        QStringLiteral("먼저\n\n[알림] %1 님이 대화창을 나가셨습니다.").arg(NameOf(kJungdh, 1)));
    EXPECT_TRUE(view->m_strLastSpeaker.isEmpty());
    EXPECT_FALSE(view->m_mapRecvChain.contains(QStringLiteral("jungdh-3")));
    EXPECT_TRUE(view->m_mapRecvChain.contains(QStringLiteral("jungdh2-1")));
    EXPECT_TRUE(view->m_mapRecvChain.contains(QStringLiteral("jungdh")));
    // Those of "jungdh-x", whose id begins with the leaver's and a '-'.
    EXPECT_TRUE(view->m_mapRecvChain.contains(QStringLiteral("jungdh-x-2")));
    EXPECT_FALSE(chat->windowTitle().contains(FirstName(kJungdh)));
}

TEST_F(WhisperParticipantsTest, ALeaverWithoutARowGoesWithoutANotice) {
    ASSERT_NE(Open({kLeesy, kJungdh}), nullptr);
    delete view->GetParticipantList()->topLevelItem(1);
    view->UserLeft(kJungdh);
    EXPECT_EQ(Participants(), (QStringList{kLeesy, kOwnId}));
    EXPECT_TRUE(Output().isEmpty());
}

// ---- Announcing an invitation ----

TEST_F(WhisperParticipantsTest, AnInvitationBeforeTheFirstMessageSendsNothing) {
    ASSERT_NE(Open({kLeesy}), nullptr);
    const qsizetype from = Sent().size();
    view->m_saUserList.append(kJungdh);
    view->BroadcastInvitation(QStringLiteral("jungdh "), {kJungdh});
    const QByteArray sent = SentBeforeMarker(from);
    EXPECT_FALSE(sent.contains("WhisperInvite"));
    EXPECT_FALSE(sent.contains("WhisperJoin"));
}

TEST_F(WhisperParticipantsTest, AnInvitationAfterTheFirstMessageTellsOldAndNewParticipants) {
    ASSERT_NE(Open({kLeesy, kJungdh}), nullptr);
    const QString key = view->GetChatKey();
    view->m_bJoinSent = true;
    view->m_saUserList.append({kChosw, kLimsa});
    view->BroadcastInvitation(QStringLiteral("chosw limsa "), {kChosw, kLimsa});
    SentBeforeMarker(0);
    EXPECT_EQ(server->packetsReceived(session, {"WhisperInvite"}),
              (QList<QByteArray>{
                  Packet(QStringLiteral("WhisperInvite\tleesy\tchosw limsa \t%1").arg(key)),
                  Packet(QStringLiteral("WhisperInvite\tjungdh\tchosw limsa \t%1").arg(key))}));
    EXPECT_EQ(
        server->packetsReceived(session, {"WhisperJoin"}),
        (QList<QByteArray>{
            Packet(QStringLiteral("WhisperJoin\tchosw\tleesy jungdh kimmj limsa\t%1").arg(key)),
            Packet(QStringLiteral("WhisperJoin\tlimsa\tleesy jungdh kimmj chosw\t%1").arg(key))}));
}

// ---- The presence bar ----

TEST_F(WhisperParticipantsTest, ThePresenceBarNamesWhoMayNotAnswer) {
    CDBEmulator& directory = CDBEmulator::Instance();
    ASSERT_NE(Open({kJungdh}), nullptr);
    // Everybody online, the own user too.
    EXPECT_FALSE(view->GetMessageBar()->IsShown());

    ASSERT_TRUE(directory.SetUserState(kOwnId, 2, QString()));
    view->UpdatePresenceNotice(false);
    EXPECT_TRUE(view->GetMessageBar()->IsShown());
    EXPECT_TRUE(view->GetOutputView()->updatesEnabled());
    EXPECT_EQ(view->GetMessageBar()->GetMessageText(),
              QStringLiteral("회원님은 현재 [자리 비움]으로 설정되어 있습니다."));

    const qsizetype from = Sent().size();
    view->UserJoined(QStringLiteral("leesy limsa "), kJungdh);
    EXPECT_EQ(view->GetMessageBar()->GetMessageText(),
              QStringLiteral("일부 대화상대는 응답하지 않을수도 있습니다.\r\n"
                             "회원님은 현재 [자리 비움]으로 설정되어 있습니다."));
    // Users somebody else invited are not asked for their absence message.
    EXPECT_FALSE(SentBeforeMarker(from).contains("WhisperOutMessageRQ"));

    ASSERT_TRUE(directory.SetUserState(kOwnId, 1, QString()));
    ASSERT_TRUE(directory.SetUserState(kLeesy, 1, QString()));
    view->UpdatePresenceNotice(false);
    EXPECT_EQ(view->GetMessageBar()->GetMessageText(),
              QStringLiteral("%1 님이 [자리 비움]이므로 응답하지 않을 수도 있습니다.")
                  .arg(NameOf(kLimsa, 0)));

    ASSERT_TRUE(directory.SetUserState(kLimsa, 1, QString()));
    view->UpdatePresenceNotice(true);
    EXPECT_FALSE(view->GetMessageBar()->IsShown());
    // The output was at its end: it is held until the timer scrolls it.
    EXPECT_FALSE(view->GetOutputView()->updatesEnabled());
    AdvanceClock(chat::kScrollToBottomMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->GetOutputView()->updatesEnabled(); }, kWaitMs));

    // Scrolled back from the end, the output is left as the user put it.
    COutputChatEditView& output = *view->GetOutputView();
    for (int line = 0; line < 200; ++line)
        view->WriteNotifyNotice(QStringLiteral("줄 %1").arg(line), 0, QStringLiteral("\r\n"));
    QScrollBar& scroll = *output.verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 2);
    scroll.setValue(0);
    view->UpdatePresenceNotice(true);
    EXPECT_TRUE(output.updatesEnabled());
}

// A peer going away while the own user is away: two warnings, each from
// the start of a line of the bar (the first, with the peer's long name,
// wraps in a chat of the usual width), both whole.
TEST_F(WhisperParticipantsTest, TwoPresenceWarningsEachStartALineAndShowWhole) {
    ASSERT_NE(Open({kJungdh}), nullptr);
    ASSERT_TRUE(CDBEmulator::Instance().SetUserState(kOwnId, 2, QString()));
    ASSERT_TRUE(server->pushPresence(kJungdh, 2));
    CCtrlMessageBar& bar = *view->GetMessageBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.IsShown(); }, kWaitMs));

    const QStringList warnings{
        QStringLiteral("%1 님이 [자리 비움]이므로 응답하지 않을 수도 있습니다.")
            .arg(NameOf(kJungdh, 0)),
        QStringLiteral("회원님은 현재 [자리 비움]으로 설정되어 있습니다.")};
    EXPECT_EQ(bar.GetMessageText(), warnings.join(QStringLiteral("\r\n")));
    auto* strip = view->GetOutputView()->findChild<QWidget*>(QStringLiteral("CtrlMessageBar"));
    ASSERT_NE(strip, nullptr);
    const QImage picture = strip->grab().toImage();
    const QStringList lines = bar.GetShownLines();
    EXPECT_FALSE(bar.IsTextTruncated());
    EXPECT_EQ(lines.join(QString()), warnings.join(QString()));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.front().startsWith(warnings[0]) || warnings[0].startsWith(lines.front()));
    EXPECT_EQ(lines.back(), warnings[1]);
    EXPECT_EQ(picture.height(), bar.GetBarHeight());
    EXPECT_EQ(bar.GetBarHeight(),
              messageBarHeight(int(lines.size()) * QFontMetrics(bar.GetFont()).height(),
                               CCtrlMessageBar::CloseGlyphSize().height()));
}

// ---- The participant menu over the drawing ----

struct ShownMenu {
    bool shown = false;
    bool userInfoEnabled = false;
    bool pictureItem = false;
};

// Opens the view's context menu at a screen point, reads the menu and
// closes it unchosen.
ShownMenu MenuAt(CWhisperView& view, const QPoint& screenPoint) {
    ShownMenu result;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        result.shown = true;
        for (const QAction* action : menu->actions()) {
            const int command = action->data().toInt();
            if (command == chat::kUserInfoCommand)
                result.userInfoEnabled = action->isEnabled();
            if (command == chat::kChangeMyPictureCommand)
                result.pictureItem = true;
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, view.mapFromGlobal(screenPoint), screenPoint);
    QCoreApplication::sendEvent(&view, &event);
    QCoreApplication::processEvents();
    return result;
}

TEST_F(WhisperParticipantsTest, TheMenuOverTheDrawingKnowsTheUserUnderThePoint) {
    ASSERT_NE(Open({kLeesy}), nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    const QRect peer = drawing.GetItemRect(kLeesy);
    const QRect own = drawing.GetItemRect(kOwnId);
    ASSERT_FALSE(peer.isEmpty());
    ASSERT_FALSE(own.isEmpty());

    const ShownMenu overPeer = MenuAt(*view, view->mapToGlobal(peer.center()));
    EXPECT_TRUE(overPeer.shown);
    EXPECT_TRUE(overPeer.userInfoEnabled);
    EXPECT_FALSE(overPeer.pictureItem);

    const ShownMenu overOwn = MenuAt(*view, view->mapToGlobal(own.center()));
    EXPECT_TRUE(overOwn.shown);
    EXPECT_TRUE(overOwn.pictureItem);

    // Below the last user, still over the drawing: nobody is under it.
    CInviteUserListView& list = *view->GetParticipantList();
    const QPoint listBottom = list.mapToGlobal(QPoint(list.width() / 2, list.height() - 2));
    ASSERT_FALSE(QRect(view->mapToGlobal(own.topLeft()), own.size()).contains(listBottom));
    const ShownMenu overNobody = MenuAt(*view, listBottom);
    EXPECT_TRUE(overNobody.shown);
    EXPECT_FALSE(overNobody.userInfoEnabled);

    // Outside the participant area there is no participant menu.
    EXPECT_FALSE(MenuAt(*view, view->GetOutputView()->mapToGlobal(QPoint(5, 5))).shown);
}

// ---- Presentation method ----

TEST_F(WhisperParticipantsTest, ANewPresentationMethodRelabelsEveryOpenChat) {
    CWhisperFrameWnd* chat = Open({kLeesy});
    ASSERT_NE(chat, nullptr);
    ChatWindows chats;
    chats.login = windows.login;
    chats.view = windows.view;
    chats.chats = {chat->GetWindowHandle()};
    ClientServices::install(&chats);

    ASSERT_TRUE(view->OnCommand(chat::kFirstPresentationCommand + 4));
    EXPECT_EQ(CQuarrowMessengerApp::Instance().GetWhisperInviteUserPresentationMethod(), 4);
    EXPECT_EQ(CIniReader(configPath)
                  .GetInt(QStringLiteral("MessengerAppInfo"),
                          QStringLiteral("WHISPER_INVITE_USER_PRESENTATION_METHOD"), -1),
              4);
    const QString relabelled = QStringLiteral("늘 웃자 (%1)").arg(NameOf(kLeesy, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Rows()[0].label == relabelled; }, kWaitMs))
        << Rows()[0].label.toStdString();
    // Without a chat name the own row shows name and department.
    EXPECT_EQ(Rows()[1].label, QStringLiteral("%1 인사팀").arg(NameOf(kOwnId, 1)));
    ClientServices::install(&windows);
}

}  // namespace
