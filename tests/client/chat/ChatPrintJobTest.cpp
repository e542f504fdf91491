#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/chat/ChatBackupRecord.h"
#include "client/chat/ChatPrintJob.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/transfer/archive/PdfPrinting.h"
#include "tests/client/transfer/archive/RecordingPageSink.h"

namespace {

const QString kAppName = QStringLiteral("메신저");

ChatBackupRecord emptyConversation() {
    ChatBackupRecord record;
    record.participants = {{QStringLiteral("kim"), QStringLiteral("김철수")},
                           {QStringLiteral("lee"), QStringLiteral("이영희")}};
    record.savedAt = QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6));
    return record;
}

class ChatPrint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setPrompt(&prompt_);
    }
    void TearDown() override { platform::setPrompt(nullptr); }

    QString path() const { return ChatPrintJob::TemporaryPath(dir_.path() + "/", 1767225600, 7); }

    // Writes the record and remembers that the file existed afterwards.
    ChatPrintJob::BackupWriter writerOf(const QByteArray& bytes) {
        return [this, bytes](const QString& target) {
            QFile file(target);
            written_ = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
            return written_;
        };
    }

    QTemporaryDir dir_;
    platform::ScriptedPrompt prompt_;
    bool written_ = false;
};

TEST_F(ChatPrint, TheTemporaryFileIsNamedBySecondsAndSequence) {
    EXPECT_EQ(ChatPrintJob::TemporaryPath(QStringLiteral("/a/temp/"), 1767225600, 7),
              QStringLiteral("/a/temp/176722560007.wb"));
}

TEST_F(ChatPrint, AnEmptyConversationIsWrittenReadBackAndPrinted) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString pdf = dir_.filePath("chat.pdf");
    const pdf_test::PdfChooser chooser(pdf);

    const auto outcome =
        ChatPrintJob::Run(path(), kAppName, writerOf(emptyConversation().FileBytes()), nullptr);

    EXPECT_EQ(outcome, ChatPrintJob::Outcome::Printed);
    EXPECT_TRUE(written_);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(prompt_.requests().isEmpty());
    const QString text = pdf_test::pdfText(pdf);
    // The page header carries the application name, the item its own title.
    EXPECT_TRUE(text.contains(kAppName + " ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("메신저 / 대화"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("참 여 자 : 김철수, 이영희"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("대화시간 : 2026년 02월 03일 14:05:06")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 페이지"))) << text.toStdString();
}

TEST_F(ChatPrint, EachFailureShowsItsBoxAndTheFileIsRemoved) {
    const struct {
        const char* name;
        bool writes;
        QByteArray bytes;
        bool refuseDocument;
        ChatPrintJob::Outcome outcome;
        const char* text;
    } cases[] = {
        {"not written",
         false,
         {},
         false,
         ChatPrintJob::Outcome::NotWritten,
         "인쇄 작업이 실패하였습니다. 인쇄하시려는 데이터 생성이 실패하였습니다."},
        {"unreadable header", true, "0000000000000000garbage", false,
         ChatPrintJob::Outcome::NotRead,
         "인쇄 작업이 실패하였습니다. 인쇄하시려는 데이터를 읽어들일 수 없습니다."},
        {"record that does not parse", true, "0000000000000004\nabc", false,
         ChatPrintJob::Outcome::NotRead,
         "인쇄 작업이 실패하였습니다. 인쇄하시려는 데이터를 읽어들일 수 없습니다."},
        {"printer refuses", true, emptyConversation().FileBytes(), true,
         ChatPrintJob::Outcome::NotPrinted, "알 수 없는 원인에 의해서 인쇄 작업이 실패하였습니다."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedPrompt prompt;
        platform::setPrompt(&prompt);
        archive::test::RecordingChooser chooser;
        chooser.refuseDocument = c.refuseDocument;
        const ChatPrintJob::BackupWriter writer =
            c.writes ? writerOf(c.bytes) : [](const QString&) { return false; };

        EXPECT_EQ(ChatPrintJob::Run(path(), kAppName, writer, nullptr), c.outcome);

        EXPECT_FALSE(QFile::exists(path()));
        const QList<platform::PromptRequest> boxes = prompt.requests();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].caption, kAppName);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(boxes[0].buttons, platform::PromptButtons::Ok);
    }
}

TEST_F(ChatPrint, ACancelledPrintDialogIsNoFailure) {
    archive::test::RecordingChooser chooser;
    chooser.cancel = true;
    EXPECT_EQ(
        ChatPrintJob::Run(path(), kAppName, writerOf(emptyConversation().FileBytes()), nullptr),
        ChatPrintJob::Outcome::Printed);
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_TRUE(prompt_.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

}  // namespace
