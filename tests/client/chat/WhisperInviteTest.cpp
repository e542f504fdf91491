// Inviting users into real chat windows logged in to the local messenger
// server as kimmj: the refusal rule alone and through every way of
// inviting, the chat's user picker made once and reused, what each invited
// user brings (row, notice, packets, title), offline, own and present users,
// drops of one and several users, and a user invited from the picker
// joining a chat that a played user answers.
#include <optional>

#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "client/calls/CV2ChatManager.h"
#include "client/calls/VoiceVideoCalls.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/InviteRefusal.h"
#include "client/contacts/CSelectUserDialog.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CDBEmulator.h"
#include "core/ClientMessages.h"
#include "core/DroppedUsers.h"
#include "core/FormatUserDisplayName.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/client/chat/helpers/ChatTyping.h"
#include "tests/servers/messenger/PlayedUsers.h"

namespace {

using chattest::kOwnId;
using chattest::kWaitMs;

// Users of the sample organisation: leesy and yoonje offline, jungdh
// online, limsa away, chosw busy, choiyj in a meeting.
const QString kLeesy = QStringLiteral("leesy");
const QString kYoonje = QStringLiteral("yoonje");
const QString kJungdh = QStringLiteral("jungdh");
const QString kLimsa = QStringLiteral("limsa");
const QString kChosw = QStringLiteral("chosw");
const QString kChoiyj = QStringLiteral("choiyj");

const QString kVideoRequesting =
    QStringLiteral("화상대화를 요청중에는 새로운 참여자를 추가하실 수 없습니다.");
const QString kVoiceRequesting =
    QStringLiteral("음성대화를 요청중에는 새로운 참여자를 추가하실 수 없습니다.");
const QString kVideoRequested =
    QStringLiteral("화상대화를 요청받고 있는 중에는 새로운 참여자를 추가하실 수 없습니다.");
const QString kVoiceRequested =
    QStringLiteral("음성대화를 요청받고 있는 중에는 새로운 참여자를 추가하실 수 없습니다.");
const QString kVideoRunning =
    QStringLiteral("화상대화를 이용중에는 새로운 참여자를 추가하실 수 없습니다.");
const QString kVoiceRunning =
    QStringLiteral("음성대화를 이용중에는 새로운 참여자를 추가하실 수 없습니다.");

TEST(InviteRefusalText, WaitingRequestsAndCallsOfThisChatRefuse) {
    const QString here = QStringLiteral("12kimmj");
    const QString elsewhere = QStringLiteral("13kimmj");
    struct Case {
        const char* what;
        std::optional<int> oldestLinkKind;
        int callState;
        QString callChatKey;
        QString expected;
    } const cases[] = {
        {"nothing", std::nullopt, VoiceVideoCalls::kNoCall, QString(), QString()},
        {"own video request", 1, VoiceVideoCalls::kNoCall, QString(), kVideoRequesting},
        {"own voice request", 2, VoiceVideoCalls::kNoCall, QString(), kVoiceRequesting},
        {"incoming video request", 3, VoiceVideoCalls::kNoCall, QString(), kVideoRequested},
        {"incoming voice request", 4, VoiceVideoCalls::kNoCall, QString(), kVoiceRequested},
        {"another link kind", 5, VoiceVideoCalls::kNoCall, QString(), QString()},
        {"link kind 0", 0, VoiceVideoCalls::kNoCall, QString(), QString()},
        {"the link before the call", 2, VoiceVideoCalls::kVideoConnected, here, kVoiceRequesting},
        {"another link, then the call", 7, VoiceVideoCalls::kVideoConnected, here, kVideoRunning},
        {"video here", std::nullopt, VoiceVideoCalls::kVideoConnected, here, kVideoRunning},
        {"voice here", std::nullopt, VoiceVideoCalls::kVoiceConnected, here, kVoiceRunning},
        {"voice elsewhere", std::nullopt, VoiceVideoCalls::kVoiceConnected, elsewhere, QString()},
        {"video elsewhere", std::nullopt, VoiceVideoCalls::kVideoConnected, elsewhere, QString()},
        {"a call being set up here", std::nullopt, VoiceVideoCalls::kVoiceRequested, here,
         QString()},
        {"a call listening here", std::nullopt, VoiceVideoCalls::kVideoListening, here, QString()},
        {"a running call without a key", std::nullopt, VoiceVideoCalls::kVoiceConnected, QString(),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            InviteRefusalText(c.oldestLinkKind, c.callState, c.callChatKey, here).toStdString(),
            c.expected.toStdString());
    }
}

// Stands between a picker and its chat view: records the picker's answers
// and passes them on.
class PickerAnswerSpy final : public platform::MessageTarget {
public:
    explicit PickerAnswerSpy(platform::WindowHandle view) : m_view(view) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_DROP_USERS && wParam != 0) {
            answerFlags.append(lParam);
            pickedIds.append(*reinterpret_cast<const QStringList*>(wParam));
        }
        return platform::sendMessage(m_view, message, wParam, lParam);
    }
    QList<std::intptr_t> answerFlags;
    QStringList pickedIds;

private:
    platform::WindowHandle m_view;
};

class WhisperInviteTest : public chattest::ChatServerCallsTest {
protected:
    // A chat with peers; its view is kept in `view`, its frame in `chat`.
    bool Open(const QStringList& peers) {
        chat = OpenChat(peers);
        view = ViewOf(chat);
        return view != nullptr;
    }
    QStringList Rows() const {
        QStringList ids;
        const CInviteUserListView& list = *view->GetParticipantList();
        for (int at = 0; at < list.topLevelItemCount(); ++at)
            ids.append(list.topLevelItem(at)->text(1));
        return ids;
    }
    QStringList Participants() const {
        QStringList ids;
        view->GetParticipants(ids);
        return ids;
    }
    QString Output() const { return view->GetOutputView()->toPlainText(); }
    static _tagTreeData Entry(const QString& id) {
        _tagTreeData entry;
        entry.strID = id;
        return entry;
    }
    std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        return platform::sendMessage(view->handle(), message, wParam, lParam);
    }
    void Command(int commandId) { Send(platform::WM_COMMAND, std::uintptr_t(commandId), 0); }
    // The picked users, as the picker answers its window.
    void Pick(const QStringList& ids) {
        Send(UM_DROP_USERS, reinterpret_cast<std::uintptr_t>(&ids), 0);
    }
    QByteArray Packet(const QString& text) const { return text.toUtf8() + '\f'; }
    QList<platform::PromptRequest> Boxes() const { return prompts.requests(); }

    CWhisperFrameWnd* chat = nullptr;
    CWhisperView* view = nullptr;
};

// ---- Refusals ----

TEST_F(WhisperInviteTest, ACallRunningHereRefusesEveryWayOfInvitingAndNothingHappens) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    view->m_bJoinSent = true;
    calls.Set(VoiceVideoCalls::kVoiceConnected, view->GetChatKey());
    const QString titleBefore = chat->windowTitle();
    const _tagTreeData limsa = Entry(kLimsa);
    const DroppedUsers two{Entry(kLimsa), Entry(kChosw)};
    const QStringList picked{kLimsa, kChosw};
    struct Way {
        const char* what;
        std::function<void()> invite;
    } const ways[] = {
        {"invite button", [&] { Command(chat::kInviteCommand); }},
        {"participant menu", [&] { Command(chat::kAddUserCommand); }},
        {"picker request", [&] { Send(chat::UM_SHOW_INVITE_DIALOG, 0, 0); }},
        {"one entry dropped",
         [&] { Send(chat::UM_DROP_INVITE_USERS, reinterpret_cast<std::uintptr_t>(&limsa), 0); }},
        {"a list dropped",
         [&] { Send(chat::UM_DROP_INVITE_USERS, droppedUsersParam(two), kDroppedUsersList); }},
        {"a list dropped on the participant list",
         [&] {
             view->GetParticipantList()->OnDropUsers(droppedUsersParam(two), kDroppedUsersList);
         }},
        {"users picked", [&] { Pick(picked); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const qsizetype boxes = Boxes().size();
        const qsizetype from = Sent().size();
        way.invite();
        ASSERT_EQ(Boxes().size(), boxes + 1);
        const platform::PromptRequest box = Boxes().last();
        EXPECT_EQ(box.text, kVoiceRunning);
        EXPECT_EQ(box.caption, QStringLiteral("Tessaly"));
        EXPECT_EQ(box.icon, platform::PromptIcon::Error);
        EXPECT_EQ(view->GetSelectUserDialog(), nullptr);
        EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId}));
        EXPECT_EQ(Rows().size(), 2);
        EXPECT_FALSE(Output().contains(QStringLiteral("참여했습니다")));
        EXPECT_EQ(SentBeforeMarker(from), QByteArray());
        EXPECT_EQ(chat->windowTitle(), titleBefore);
    }
}

TEST_F(WhisperInviteTest, AVoiceCallOfAnotherChatLeavesInvitingFree) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    calls.Set(VoiceVideoCalls::kVoiceConnected, QStringLiteral("999kimmj"));
    Command(chat::kInviteCommand);
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_NE(view->GetSelectUserDialog(), nullptr);
    EXPECT_TRUE(view->GetSelectUserDialog()->isVisible());
}

TEST_F(WhisperInviteTest, TheOldestActionLinkDecidesBeforeTheCallManager) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    // A call request of this client still waiting for its answer: the
    // oldest link; a later link of another kind changes nothing.
    view->WriteNotifyNotice(QStringLiteral("화상대화를 요청합니다. 취소"), 1,
                            QStringLiteral("\r\n\r\n"));
    const int length = view->GetOutputView()->document()->characterCount() - 1;
    ASSERT_GT(view->AddLinks(1, kJungdh, length, -1, QStringLiteral("취소")), 0);
    view->WriteNotifyNotice(QStringLiteral("파일 열기"), 1, QStringLiteral("\r\n\r\n"));
    const int later = view->GetOutputView()->document()->characterCount() - 1;
    ASSERT_GT(view->AddLinks(11, kJungdh, later, -1, QStringLiteral("열기")), 0);
    QString refusal;
    EXPECT_FALSE(view->CanInviteUsers(refusal));
    EXPECT_EQ(refusal,
              QStringLiteral("화상대화를 요청중에는 새로운 참여자를 추가하실 수 없습니다."));
    // Once the request's link is gone, the remaining one does not refuse.
    view->RemoveLinks(1, kJungdh);
    EXPECT_TRUE(view->CanInviteUsers(refusal));
    EXPECT_TRUE(refusal.isEmpty());
}

// ---- The picker ----

TEST_F(WhisperInviteTest, ThePickerIsMadeForThisChatOnceAndShownAgainLater) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    EXPECT_EQ(view->GetSelectUserDialog(), nullptr) << "made on first use only";
    const int pickersBefore = CSelectUserDialog::LivePickerCount();
    Command(chat::kInviteCommand);
    QPointer<CSelectUserDialog> picker = view->GetSelectUserDialog();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->IsSkinApplied());
    EXPECT_EQ(picker->TitleSuffix(), QStringLiteral("대화창"));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("사용자 선택 >> 대화창"));
    EXPECT_FALSE(picker->IsForOtherProgram());
    EXPECT_EQ(picker->OwnerWindow(), view->handle()) << "the picked users come to this view";
    EXPECT_EQ(picker->parentWidget(), view);

    picker->OnClose();
    EXPECT_FALSE(picker->isVisible());
    Command(chat::kAddUserCommand);
    EXPECT_EQ(view->GetSelectUserDialog(), picker.data()) << "the same picker, shown again";
    EXPECT_TRUE(picker->isVisible());
    picker->OnClose();
    Send(chat::UM_SHOW_INVITE_DIALOG, 0, 0);
    EXPECT_EQ(view->GetSelectUserDialog(), picker.data());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), pickersBefore + 1);
    EXPECT_TRUE(Boxes().isEmpty());

    CloseChat(chat);
    EXPECT_TRUE(picker.isNull()) << "the picker goes with its chat";
}

TEST_F(WhisperInviteTest, APickerWhoseSkinCannotBeReadIsDroppedWithTheSkinError) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("no-such-skin"));
    const int pickers = CSelectUserDialog::LivePickerCount();
    Command(chat::kInviteCommand);
    EXPECT_EQ(view->GetSelectUserDialog(), nullptr);
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), pickers);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0].caption, QStringLiteral("스킨 초기화 오류"));
    EXPECT_TRUE(Boxes()[0].text.startsWith(QStringLiteral("스킨을 초기화할 수 없습니다.")));
    EXPECT_EQ(Boxes()[0].icon, platform::PromptIcon::Error);
}

// ---- Each invited user ----

TEST_F(WhisperInviteTest, AnAwayUserJoinsWithRowNoticeLogAbsenceRequestAnnouncementAndTitle) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    const QString key = view->GetChatKey();
    view->m_bJoinSent = true;
    const qsizetype from = Sent().size();
    const _tagTreeData limsa = Entry(kLimsa);
    Send(chat::UM_DROP_INVITE_USERS, reinterpret_cast<std::uintptr_t>(&limsa), 0);

    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Rows(), (QStringList{kJungdh, kOwnId, kLimsa}));
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kLimsa}));
    EXPECT_EQ(view->GetAllParticipants().count(kLimsa), 1);
    EXPECT_TRUE(
        Output().contains(QStringLiteral("%1 님이 대화에 참여했습니다.").arg(NameOf(kLimsa))));
    EXPECT_TRUE(chat->windowTitle().contains(NameOf(kLimsa))) << chat->windowTitle().toStdString();

    const QByteArray sent = SentBeforeMarker(from);
    EXPECT_TRUE(sent.contains("ACTLOG\tWHISPER_INVITE\t" + key.toUtf8())) << sent.constData();
    // The absence message is asked for the participants before the join.
    EXPECT_EQ(server->packetsReceived(session, {"WhisperOutMessageRQ"}),
              (QList<QByteArray>{Packet(
                  QStringLiteral("WhisperOutMessageRQ\tlimsa\t%1\tjungdh\tkimmj").arg(key))}));
    EXPECT_EQ(
        server->packetsReceived(session, {"WhisperInvite"}),
        (QList<QByteArray>{Packet(QStringLiteral("WhisperInvite\tjungdh\tlimsa\t%1").arg(key))}));
    EXPECT_EQ(server->packetsReceived(session, {"WhisperJoin"}),
              (QList<QByteArray>{
                  Packet(QStringLiteral("WhisperJoin\tlimsa\tjungdh kimmj\t%1").arg(key))}));
}

TEST_F(WhisperInviteTest, BeforeTheFirstMessageAnInvitedUserIsOnlyTakenIn) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    const qsizetype from = Sent().size();
    Pick({kChoiyj});
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kChoiyj}));
    const QByteArray sent = SentBeforeMarker(from);
    EXPECT_TRUE(sent.contains("ACTLOG\tWHISPER_INVITE"));
    EXPECT_FALSE(sent.contains("WhisperInvite"));
    EXPECT_FALSE(sent.contains("WhisperJoin"));
    EXPECT_FALSE(sent.contains("WhisperOutMessageRQ"))
        << "a user in a meeting has no absence message";
}

TEST_F(WhisperInviteTest, OfflineOwnAndPresentUsersAreNotInvited) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    view->m_bJoinSent = true;
    struct Case {
        const char* what;
        QString id;
        QString box;
    } const cases[] = {
        {"offline", kLeesy,
         QStringLiteral("%1 님은 오프라인이므로 대화에 참여할수 없습니다.").arg(NameOf(kLeesy))},
        {"not in the directory", QStringLiteral("nobody"),
         QStringLiteral("nobody 님은 오프라인이므로 대화에 참여할수 없습니다.")},
        {"the own id", kOwnId, QString()},
        {"already present", kJungdh, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype boxes = Boxes().size();
        const qsizetype from = Sent().size();
        const _tagTreeData entry = Entry(c.id);
        Send(chat::UM_DROP_INVITE_USERS, reinterpret_cast<std::uintptr_t>(&entry), 0);
        if (c.box.isEmpty()) {
            EXPECT_EQ(Boxes().size(), boxes);
        } else {
            ASSERT_EQ(Boxes().size(), boxes + 1);
            EXPECT_EQ(Boxes().last().text, c.box);
            EXPECT_EQ(Boxes().last().icon, platform::PromptIcon::Warning);
            EXPECT_EQ(Boxes().last().caption, QStringLiteral("Tessaly"));
        }
        EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId}));
        EXPECT_EQ(Rows().size(), 2);
        EXPECT_EQ(SentBeforeMarker(from), QByteArray());
    }
    EXPECT_TRUE(Output().isEmpty() || !Output().contains(QStringLiteral("참여했습니다")));
    // A null entry is nothing.
    EXPECT_EQ(Send(chat::UM_DROP_INVITE_USERS, 0, 0), 0);
    Send(UM_DROP_USERS, 0, 0);
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId}));
}

// ---- Several users ----

TEST_F(WhisperInviteTest, ThreePickedOfWhomOneIsOfflineAreAnnouncedOnceAndTheOfflineNamed) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    const QString key = view->GetChatKey();
    view->m_bJoinSent = true;
    const qsizetype from = Sent().size();
    Pick({kLimsa, kLeesy, kChosw, kJungdh, kLimsa});

    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kLimsa, kChosw}));
    EXPECT_EQ(Rows(), (QStringList{kJungdh, kOwnId, kLimsa, kChosw}));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(
        Boxes()[0].text,
        QStringLiteral("%1 님(들)은 오프라인이므로 대화에 참여할수 없습니다.").arg(NameOf(kLeesy)));
    EXPECT_EQ(Boxes()[0].icon, platform::PromptIcon::Warning);
    EXPECT_EQ(Output().count(QStringLiteral("님이 대화에 참여했습니다.")), 2);

    const QByteArray sent = SentBeforeMarker(from);
    EXPECT_EQ(sent.count("ACTLOG\tWHISPER_INVITE\t" + key.toUtf8()), 2);
    EXPECT_EQ(server->packetsReceived(session, {"WhisperInvite"}),
              (QList<QByteArray>{
                  Packet(QStringLiteral("WhisperInvite\tjungdh\tlimsa chosw\t%1").arg(key))}));
    EXPECT_EQ(server->packetsReceived(session, {"WhisperJoin"}),
              (QList<QByteArray>{
                  Packet(QStringLiteral("WhisperJoin\tlimsa\tjungdh kimmj chosw\t%1").arg(key)),
                  Packet(QStringLiteral("WhisperJoin\tchosw\tjungdh kimmj limsa\t%1").arg(key))}));
    // Each away or busy user is asked for with the participants before him.
    EXPECT_EQ(
        server->packetsReceived(session, {"WhisperOutMessageRQ"}),
        (QList<QByteArray>{
            Packet(QStringLiteral("WhisperOutMessageRQ\tlimsa\t%1\tjungdh\tkimmj").arg(key)),
            Packet(
                QStringLiteral("WhisperOutMessageRQ\tchosw\t%1\tjungdh\tkimmj\tlimsa").arg(key))}));
}

TEST_F(WhisperInviteTest, DroppedUsersComeInAsOneOrAsSeveral) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    // One dropped user is the one-user case: its own offline text.
    const DroppedUsers offline{Entry(kLeesy)};
    Send(chat::UM_DROP_INVITE_USERS, droppedUsersParam(offline), kDroppedUsersList);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(
        Boxes()[0].text,
        QStringLiteral("%1 님은 오프라인이므로 대화에 참여할수 없습니다.").arg(NameOf(kLeesy)));

    const DroppedUsers one{Entry(kChoiyj)};
    Send(chat::UM_DROP_INVITE_USERS, droppedUsersParam(one), kDroppedUsersList);
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kChoiyj}));

    // Several dropped users: one offline box naming all offline ones.
    const DroppedUsers several{Entry(kLimsa), Entry(kLeesy), Entry(kYoonje), Entry(kChosw)};
    Send(chat::UM_DROP_INVITE_USERS, droppedUsersParam(several), kDroppedUsersList);
    EXPECT_EQ(Participants(), (QStringList{kJungdh, kOwnId, kChoiyj, kLimsa, kChosw}));
    ASSERT_EQ(Boxes().size(), 2);
    EXPECT_EQ(Boxes()[1].text,
              QStringLiteral("%1, %2 님(들)은 오프라인이므로 대화에 참여할수 없습니다.")
                  .arg(NameOf(kLeesy), NameOf(kYoonje)));

    // Dropped on the participant list, they come through the list.
    const DroppedUsers onList{Entry(kLimsa), Entry(QStringLiteral("kanghn"))};
    view->GetParticipantList()->OnDropUsers(droppedUsersParam(onList), kDroppedUsersList);
    EXPECT_EQ(Participants(),
              (QStringList{kJungdh, kOwnId, kChoiyj, kLimsa, kChosw, QStringLiteral("kanghn")}));
    EXPECT_EQ(Rows().size(), 6);
}

// ---- Over the server, from the picker ----

TEST_F(WhisperInviteTest, AThirdUserInvitedFromThePickerReceivesTheJoin) {
    ASSERT_TRUE(server->playUser(kJungdh));
    ASSERT_TRUE(server->playUser(kChoiyj));
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Open({kJungdh}));
    const QString key = view->GetChatKey();
    chatpeer::TypeAndPressEnter(view->GetInputEdit(), QStringLiteral("hello"));
    const QString answer = QString::fromUtf8(messengerserver::PlayedUsers::kDefaultReply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Output().contains(answer); }, kWaitMs));
    ASSERT_TRUE(view->m_bJoinSent);

    Command(chat::kInviteCommand);
    CSelectUserDialog* picker = view->GetSelectUserDialog();
    ASSERT_NE(picker, nullptr);
    picker->SearchKind().setCurrentIndex(0);
    QString name;
    GetUserDetailName(CDBEmulator::Instance().GetUserName(kChoiyj), name);
    picker->SearchEdit().setText(name);
    picker->OnSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->IsSearchPending(); }, kWaitMs));
    QTreeWidget& list = picker->UserList();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    list.topLevelItem(0)->setSelected(true);
    ASSERT_EQ(picker->OwnerWindow(), view->handle());
    PickerAnswerSpy spy(view->handle());
    const platform::WindowRegistration spyWindow =
        platform::MessageDispatcher::instance().registerTarget(spy);
    picker->SetOwnerWindow(spyWindow.handle());
    picker->OnAddUser();

    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsParticipant(kChoiyj); }, kWaitMs));
    EXPECT_EQ(spy.answerFlags, QList<std::intptr_t>{0}) << "the chat asks for no report";
    EXPECT_EQ(spy.pickedIds, QStringList{kChoiyj});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList others = server->playedChatParticipants(kChoiyj, key);
            return others.contains(kOwnId) && others.contains(kJungdh);
        },
        kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return server->playedChatParticipants(kJungdh, key).contains(kChoiyj); }, kWaitMs));
    // The next message reaches both played users, who both answer.
    chatpeer::TypeAndPressEnter(view->GetInputEdit(), QStringLiteral("welcome"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Output().count(answer) == 3; }, kWaitMs));
}

}  // namespace
