#include <memory>

#include <QFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/ChatPrintJob.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "controls/CCtrlMessageBar.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CLogFile.h"
#include "platform/Cp949Codec.h"
#include "platform/FontFaces.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/client/transfer/archive/PdfPrinting.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kPeerId;

const QString kSeparator = QStringLiteral("\r\n\r\n");
const QString kStart = QStringLiteral("대화가 시작되었습니다.");

// The character format at a position of the output's text.
QTextCharFormat formatAt(const COutputChatEditView& output, int position) {
    QTextCursor cursor(output.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

class WhisperNotices : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChatServerTest::SetUp());
        ASSERT_TRUE(LogIn());
    }

    // A chat with `peers` whose output is empty.
    CWhisperView* OpenEmptyChat(const QStringList& peers) {
        chat_ = OpenChat(peers);
        CWhisperView* view = ViewOf(chat_);
        if (view == nullptr || view->GetOutputView() == nullptr)
            return nullptr;
        view->GetOutputView()->clear();
        view->m_bNoticeLast = false;
        return view;
    }
    static QString Shown(CWhisperView& view) { return view.GetOutputView()->toPlainText(); }
    // How many typing notices the client sent after `from` bytes.
    int TypingNoticesSince(qsizetype from) {
        return SentBeforeMarker(from).count("\tINPUTSTART\f");
    }

    CWhisperFrameWnd* chat_ = nullptr;
};

TEST_F(WhisperNotices, ANoticeIsSeparatedOnlyFromWhatIsAlreadyShown) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    view->m_strLastSpeaker = kPeerId;

    view->WriteNotifyNotice(QStringLiteral("첫 알림"), 1, kSeparator);
    EXPECT_EQ(Shown(*view), QStringLiteral("[알림] 첫 알림"));
    EXPECT_TRUE(view->m_bNoticeLast);
    // The next message names its speaker again.
    EXPECT_TRUE(view->m_strLastSpeaker.isEmpty());

    view->WriteErrorNotice(QStringLiteral("오류"), 1, kSeparator);
    view->WriteWarningNotice(QStringLiteral("경고"), 0, kSeparator);
    EXPECT_EQ(Shown(*view), QStringLiteral("[알림] 첫 알림\n\n[알림] 오류\n\n경고"));

    // Each notice in its own style.
    const COutputChatEditView& output = *view->GetOutputView();
    const QString shown = Shown(*view);
    const struct {
        const char* text;
        QColor color;
        bool bold;
    } styles[] = {{"첫 알림", QColor(102, 102, 102), true},
                  {"오류", QColor(128, 0, 0), false},
                  {"경고", QColor(198, 77, 107), false}};
    for (const auto& style : styles) {
        SCOPED_TRACE(style.text);
        const QTextCharFormat format =
            formatAt(output, int(shown.indexOf(QString::fromUtf8(style.text))));
        EXPECT_EQ(format.foreground().color(), style.color);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, style.bold);
    }
}

TEST_F(WhisperNotices, WhatFollowsANoticeStartsWithTwoLineBreaks) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    view->WriteSenderLine(QStringLiteral("첫 줄"));
    view->WriteSenderLine(QStringLiteral("둘째 줄"));
    view->WriteNotifyNotice(QStringLiteral("알림"), 1, kSeparator);
    view->WriteSenderLine(QStringLiteral("셋째 줄"));
    EXPECT_FALSE(view->m_bNoticeLast);
    EXPECT_EQ(Shown(*view), QStringLiteral("\n첫 줄\n둘째 줄\n\n[알림] 알림\n\n셋째 줄"));

    // A message from a participant after a notice too.
    view->WriteNotifyNotice(QStringLiteral("또 알림"), 1, kSeparator);
    view->ReceiveChatMessage(QStringLiteral("0000001800000000000000129굴림"),
                             QStringLiteral("안녕하세요"), kPeerId, 0);
    const QString shown = Shown(*view);
    const qsizetype after = shown.indexOf(QStringLiteral("[알림] 또 알림")) + 9;
    ASSERT_GT(after, 9);
    EXPECT_EQ(shown.mid(after, 2), QStringLiteral("\n\n"));
    EXPECT_NE(shown.mid(after + 2, 1), QStringLiteral("\n"));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("안녕하세요"))) << shown.toStdString();
}

TEST_F(WhisperNotices, TypingIsAnnouncedOnceEachTimeTheInputStopsBeingEmpty) {
    CWhisperView* view = OpenEmptyChat({kPeerId, kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    CRichEditCtrlEx* input = view->GetInputEdit();
    ASSERT_NE(input, nullptr);
    input->setFocus();
    EXPECT_FALSE(view->GetSendButton().isEnabled());

    qsizetype from = Sent().size();
    QTest::keyClicks(input, QStringLiteral("a"));
    const QByteArray first = SentBeforeMarker(from);
    // One to each other participant, none to the own user.
    const QByteArray key = view->GetChatKey().toUtf8();
    EXPECT_EQ(first.count("\tINPUTSTART\f"), 2) << first.toStdString();
    EXPECT_TRUE(first.contains("WhisperInfo\t" + kPeerId.toUtf8() + '\t' + key + "\tINPUTSTART\f"));
    EXPECT_TRUE(
        first.contains("WhisperInfo\t" + kOnlinePeerId.toUtf8() + '\t' + key + "\tINPUTSTART\f"));
    EXPECT_FALSE(first.contains("WhisperInfo\t" + kOwnId.toUtf8() + '\t'));
    EXPECT_TRUE(view->GetSendButton().isEnabled());

    from = Sent().size();
    QTest::keyClicks(input, QStringLiteral("bc"));
    EXPECT_EQ(TypingNoticesSince(from), 0);

    from = Sent().size();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_TRUE(input->toPlainText().isEmpty());
    EXPECT_FALSE(view->GetSendButton().isEnabled());
    EXPECT_EQ(TypingNoticesSince(from), 0);

    from = Sent().size();
    QTest::keyClicks(input, QStringLiteral("d"));
    EXPECT_EQ(TypingNoticesSince(from), 2);
}

TEST_F(WhisperNotices, TheTypingStatusStaysTwentySecondsAfterTheLastNotice) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    const QString typing = QStringLiteral("%1 님이 메시지를 입력하고 있습니다.")
                               .arg(view->GetUserPresentationText(kPeerId, NameOf(kPeerId, 0)));
    ASSERT_TRUE(typing.contains(QStringLiteral("이서연"))) << typing.toStdString();

    chat_->OnUserTyping(kPeerId, 0);
    EXPECT_EQ(view->GetStatusText(), typing);
    AdvanceClock(15000);
    view->OnUserTyping(kPeerId, 0);
    AdvanceClock(19999);
    EXPECT_EQ(view->GetStatusText(), typing);
    AdvanceClock(1);
    EXPECT_EQ(view->GetStatusText(), QString());

    // A text set to stay is not cleared.
    view->SetStatusText(QStringLiteral("마지막으로 메시지 받은 시각 : 오전 9시 05분"), 1);
    AdvanceClock(60000);
    EXPECT_EQ(view->GetStatusText(), QStringLiteral("마지막으로 메시지 받은 시각 : 오전 9시 05분"));
}

TEST_F(WhisperNotices, AnAbsenceMessageShowsItsHeaderAndTheTextInTheSendersFont) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    view->m_bFrameActive = false;
    view->WriteNotifyNotice(QStringLiteral("알림"), 1, kSeparator);

    // Italic and underlined, 12 points (120 tenths), green.
    view->ReceiveAbsenceMessage(QStringLiteral("0101001200000065280000129돋움"),
                                QStringLiteral("회의 중입니다."), kPeerId);

    const QString header = QStringLiteral("%1 님의 부재중 메시지 :")
                               .arg(view->GetUserPresentationText(kPeerId, NameOf(kPeerId, 1)));
    const QString shown = Shown(*view);
    EXPECT_EQ(shown,
              QStringLiteral("[알림] 알림\n\n") + header + QStringLiteral("\n회의 중입니다."));
    EXPECT_FALSE(view->m_bNoticeLast);

    const COutputChatEditView& output = *view->GetOutputView();
    const QTextCharFormat headerFormat = formatAt(output, int(shown.indexOf(header)));
    EXPECT_EQ(headerFormat.foreground().color(), QColor(84, 84, 84));
    const int textAt = int(shown.indexOf(QStringLiteral("회의 중")));
    const QTextCharFormat textFormat = formatAt(output, textAt);
    EXPECT_TRUE(textFormat.fontItalic());
    EXPECT_TRUE(textFormat.fontUnderline());
    EXPECT_NE(textFormat.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(textFormat.fontPointSize(), 12.0);
    EXPECT_EQ(textFormat.foreground().color(), QColor(0, 255, 0));
    // The sender's face, with the Korean faces that stand in for it here.
    EXPECT_EQ(textFormat.fontFamilies().toStringList(),
              platform::withKoreanFallbacks(QStringLiteral("돋움")));
    // Indented by 200 twips; the header is not.
    EXPECT_NEAR(output.document()->findBlock(textAt).blockFormat().leftMargin(), 200 / 15.0, 0.01);
    EXPECT_EQ(output.document()->findBlock(int(shown.indexOf(header))).blockFormat().leftMargin(),
              0);
    // What is typed next is in the sender-text style again.
    EXPECT_EQ(output.currentCharFormat().foreground().color(), QColor(84, 84, 84));
    // An inactive chat asks for attention.
    EXPECT_TRUE(view->m_bFrameActive);
    EXPECT_TRUE(chat_->IsFlashing());
}

TEST_F(WhisperNotices, TheDuplicationTimerMarksTheTimeAsPassed) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    view->m_bMarkDupElapsed = false;
    ASSERT_TRUE(platform::setTimer(view->handle(), chat::kMarkDuplicationTimer, 1000));
    AdvanceClock(1000);
    EXPECT_TRUE(view->m_bMarkDupElapsed);
    // It fires once: cleared again, it stays cleared.
    view->m_bMarkDupElapsed = false;
    AdvanceClock(5000);
    EXPECT_FALSE(view->m_bMarkDupElapsed);
}

TEST_F(WhisperNotices, TheCaretAndScrollTimersPutTheOutputAtItsEnd) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    COutputChatEditView& output = *view->GetOutputView();
    for (int i = 0; i < 200; ++i)
        view->WriteSenderLine(QStringLiteral("줄 %1").arg(i));
    QTextCursor start(output.document());
    output.setTextCursor(start);
    output.verticalScrollBar()->setValue(0);
    output.setUpdatesEnabled(false);

    ASSERT_TRUE(platform::setTimer(view->handle(), chat::kCaretToEndTimer, chat::kCaretToEndMs));
    AdvanceClock(chat::kCaretToEndMs);
    EXPECT_EQ(output.textCursor().position(), output.document()->characterCount() - 1);
    EXPECT_FALSE(output.textCursor().hasSelection());

    output.verticalScrollBar()->setValue(0);
    ASSERT_GT(output.verticalScrollBar()->maximum(), 0);
    ASSERT_TRUE(
        platform::setTimer(view->handle(), chat::kScrollToBottomTimer, chat::kScrollToBottomMs));
    AdvanceClock(chat::kScrollToBottomMs);
    EXPECT_EQ(output.verticalScrollBar()->value(), output.verticalScrollBar()->maximum());
    EXPECT_TRUE(output.updatesEnabled());
}

TEST_F(WhisperNotices, AJoinNoticeUnderThePresenceBarEndsAtTheBottomOfTheOutput) {
    // leesy is offline: the bar warns about her.
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    COutputChatEditView& output = *view->GetOutputView();
    for (int i = 0; i < 200; ++i)
        view->WriteSenderLine(QStringLiteral("줄 %1").arg(i));
    QScrollBar& scroll = *output.verticalScrollBar();
    scroll.setValue(scroll.maximum());

    view->UserJoined(kOnlinePeerId + u' ', kPeerId);

    const QString shown = Shown(*view);
    const qsizetype notice = shown.lastIndexOf(QStringLiteral("줄 199\n\n[알림] "));
    ASSERT_GE(notice, 0) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" 님이 대화에 참여했습니다.")))
        << shown.toStdString();
    ASSERT_NE(view->GetMessageBar(), nullptr);
    EXPECT_TRUE(view->GetMessageBar()->IsShown());
    EXPECT_TRUE(view->GetMessageBar()->GetMessageText().endsWith(
        QStringLiteral("이므로 응답하지 않을 수도 있습니다.")))
        << view->GetMessageBar()->GetMessageText().toStdString();
    // The output stays still until the bar has taken its place.
    EXPECT_FALSE(output.updatesEnabled());
    scroll.setValue(0);

    AdvanceClock(chat::kScrollToBottomMs);
    EXPECT_TRUE(output.updatesEnabled());
    EXPECT_EQ(scroll.value(), scroll.maximum());
    EXPECT_GT(scroll.maximum(), 0);
}

class WhisperBackup : public WhisperNotices {
protected:
    static std::unique_ptr<IMD> ReadBack(const QString& path) {
        return std::unique_ptr<IMD>(CreateMDFromFile(path, nullptr));
    }
    QString BackupPath(const char* name) const {
        return MessageDataFolder() + QString::fromLatin1(name);
    }
};

TEST_F(WhisperBackup, TheBackupLeavesOutTheOpeningNoticeAndListsEveryoneWhoTookPart) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    view->WriteNotifyNotice(kStart, 1, kSeparator);
    view->UserJoined(kOnlinePeerId + u' ', kPeerId);
    view->UserLeft(kOnlinePeerId);
    view->WriteSenderLine(QStringLiteral("이서연 님의 말 :"));
    view->WriteFormattedText(QStringLiteral("\r\n안녕\t하세요"), view->SenderTextFormat());
    ASSERT_FALSE(view->IsParticipant(kOnlinePeerId));

    const QString path = BackupPath("1.wb");
    ASSERT_TRUE(view->WriteChatBackup(path));
    const std::unique_ptr<IMD> item = ReadBack(path);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsLoaded());
    // Everyone who took part, in the chat's order, the user who left too.
    QStringList ids;
    item->GetPeerIds(ids);
    EXPECT_EQ(ids, view->GetAllParticipants());
    ASSERT_EQ(ids.size(), 3);
    EXPECT_TRUE(ids.contains(kOwnId));
    EXPECT_TRUE(ids.contains(kPeerId));
    EXPECT_TRUE(ids.contains(kOnlinePeerId));
    QStringList names;
    item->GetPeerNames(names);
    ASSERT_EQ(names.size(), 3);
    EXPECT_TRUE(names[ids.indexOf(kOwnId)].contains(QStringLiteral("김민준")));
    EXPECT_TRUE(names[ids.indexOf(kOnlinePeerId)].contains(QStringLiteral("정도현")));
    const QString body = item->GetBody();
    EXPECT_FALSE(body.contains(kStart)) << body.toStdString();
    EXPECT_TRUE(body.startsWith(QStringLiteral("[알림] "))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("님이 대화에 참여했습니다.")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("이서연 님의 말 :\r\n안녕\t하세요")))
        << body.toStdString();

    // The RTF shows the same conversation again.
    COutputChatEditView shownAgain;
    const std::unique_ptr<IMD> withRtf(CreateMDFromFile(path, &shownAgain));
    ASSERT_TRUE(withRtf->IsLoaded());
    EXPECT_EQ(shownAgain.toPlainText(), view->GetOutputView()->toPlainText());
}

TEST_F(WhisperBackup, AFailedBackupIsLoggedWithItsPathAndTheSystemError) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const QString log = logs.filePath("chat.log");
    CLogFile::Instance().Open(log, false);
    view->WriteNotifyNotice(kStart, 1, kSeparator);
    const QString missing = MessageDataFolder() + QStringLiteral("none/1.wb");
    EXPECT_FALSE(view->WriteChatBackup(missing));
    CLogFile::Instance().Close();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = platform::Cp949Codec::decode(file.readAll());
    EXPECT_TRUE(logged.contains(
        QStringLiteral("[ ERROR ] CWhisperView::GenerateMBSendMessage(...) file creation failed. "
                       "FileName(%1), ErrorNum(2)")
            .arg(missing)))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(kStart));
}

TEST_F(WhisperBackup, PrintingAnEmptyConversationWritesReadsBackAndPrintsIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath("chat.pdf");
    {
        const pdf_test::PdfChooser chooser(pdf);
        ASSERT_TRUE(view->OnCommand(chat::kPrintCommand));
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
    const QString text = pdf_test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Tessaly"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("참 여 자 : "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("이서연"))) << text.toStdString();
    // The temporary item is gone.
    EXPECT_TRUE(QDir(MessageDataFolder() + QStringLiteral("temp"))
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(WhisperBackup, APrintThatCannotWriteItsFileSaysSo) {
    CWhisperView* view = OpenEmptyChat({kPeerId});
    ASSERT_NE(view, nullptr);
    // A file where the temporary folder belongs.
    QFile blocker(MessageDataFolder() + QStringLiteral("temp"));
    QDir(MessageDataFolder() + QStringLiteral("temp")).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    view->OnPrint();

    const QList<platform::PromptRequest> boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Tessaly"));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(ChatPrintJob::kNotWrittenText));
    EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Error);
}

}  // namespace
