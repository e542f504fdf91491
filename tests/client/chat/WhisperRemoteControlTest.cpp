// Remote control asked for and answered in a chat, against the local
// messenger server: what the chat shows, which questions it leaves in its
// output, what it sends, and what it asks the launcher to start. The peer's
// packets come from the server as the peer's client would send them.
#include <optional>

#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/client/chat/RecordingRemoteControl.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kPeerId;
using chattest::RecordingRemoteControl;

// A user of the sample who is in none of the chats below.
const QString kStranger = QStringLiteral("parkjh");
constexpr int kRemoteControlCommand = 21069;

using chattest::text;

QString nameOf(const QString& id) {
    return FormatUserDisplayName(CDBEmulator::Instance().GetUserName(id), 1);
}

QString notice(const char* utf8, const QString& id = {}) {
    const QString line = text("[알림] ") + text(utf8);
    return id.isEmpty() ? line : line.arg(nameOf(id));
}

class WhisperRemoteControl : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChatServerTest::SetUp());
        ASSERT_TRUE(LogIn());
    }

    CWhisperView* Open(const QStringList& peers) {
        chat_ = OpenChat(peers);
        view_ = ViewOf(chat_);
        if (view_ != nullptr)
            view_->GetOutputView()->clear();
        return view_;
    }
    QString Shown() const { return view_->GetOutputView()->toPlainText(); }
    QByteArray Key() const { return view_->GetChatKey().toUtf8(); }
    std::vector<chat::ActionLink> LinksOf(int kind) const {
        std::vector<chat::ActionLink> links;
        for (const chat::ActionLink& link : view_->GetActionLinks().Records()) {
            if (link.kind == kind)
                links.push_back(link);
        }
        return links;
    }
    // A packet of the peer's client as the server passes it on.
    bool FromServer(const QStringList& fields) { return server->sendPacket(session, fields); }
    bool WaitShown(const QString& line) {
        return QTest::qWaitFor([&] { return Shown().contains(line); }, chattest::kWaitMs);
    }
    QByteArray Exit(const QString& peer, int kind, const char* reason = "") const {
        return "RCExit\t" + peer.toUtf8() + '\t' + QByteArray::number(kind) + '\t' + Key() + '\t' +
               reason + '\f';
    }
    // Clicks `word` of the first question of `kind`.
    void ClickWord(int kind, const QString& word) {
        int at = -1;
        for (const chat::ActionLink& link : LinksOf(kind)) {
            for (const chat::ActionLinkRange& range : link.ranges) {
                if (at < 0 && range.word == word)
                    at = range.start;
            }
        }
        ASSERT_GE(at, 0);
        COutputChatEditView* output = view_->GetOutputView();
        QTextCursor cursor(output->document());
        cursor.setPosition(at + 1);
        output->setTextCursor(cursor);
        output->ensureCursorVisible();
        QTest::mouseClick(output->viewport(), Qt::LeftButton, {},
                          output->cursorRect(cursor).center());
    }
    // What the client sent until now has reached the server; its size.
    qsizetype Settled() {
        SentBeforeMarker(Sent().size());
        return Sent().size();
    }

    CWhisperFrameWnd* chat_ = nullptr;
    CWhisperView* view_ = nullptr;
};

TEST_F(WhisperRemoteControl, TheButtonAsksTheOnlyOtherParticipantWhileTheServerAllowsIt) {
    const struct {
        const char* name;
        QStringList peers;
        const char* setting;
        bool asks;
        bool tooMany;
    } cases[] = {
        {"a chat of two", {kPeerId}, "Y", true, false},
        {"a setting without a value", {kPeerId}, "", true, false},
        {"switched off by the server", {kPeerId}, "N", false, false},
        {"a chat of three", {kPeerId, kOnlinePeerId}, "Y", false, true},
    };
    const QString tooMany = notice(
        "원격제어에 참여 가능한 인원을 초과했습니다. 원격제어 기능은 최대 1인 까지만 초대 "
        "가능합니다.");
    const QString asked = notice(
        "%1 님에게 원격제어를 요청했습니다. 응답을 기다리거나 요청을 취소(Ctrl+N)할 수 "
        "있습니다.",
        kPeerId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDBEmulator::Instance().AddConfigurationInfo(text("IS_USE_REMOTECONTROL:") +
                                                     text(c.setting));
        ASSERT_NE(Open(c.peers), nullptr);
        const qsizetype from = Settled();
        EXPECT_TRUE(view_->OnCommand(kRemoteControlCommand));
        const QByteArray sent = SentBeforeMarker(from);
        if (c.asks) {
            EXPECT_EQ(sent, "RCRequest\t" + kPeerId.toUtf8() + '\t' + Key() + '\f');
            EXPECT_EQ(Shown(), asked);
            const auto links = LinksOf(chat::kLinkMyRemoteControl);
            ASSERT_EQ(links.size(), 1u);
            EXPECT_EQ(links[0].user, kPeerId);
            ASSERT_EQ(links[0].ranges.size(), 1u);
            EXPECT_EQ(Shown().mid(links[0].ranges[0].start, 2), text("취소"));
        } else {
            EXPECT_FALSE(sent.contains("RCRequest")) << sent.toStdString();
            EXPECT_EQ(Shown(), c.tooMany ? tooMany : QString());
            EXPECT_TRUE(view_->GetActionLinks().Records().empty());
        }
        CloseChat(chat_);
    }
}

TEST_F(WhisperRemoteControl, TwoPressesAskTwiceAndCtrlNWithdrawsBoth) {
    ASSERT_NE(Open({kPeerId}), nullptr);
    const qsizetype from = Settled();
    view_->RequestRemoteControl();
    view_->RequestRemoteControl();
    QByteArray sent = SentBeforeMarker(from);
    const QByteArray request = "RCRequest\t" + kPeerId.toUtf8() + '\t' + Key() + '\f';
    EXPECT_EQ(sent, request + request);
    const auto links = LinksOf(chat::kLinkMyRemoteControl);
    ASSERT_EQ(links.size(), 2u);
    ASSERT_EQ(links[0].ranges.size(), 1u);
    ASSERT_EQ(links[1].ranges.size(), 1u);
    EXPECT_LT(links[0].ranges[0].start, links[1].ranges[0].start) << "each its own word";

    const qsizetype beforeKey = Settled();
    QTest::keyClick(view_->GetInputEdit(), Qt::Key_N, Qt::ControlModifier);
    sent = SentBeforeMarker(beforeKey);
    EXPECT_EQ(sent, Exit(kPeerId, 5)) << "one withdrawal per peer";
    EXPECT_TRUE(LinksOf(chat::kLinkMyRemoteControl).empty());
    EXPECT_EQ(Shown().count(text("원격제어 요청을 취소했습니다.")), 1) << "one notice for all";
}

TEST_F(WhisperRemoteControl, AParticipantsRequestIsPromptedWithItsWarning) {
    ASSERT_NE(Open({kPeerId}), nullptr);
    // A request sent under this chat's key by somebody outside it is no
    // question for it; the participant's after it is.
    ASSERT_TRUE(FromServer({"RCRequest", kStranger, view_->GetChatKey()}));
    ASSERT_TRUE(FromServer({"RCRequest", kPeerId, view_->GetChatKey()}));
    const QString prompt = notice(
        "%1 님이 원격제어를 요청했습니다. 요청을 수락(Ctrl+Y)하거나 거절(Ctrl+N)할 수 있습니다.",
        kPeerId);
    const QString warning = notice(
        "원격제어를 수락하면 상대방이 내 컴퓨터 화면을 보면서 마우스나 키보드를 움직일 수 "
        "있습니다.");
    ASSERT_TRUE(WaitShown(warning));
    EXPECT_EQ(Shown(), prompt + QStringLiteral("\n\n") + warning) << Shown().toStdString();
    EXPECT_FALSE(Shown().contains(nameOf(kStranger)));

    const auto links = LinksOf(chat::kLinkIncomingRemoteControl);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].user, kPeerId);
    ASSERT_EQ(links[0].ranges.size(), 2u);
    EXPECT_EQ(links[0].ranges[0].word, text("수락"));
    EXPECT_EQ(links[0].ranges[1].word, text("거절"));
    EXPECT_LT(links[0].ranges[1].end, Shown().indexOf(warning)) << "the prompt's words";

    // The warning is written in the warning style.
    QTextCursor cursor(view_->GetOutputView()->document());
    cursor.setPosition(int(Shown().indexOf(warning)) + 10);
    EXPECT_EQ(cursor.charFormat().foreground(), view_->WarningFormat().foreground());
}

TEST_F(WhisperRemoteControl, AcceptingStartsTheServerOrTellsThePeerItCouldNot) {
    const struct {
        const char* name;
        std::optional<bool> serverStarts;  // nullopt: no launcher installed
    } cases[] = {
        {"the server program starts", true},
        {"the server program fails", false},
        {"no launcher is installed", std::nullopt},
    };
    const QString accepted = notice("원격제어 요청을 수락했습니다.");
    const QString failed = notice("원격제어 프로그램을 시작할 수 없습니다....");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RecordingRemoteControl> launcher;
        if (c.serverStarts)
            launcher.emplace(*c.serverStarts);
        ASSERT_NE(Open({kPeerId}), nullptr);
        view_->OnRemoteControlRequested(kPeerId);
        const qsizetype shownBefore = Shown().size();
        const qsizetype from = Settled();
        ASSERT_NO_FATAL_FAILURE(ClickWord(chat::kLinkIncomingRemoteControl, text("수락")));
        const QByteArray sent = SentBeforeMarker(from);
        const QString shown = Shown().mid(shownBefore);
        EXPECT_TRUE(LinksOf(chat::kLinkIncomingRemoteControl).empty());
        if (launcher)
            EXPECT_EQ(
                launcher->calls,
                QStringList{QStringLiteral("server %1 %2").arg(kPeerId, view_->GetChatKey())});
        if (c.serverStarts.value_or(false)) {
            EXPECT_EQ(sent, "RCRequestAccept\t" + kPeerId.toUtf8() + '\t' + Key() + '\f');
            EXPECT_TRUE(shown.contains(accepted)) << shown.toStdString();
        } else {
            EXPECT_EQ(sent, Exit(kPeerId, 6, "2"));
            EXPECT_TRUE(shown.contains(failed)) << shown.toStdString();
            EXPECT_FALSE(shown.contains(text("거절했습니다")));
            EXPECT_FALSE(shown.contains(accepted));
        }
        CloseChat(chat_);
    }
}

TEST_F(WhisperRemoteControl, OnlyTheAnswerToOurOwnRequestStartsTheViewer) {
    RecordingRemoteControl launcher;
    ASSERT_NE(Open({kPeerId}), nullptr);
    const QString accepted = notice("%1 님이 원격제어 요청을 수락했습니다.", kPeerId);

    // Nothing asked yet: the participant's acceptance is no answer. His
    // request after it shows the acceptance has been handled.
    qsizetype from = Settled();
    ASSERT_TRUE(FromServer({"RCRequestAccept", kPeerId, view_->GetChatKey()}));
    ASSERT_TRUE(FromServer({"RCRequest", kPeerId, view_->GetChatKey()}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LinksOf(chat::kLinkIncomingRemoteControl).empty(); },
                                chattest::kWaitMs));
    EXPECT_TRUE(launcher.calls.isEmpty()) << launcher.calls.join(u',').toStdString();
    EXPECT_FALSE(Shown().contains(accepted)) << Shown().toStdString();
    EXPECT_FALSE(SentBeforeMarker(from).contains("RC_STARTED"));

    view_->RequestRemoteControl();
    from = Settled();
    ASSERT_TRUE(FromServer({"RCRequestAccept", kStranger, view_->GetChatKey()}));
    ASSERT_TRUE(FromServer({"RCRequestAccept", kPeerId, view_->GetChatKey()}));
    ASSERT_TRUE(WaitShown(accepted));
    // A second acceptance of the one request answers nothing any more.
    ASSERT_TRUE(FromServer({"RCRequestAccept", kPeerId, view_->GetChatKey()}));
    ASSERT_TRUE(FromServer({"RCRequest", kPeerId, view_->GetChatKey()}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return LinksOf(chat::kLinkIncomingRemoteControl).size() == 2; }, chattest::kWaitMs));
    EXPECT_EQ(launcher.calls,
              QStringList{QStringLiteral("viewer %1 %2").arg(kPeerId, view_->GetChatKey())})
        << "one viewer, for the participant who was asked";
    EXPECT_EQ(Shown().count(accepted), 1);
    EXPECT_TRUE(LinksOf(chat::kLinkMyRemoteControl).empty());
    const QByteArray sent = SentBeforeMarker(from);
    EXPECT_EQ(sent.count("ACTLOG\tRC_STARTED\t"), 1) << sent.toStdString();
    EXPECT_TRUE(sent.contains(kPeerId.toUtf8())) << sent.toStdString();
}

TEST_F(WhisperRemoteControl, EndingARequestDependsOnWhoEndsItAndWhatIsPending) {
    enum Pending { kNone, kMine, kTheirs };
    const QString peer = kPeerId;
    const struct {
        const char* name;
        QString sender;
        int kind;
        const char* reason;
        Pending pending;
        const char* shown;     // nullptr: nothing; %1 the sender's name
        const char* exitKind;  // nullptr: no packet; else the RCExit kind and reason
        bool pendingStays;
    } cases[] = {
        {"the peer refuses", peer, 6, "", kMine, "%1 님이 원격제어 요청을 거절했습니다.", nullptr,
         false},
        {"the peer uses remote control already", peer, 6, "1", kMine,
         "%1 님은 원격제어를 이미 이용하고 계십니다.", nullptr, false},
        {"the peer's server did not start", peer, 6, "2", kMine,
         "%1 님의 원격제어 프로그램을 시작할 수 없습니다.", nullptr, false},
        {"the peer withdraws", peer, 5, "", kTheirs, "%1 님이 원격제어 요청을 취소했습니다.",
         nullptr, false},
        {"a refusal without a request", peer, 6, "", kNone, nullptr, nullptr, false},
        {"a refusal of the peer's own request", peer, 6, "", kTheirs, nullptr, nullptr, true},
        {"a withdrawal of a request not made", peer, 5, "", kMine, nullptr, nullptr, true},
        {"another kind", peer, 9, "", kMine, nullptr, nullptr, true},
        {"I refuse", kOwnId, 6, "", kTheirs, "원격제어 요청을 거절했습니다.", "6\t", false},
        {"I refuse as busy", kOwnId, 6, "1", kTheirs, nullptr, "6\t1", false},
        {"I refuse as not started", kOwnId, 6, "2", kTheirs, nullptr, "6\t2", false},
        {"I cancel", kOwnId, 5, "", kMine, "원격제어 요청을 취소했습니다.", "5\t", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRemoteControl launcher;
        ASSERT_NE(Open({kPeerId}), nullptr);
        if (c.pending == kMine)
            view_->RequestRemoteControl();
        else if (c.pending == kTheirs)
            view_->OnRemoteControlRequested(kPeerId);
        const int pendingKind =
            c.pending == kMine ? chat::kLinkMyRemoteControl : chat::kLinkIncomingRemoteControl;
        const qsizetype shownBefore = Shown().size();
        const qsizetype from = Settled();
        view_->StopRemoteControl(c.sender, c.sender == kOwnId ? kPeerId : kOwnId, c.kind,
                                 text(c.reason));
        const QByteArray sent = SentBeforeMarker(from);
        const QString shown = Shown().mid(shownBefore);
        if (c.shown == nullptr)
            EXPECT_EQ(shown, QString());
        else
            EXPECT_EQ(shown, QStringLiteral("\n\n") +
                                 notice(c.shown, c.sender == kOwnId ? QString() : c.sender))
                << shown.toStdString();
        if (c.exitKind == nullptr)
            EXPECT_EQ(sent, QByteArray());
        else
            EXPECT_EQ(sent, "RCExit\t" + kPeerId.toUtf8() + '\t' + c.exitKind[0] + '\t' + Key() +
                                '\t' + QByteArray(c.exitKind + 2) + '\f');
        if (c.pending != kNone)
            EXPECT_EQ(LinksOf(pendingKind).size(), c.pendingStays ? 1u : 0u);
        // The launcher hears of the session as long as the chat has it.
        QStringList sessions;
        if (c.pending != kNone)
            sessions.append(QStringLiteral("requested %1 %2").arg(kPeerId, view_->GetChatKey()));
        if (c.pending != kNone && !c.pendingStays)
            sessions.append(QStringLiteral("ended %1 %2").arg(kPeerId, view_->GetChatKey()));
        EXPECT_EQ(launcher.sessions, sessions);
        CloseChat(chat_);
    }
}

TEST_F(WhisperRemoteControl, AnExitMatchingNoQuestionShowsNothing) {
    ASSERT_NE(Open({kPeerId}), nullptr);
    view_->OnRemoteControlRequested(kPeerId);
    const qsizetype shownBefore = Shown().size();
    // Both kinds from the wire, neither matching: the peer refuses a request
    // never made and a stranger withdraws the peer's. The prompt after them
    // shows they have been handled.
    ASSERT_TRUE(FromServer({"RCExit", kPeerId, "6", view_->GetChatKey(), ""}));
    ASSERT_TRUE(FromServer({"RCExit", kStranger, "5", view_->GetChatKey(), ""}));
    ASSERT_TRUE(FromServer({"RCRequest", kPeerId, view_->GetChatKey()}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return LinksOf(chat::kLinkIncomingRemoteControl).size() == 2; }, chattest::kWaitMs));
    const QString shown = Shown().mid(shownBefore);
    EXPECT_FALSE(shown.contains(text("거절했습니다"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(text("취소했습니다"))) << shown.toStdString();
}

}  // namespace
