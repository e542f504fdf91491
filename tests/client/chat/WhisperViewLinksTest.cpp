#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "client/calls/CV2ChatManager.h"
#include "client/calls/VoiceVideoCalls.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "controls/CRichEditCtrlEx.h"
#include "tests/client/chat/CallManagerDouble.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/client/chat/RecordingRemoteControl.h"
#include "tests/skin/RecordingUrlOpener.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kPeerId;
using chattest::text;

// Counts the Esc and F5 presses that reach a widget.
class KeyRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape)
                ++escapes;
            if (key == Qt::Key_F5)
                ++others;
            if (key == Qt::Key_Y || key == Qt::Key_N)
                ++answers;
        }
        return false;
    }
    int escapes = 0;
    int others = 0;
    int answers = 0;
};

class WhisperViewLinks : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChatServerTest::SetUp());
        ASSERT_TRUE(files_.isValid());
        ASSERT_TRUE(QDir(files_.path()).mkpath(QStringLiteral("received")));
        setting("MessengerAppInfo", "TFOW_FILE_PATH", files_.filePath(QStringLiteral("received")));
        CV2ChatManager::Install(&calls_);
        ASSERT_TRUE(LogIn());
    }
    void TearDown() override {
        ChatServerTest::TearDown();
        CV2ChatManager::Install(nullptr);
    }

    CWhisperView* OpenEmptyChat(const QStringList& peers) {
        chat_ = OpenChat(peers);
        CWhisperView* view = ViewOf(chat_);
        if (view == nullptr)
            return nullptr;
        view->GetOutputView()->clear();
        return view;
    }
    // Appends a line to the output; the output's length after it.
    static int Write(CWhisperView& view, const QString& line) {
        COutputChatEditView* output = view.GetOutputView();
        output->moveCursor(QTextCursor::End);
        output->InsertText(line);
        return int(output->document()->characterCount() - 1);
    }
    // Clicks the first character at `position` of the output.
    static void ClickAt(CWhisperView& view, int position) {
        COutputChatEditView* output = view.GetOutputView();
        QTextCursor cursor(output->document());
        cursor.setPosition(position);
        output->setTextCursor(cursor);
        output->ensureCursorVisible();
        const QPoint point = output->cursorRect(cursor).center() + QPoint(3, 0);
        QTest::mouseClick(output->viewport(), Qt::LeftButton, {}, point);
    }
    static int PositionOf(CWhisperView& view, const QString& word, int from = 0) {
        return int(view.GetOutputView()->toPlainText().indexOf(word, from));
    }
    QStringList backups() const {
        return QDir(MessageDataFolder() + QStringLiteral("WhisperBackup/kimmj"))
            .entryList(QDir::Files, QDir::Name);
    }
    static QTreeWidgetItem* Row(CWhisperView& view, const QString& userId) {
        CInviteUserListView* list = view.GetParticipantList();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(1) == userId)
                return list->topLevelItem(row);
        }
        return nullptr;
    }

    // Clicks `word` of the first record of `kind` that has it.
    static void ClickWord(CWhisperView& view, int kind, const QString& word) {
        for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
            for (const chat::ActionLinkRange& range : link.ranges) {
                if (link.kind == kind && range.word == word) {
                    ClickAt(view, range.start + 1);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no word " << word.toStdString() << " of kind " << kind;
    }
    static int CountOf(CWhisperView& view, int kind) {
        int count = 0;
        for (const chat::ActionLink& link : view.GetActionLinks().Records())
            count += link.kind == kind ? 1 : 0;
        return count;
    }
    // What the client has sent so far has reached the server; its size.
    qsizetype Settled() {
        SentBeforeMarker(Sent().size());
        return Sent().size();
    }
    // Offers `count` small files to `peer`.
    void Offer(CWhisperView& view, const QString& peer, int count) {
        std::vector<CWhisperView::OfferItem> items;
        for (int at = 0; at < count; ++at) {
            const QString name = QStringLiteral("offered%1.txt").arg(at);
            QFile file(files_.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("data");
            items.push_back({files_.path() + u'/', name, 4});
        }
        view.OfferFiles({peer}, std::move(items));
    }
    // `peer` offers `count` files: numbers 7, 8, ... with sequences 0, 1, ...
    void Receive(const QString& peer, int count) {
        std::vector<WhisperOfferedFile> offered;
        for (int at = 0; at < count; ++at)
            offered.push_back({7 + at, QStringLiteral("peer%1.txt").arg(at), 10, at});
        chat_->OnFileTransferOffered(peer, offered);
    }
    int CallState() {
        QString key;
        return calls_.GetCurrentChat(key);
    }

    CWhisperFrameWnd* chat_ = nullptr;
    chattest::CallManagerDouble calls_;
    chattest::RecordingRemoteControl launcher_;
    QTemporaryDir files_;
};

TEST_F(WhisperViewLinks, ClicksOpenOnlyTheSavedFolderAndWebPages) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RecordingUrlOpener opener;

    int end = Write(*view, text("a.txt 를 받습니다. 수락\n"));
    const int received =
        view->AddLinks(chat::kLinkReceivingFile, kPeerId, end - 1, -1, text("수락"));
    end = Write(*view, text("b.txt 를 보냅니다. 취소\n"));
    view->AddLinks(chat::kLinkOfferedFile, kPeerId, end - 1, -1, text("취소"));
    Write(*view, text("자료: http://intra.example.kr/board?id=3 입니다\n"
                      "javascript:alert(1)\nfile:///etc/passwd\n거절 www.example.kr"));
    ASSERT_TRUE(view->ReplaceLinks(chat::kLinkReceivingFile, kPeerId, received, text("열기"), {},
                                   folder.path()));
    QString user;
    ASSERT_TRUE(view->HasLink(chat::kLinkReceivedFile, &user));
    EXPECT_EQ(user, kPeerId);

    const struct {
        const char* name;
        const char* word;
        const char* opened;  // nullptr: nothing
    } cases[] = {
        {"a question's answer not built here", "취소", nullptr},
        {"an answer word without a question", "거절", nullptr},
        {"a web page in the text", "http://", "http://intra.example.kr/board?id=3"},
        {"an address without its scheme", "www.", "http://www.example.kr"},
        {"a script", "javascript", nullptr},
        {"a local file named by a peer", "file:", nullptr},
        {"plain text", "자료", nullptr},
    };
    for (const auto& c : cases) {
        opener.opened.clear();
        const int at = PositionOf(*view, text(c.word));
        ASSERT_GE(at, 0) << c.name;
        ClickAt(*view, at + 1);
        if (c.opened == nullptr) {
            EXPECT_TRUE(opener.opened.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(opener.opened.size(), 1) << c.name;
            EXPECT_EQ(opener.opened.first(), QUrl(text(c.opened))) << c.name;
        }
    }

    opener.opened.clear();
    ClickAt(*view, PositionOf(*view, text("열기")));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(folder.path()));
    EXPECT_TRUE(opener.opened.first().isLocalFile());

    // Once the question is gone the word is plain text.
    EXPECT_EQ(view->TakeLinks(chat::kLinkReceivedFile), kPeerId);
    opener.opened.clear();
    ClickAt(*view, PositionOf(*view, text("열기")));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(WhisperViewLinks, LaterQuestionsStillReactAfterAnEarlierOneIsRewritten) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RecordingUrlOpener opener;

    int end = Write(*view, text("a.txt 수락  다른 이름으로 저장  거절\n"));
    const int first = view->AddLinks(chat::kLinkReceivingFile, kPeerId, end - 1, -1, text("수락"),
                                     text("다른 이름으로 저장"), text("거절"));
    end = Write(*view, text("b.txt 수락\n"));
    const int second = view->AddLinks(chat::kLinkReceivingFile, kPeerId, end - 1, -1, text("수락"));
    ASSERT_TRUE(view->ReplaceLinks(chat::kLinkReceivingFile, kPeerId, first, text("취소"), {}, {}));
    ASSERT_TRUE(view->ReplaceLinks(chat::kLinkReceivingFile, kPeerId, second, text("열기"), {},
                                   folder.path()));
    EXPECT_EQ(view->GetOutputView()->toPlainText(), text("a.txt 취소\nb.txt 열기\n"));
    ClickAt(*view, PositionOf(*view, text("열기")) + 1);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(folder.path()));
}

TEST_F(WhisperViewLinks, EscFromTheInputAndTheOutputGoesNowhere) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    KeyRecorder recorder;
    chat_->installEventFilter(&recorder);
    CRichEditCtrlEx* input = view->GetInputEdit();
    input->setPlainText(text("안녕"));
    for (QWidget* target :
         {static_cast<QWidget*>(input), static_cast<QWidget*>(view->GetOutputView())}) {
        QTest::keyClick(target, Qt::Key_F5);
        QTest::keyClick(target, Qt::Key_Escape);
    }
    EXPECT_EQ(recorder.others, 2) << "keys the controls leave reach the chat";
    EXPECT_EQ(recorder.escapes, 0);
    EXPECT_EQ(input->toPlainText(), text("안녕"));
    EXPECT_TRUE(chat_->isVisible());
    chat_->removeEventFilter(&recorder);
}

TEST_F(WhisperViewLinks, APeersLogoutTakesHimOutOfTheChat) {
    CWhisperView* view = OpenEmptyChat({kPeerId, kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    ASSERT_NE(Row(*view, kOnlinePeerId), nullptr);
    const QString notice = text("님이 메신저를 로그아웃하셨습니다.");

    // A presence change only changes the picture.
    chat_->OnUserLogout(kOnlinePeerId, 2);
    QTreeWidgetItem* row = Row(*view, kOnlinePeerId);
    ASSERT_NE(row, nullptr);
    const int image = row->data(0, Qt::UserRole).toInt();
    EXPECT_TRUE(image == 2 || image == 10) << image;
    EXPECT_TRUE(view->IsParticipant(kOnlinePeerId));
    EXPECT_FALSE(view->GetOutputView()->toPlainText().contains(notice));

    // Users without a row, and the own user, are no participants to drop.
    chat_->OnUserLogout(QStringLiteral("parkjh"), 0);
    chat_->OnUserLogout(kOwnId, 0);
    EXPECT_FALSE(view->GetOutputView()->toPlainText().contains(notice));
    EXPECT_TRUE(view->IsParticipant(kOwnId));

    chat_->OnUserLogout(kOnlinePeerId, 0);
    EXPECT_EQ(Row(*view, kOnlinePeerId), nullptr);
    EXPECT_FALSE(view->IsParticipant(kOnlinePeerId));
    EXPECT_TRUE(view->IsParticipant(kPeerId));
    const QString shown = view->GetOutputView()->toPlainText();
    EXPECT_EQ(shown.count(notice), 1);
    EXPECT_TRUE(shown.contains(text("[알림] "))) << shown.toStdString();
    chat_->OnUserLogout(kOnlinePeerId, 0);
    EXPECT_EQ(view->GetOutputView()->toPlainText().count(notice), 1) << "only once";
}

TEST_F(WhisperViewLinks, ClosingTellsEveryOtherParticipantAndSavesTheConversation) {
    CWhisperView* view = OpenEmptyChat({kPeerId, kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    const QString key = view->GetChatKey();
    Write(*view, text("[알림] 대화가 시작되었습니다.\n김민준: 안녕하세요"));
    const qsizetype from = Sent().size();
    CloseChat(chat_);
    ASSERT_TRUE(WaitForPacket("WhisperEnd", 2));
    const QByteArray sent = SentBeforeMarker(from);
    const QByteArray keyBytes = key.toUtf8();
    EXPECT_EQ(sent.count("WhisperEnd\t"), 2);
    EXPECT_TRUE(sent.contains("WhisperEnd\t" + kPeerId.toUtf8() + '\t' + keyBytes + '\f'));
    EXPECT_TRUE(sent.contains("WhisperEnd\t" + kOnlinePeerId.toUtf8() + '\t' + keyBytes + '\f'));
    EXPECT_FALSE(sent.contains("WhisperEnd\t" + kOwnId.toUtf8()));
    EXPECT_TRUE(sent.contains("ACTLOG\tWHISPER_END\t" + keyBytes)) << sent.toStdString();
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(WhisperViewLinks, ClosingSavesNothingWithoutAConversationOrWhenTheUserSaidNo) {
    const struct {
        const char* name;
        const char* shown;
        const char* autoSave;  // nullptr: not set
    } cases[] = {
        {"only the start notice", "[알림] 대화가 시작되었습니다.", nullptr},
        {"nothing", "", nullptr},
        {"switched off", "김민준: 안녕하세요", "False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.autoSave != nullptr)
            setting("MessengerAppInfo", "AUTO_SAVE_CHAT_CONTENT", text(c.autoSave));
        CWhisperView* view = OpenEmptyChat({kPeerId});
        ASSERT_NE(view, nullptr);
        Write(*view, text(c.shown));
        CloseChat(chat_);
        EXPECT_TRUE(backups().isEmpty());
    }
}

TEST_F(WhisperViewLinks, EachAnswerWordDoesWhatItsQuestionAsks) {
    using Setup = std::function<void(CWhisperView&)>;
    const Setup myVideo = [](CWhisperView& view) { view.RequestVideoChat(); };
    const Setup myVoice = [](CWhisperView& view) { view.RequestVoiceChat(); };
    const Setup video = [](CWhisperView& view) { view.OnVideoChatRequested(kPeerId); };
    const Setup voice = [](CWhisperView& view) { view.OnVoiceChatRequested(kPeerId); };
    const Setup videoGone = [this](CWhisperView& view) {
        view.OnVideoChatRequested(kPeerId);
        calls_.Set(VoiceVideoCalls::kNoCall, {});
    };
    const Setup myRc = [](CWhisperView& view) { view.RequestRemoteControl(); };
    const Setup rc = [](CWhisperView& view) { view.OnRemoteControlRequested(kPeerId); };
    const Setup offerOne = [this](CWhisperView& view) { Offer(view, kPeerId, 1); };
    const Setup offerTwo = [this](CWhisperView& view) { Offer(view, kPeerId, 2); };
    const Setup receiveOne = [this](CWhisperView&) { Receive(kPeerId, 1); };
    const Setup receiveTwo = [this](CWhisperView&) { Receive(kPeerId, 2); };
    const Setup acceptedOne = [this](CWhisperView& view) {
        Receive(kPeerId, 1);
        int id = 0;
        view.FindLink(chat::kLinkReceivingFile, id);
        view.AcceptTfowFile(chat::kLinkReceivingFile, kPeerId, id, {});
    };
    using Packets = std::vector<std::pair<const char*, int>>;
    const struct {
        const char* name;
        Setup setup;
        int kind;
        const char* word;
        Packets packets;  // "%k" stands for the chat key; each with its count
        int callState;    // -1: not looked at
        int left;         // records of `kind` left; -1: not looked at
    } cases[] = {
        {"my video request withdrawn", myVideo, 1, "취소", {{"VideoExit\tleesy\t%k\f", 1}}, 0, 0},
        {"my voice request withdrawn", myVoice, 2, "취소", {{"VoiceExit\tleesy\t%k\f", 1}}, 0, 0},
        {"a video call accepted", video, 3, "수락", {}, VoiceVideoCalls::kVideoConnected, -1},
        {"a voice call accepted", voice, 4, "수락", {}, VoiceVideoCalls::kVoiceConnected, -1},
        {"a video prompt whose call is gone",
         videoGone,
         3,
         "수락",
         {{"VideoExit\tleesy\t%k\f", 1}},
         0,
         0},
        {"a video call refused", video, 3, "거절", {{"VideoExit\tleesy\t%k\f", 1}}, 0, 0},
        {"a voice call refused", voice, 4, "거절", {{"VoiceExit\tleesy\t%k\f", 1}}, 0, 0},
        {"my remote control withdrawn", myRc, 5, "취소", {{"RCExit\tleesy\t5\t%k\t\f", 1}}, -1, 0},
        {"remote control accepted", rc, 6, "수락", {{"RCRequestAccept\tleesy\t%k\f", 1}}, -1, 0},
        {"remote control refused", rc, 6, "거절", {{"RCExit\tleesy\t6\t%k\t\f", 1}}, -1, 0},
        {"an offered file withdrawn", offerOne, 9, "취소", {{"TFOW_Exit\tleesy\t9::", 1}}, -1, -1},
        {"a whole offer withdrawn",
         offerTwo,
         9,
         "모두 취소",
         {{"TFOW_Exit\tleesy\t9::", 2}},
         -1,
         -1},
        {"a file accepted",
         receiveOne,
         10,
         "수락",
         {{"TFOW_RequestAccept\tleesy\t7\t0\t%k\f", 1}},
         -1,
         -1},
        {"a file saved under another name",
         receiveOne,
         10,
         "다른 이름으로 저장",
         {{"TFOW_RequestAccept\tleesy\t7\t0\t%k\f", 1}},
         -1,
         -1},
        {"a file refused",
         receiveOne,
         10,
         "거절",
         {{"TFOW_Exit\tleesy\t10::7::0\t%k\t\f", 1}},
         -1,
         0},
        {"an accepted file cancelled",
         acceptedOne,
         10,
         "취소",
         {{"TFOW_Exit\tleesy\t10::7::0\t%k\t\f", 1}},
         -1,
         0},
        {"a whole offer accepted",
         receiveTwo,
         10,
         "모두 수락",
         {{"TFOW_RequestAccept\tleesy\t7\t0\t%k\f", 1},
          {"TFOW_RequestAccept\tleesy\t8\t1\t%k\f", 1}},
         -1,
         -1},
        {"a whole offer refused",
         receiveTwo,
         10,
         "모두 거절",
         {{"TFOW_Exit\tleesy\t10::7::0\t%k\t\f", 1}, {"TFOW_Exit\tleesy\t10::8::1\t%k\t\f", 1}},
         -1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.Set(VoiceVideoCalls::kNoCall, {});
        CWhisperView* view = OpenEmptyChat({kPeerId});
        ASSERT_NE(view, nullptr);
        QString savedAs;
        CWhisperView::FileDialogs dialogs;
        dialogs.chooseSavePath = [&](QWidget*, const QString&, const QString& name) {
            savedAs = files_.filePath(QStringLiteral("received/as-") + name);
            return savedAs;
        };
        view->SetFileDialogs(dialogs);
        c.setup(*view);
        const qsizetype from = Settled();
        ClickWord(*view, c.kind, text(c.word));
        const QByteArray sent = SentBeforeMarker(from);
        const QByteArray key = view->GetChatKey().toUtf8();
        int expected = 0;
        for (const auto& [pattern, count] : c.packets) {
            QByteArray packet(pattern);
            packet.replace("%k", key);
            EXPECT_EQ(sent.count(packet), count)
                << packet.toStdString() << " in " << sent.toStdString();
            expected += count;
        }
        EXPECT_EQ(sent.count('\f'), expected) << sent.toStdString();
        if (c.callState >= 0)
            EXPECT_EQ(CallState(), c.callState);
        if (c.left >= 0)
            EXPECT_EQ(CountOf(*view, c.kind), c.left);
        CloseChat(chat_);
    }
}

TEST_F(WhisperViewLinks, CtrlYAcceptsTheVideoCallBeforeRemoteControl) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    KeyRecorder recorder;
    chat_->installEventFilter(&recorder);
    view->OnVideoChatRequested(kPeerId);
    view->OnRemoteControlRequested(kPeerId);
    const qsizetype from = Settled();

    QTest::keyClick(view->GetInputEdit(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(CallState(), VoiceVideoCalls::kVideoConnected);
    EXPECT_TRUE(launcher_.calls.isEmpty());
    EXPECT_EQ(CountOf(*view, chat::kLinkIncomingRemoteControl), 1);

    // The next press answers what is left.
    QTest::keyClick(view->GetOutputView(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(launcher_.calls.size(), 1);
    EXPECT_EQ(CountOf(*view, chat::kLinkIncomingRemoteControl), 0);
    const QByteArray sent = SentBeforeMarker(from);
    EXPECT_EQ(sent, "RCRequestAccept\tleesy\t" + view->GetChatKey().toUtf8() + '\f');
    EXPECT_EQ(recorder.answers, 0) << "answering keys stay in the chat";

    // With nothing to answer the key goes on.
    QTest::keyClick(view->GetOutputView(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(recorder.answers, 1);
    chat_->removeEventFilter(&recorder);
}

TEST_F(WhisperViewLinks, CtrlNWithdrawsMyRequestAndRefusesTheIncomingOne) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    KeyRecorder recorder;
    chat_->installEventFilter(&recorder);
    view->RequestRemoteControl();
    view->OnRemoteControlRequested(kPeerId);
    const qsizetype from = Settled();

    QTest::keyClick(view->GetInputEdit(), Qt::Key_N, Qt::ControlModifier);
    const QByteArray key = view->GetChatKey().toUtf8();
    EXPECT_EQ(SentBeforeMarker(from),
              "RCExit\tleesy\t5\t" + key + "\t\fRCExit\tleesy\t6\t" + key + "\t\f");
    EXPECT_TRUE(view->GetActionLinks().Records().empty());
    EXPECT_EQ(recorder.answers, 0);
    const QString shown = view->GetOutputView()->toPlainText();
    EXPECT_TRUE(shown.contains(text("원격제어 요청을 취소했습니다.")));
    EXPECT_TRUE(shown.contains(text("원격제어 요청을 거절했습니다.")));

    QTest::keyClick(view->GetInputEdit(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(recorder.answers, 1) << "nothing left to answer";
    chat_->removeEventFilter(&recorder);
}

// The input edit takes Ctrl+Y as redo: the key must answer a pending
// question from the input as from the output, and stay the edit's without
// one.
TEST_F(WhisperViewLinks, CtrlYAndCtrlNAnswerFromEitherControlAndAreTheEditsOtherwise) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    CRichEditCtrlEx* input = view->GetInputEdit();
    const QByteArray key = view->GetChatKey().toUtf8();

    // Nothing asked: the edit redoes what was undone.
    QTest::keyClicks(input, QStringLiteral("ab"));
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(input->toPlainText(), QString());
    QTest::keyClick(input, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(input->toPlainText(), QStringLiteral("ab"));
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(input->toPlainText(), QString());

    const struct {
        const char* name;
        QWidget* target;
        Qt::Key key;
        QByteArray sent;
    } cases[] = {
        {"Ctrl+Y in the input", input, Qt::Key_Y, "RCRequestAccept\tleesy\t" + key + '\f'},
        {"Ctrl+Y in the output", view->GetOutputView(), Qt::Key_Y,
         "RCRequestAccept\tleesy\t" + key + '\f'},
        {"Ctrl+N in the input", input, Qt::Key_N, "RCExit\tleesy\t6\t" + key + "\t\f"},
        {"Ctrl+N in the output", view->GetOutputView(), Qt::Key_N,
         "RCExit\tleesy\t6\t" + key + "\t\f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launcher_.calls.clear();
        view->OnRemoteControlRequested(kPeerId);
        const qsizetype from = Settled();
        QTest::keyClick(c.target, c.key, Qt::ControlModifier);
        EXPECT_EQ(SentBeforeMarker(from), c.sent);
        EXPECT_EQ(CountOf(*view, chat::kLinkIncomingRemoteControl), 0);
        EXPECT_EQ(launcher_.calls.size(), c.key == Qt::Key_Y ? 1 : 0);
        EXPECT_EQ(input->toPlainText(), QString()) << "the answer is no redo";
    }
}

TEST_F(WhisperViewLinks, ClosingEndsCallsRemoteControlAndFilesBeforeLeaving) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    view->RequestVideoChat();
    view->RequestRemoteControl();
    view->OnRemoteControlRequested(kPeerId);
    ASSERT_NO_FATAL_FAILURE(Offer(*view, kPeerId, 1));
    Receive(kPeerId, 1);
    const QByteArray key = view->GetChatKey().toUtf8();
    const qsizetype from = Settled();
    CloseChat(chat_);
    ASSERT_TRUE(WaitForPacket("WhisperEnd"));
    const QByteArray sent = SentBeforeMarker(from);
    const QByteArray end = "WhisperEnd\tleesy\t" + key + '\f';
    for (const QByteArray& packet :
         {"VideoExit\tleesy\t" + key + '\f', "RCExit\tleesy\t5\t" + key + "\t\f",
          "RCExit\tleesy\t6\t" + key + "\t\f", QByteArray("TFOW_Exit\tleesy\t9::"),
          "TFOW_Exit\tleesy\t10::7::0\t" + key + "\t\f"}) {
        EXPECT_EQ(sent.count(packet), 1) << packet.toStdString() << " in " << sent.toStdString();
        EXPECT_LT(sent.indexOf(packet), sent.indexOf(end)) << packet.toStdString();
    }
    EXPECT_EQ(CallState(), VoiceVideoCalls::kNoCall);
}

TEST_F(WhisperViewLinks, APeersLogoutEndsHisCallsRemoteControlAndFiles) {
    CWhisperView* view = OpenEmptyChat({kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    view->OnVideoChatRequested(kOnlinePeerId);
    ASSERT_EQ(CallState(), VoiceVideoCalls::kVideoListening);
    view->RequestRemoteControl();
    ASSERT_NO_FATAL_FAILURE(Offer(*view, kOnlinePeerId, 1));
    Receive(kOnlinePeerId, 1);
    const QByteArray key = view->GetChatKey().toUtf8();
    const qsizetype from = Settled();
    chat_->OnUserLogout(kOnlinePeerId, 0);
    const QByteArray sent = SentBeforeMarker(from);
    EXPECT_EQ(sent.count("TFOW_Exit\tjungdh\t9::"), 1) << sent.toStdString();
    EXPECT_EQ(sent.count("TFOW_Exit\tjungdh\t10::7::0\t" + key + "\t\f"), 1) << sent.toStdString();
    EXPECT_FALSE(sent.contains("RCExit")) << "he ended them; he is not told";
    EXPECT_EQ(CallState(), VoiceVideoCalls::kNoCall);
    for (const int kind :
         {chat::kLinkMyRemoteControl, chat::kLinkOfferedFile, chat::kLinkReceivingFile})
        EXPECT_EQ(CountOf(*view, kind), 0) << kind;
    const QString shown = view->GetOutputView()->toPlainText();
    EXPECT_TRUE(shown.contains(text("님이 원격제어 요청을 거절했습니다."))) << shown.toStdString();
    EXPECT_FALSE(view->IsParticipant(kOnlinePeerId));
}

}  // namespace
