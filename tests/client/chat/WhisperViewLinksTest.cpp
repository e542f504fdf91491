#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "controls/CRichEditCtrlEx.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/skin/RecordingUrlOpener.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kPeerId;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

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
        }
        return false;
    }
    int escapes = 0;
    int others = 0;
};

class WhisperViewLinks : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChatServerTest::SetUp());
        ASSERT_TRUE(LogIn());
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

    CWhisperFrameWnd* chat_ = nullptr;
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

}  // namespace
