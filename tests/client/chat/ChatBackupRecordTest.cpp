#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include "client/chat/ChatBackupRecord.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IMD.h"
#include "platform/Cp949Codec.h"

namespace {

using platform::Cp949Codec;

const QString kStart = QStringLiteral("[알림] 대화가 시작되었습니다.");

ChatBackupRecord sampleRecord() {
    ChatBackupRecord record;
    record.participants = {{QStringLiteral("kim"), QStringLiteral("김철수")},
                           {QStringLiteral("lee"), QStringLiteral("이영희")},
                           {QStringLiteral("park"), QStringLiteral("박민수")}};
    record.savedAt = QDateTime(QDate(2008, 3, 5), QTime(9, 7, 2));
    record.plainText = kStart + QStringLiteral("\r\n\r\nkim 님의 말 :\r\n안녕\t하세요\f끝");
    record.rtf = QByteArrayLiteral("{\\rtf1\\ansi hello}");
    return record;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ChatBackupRecord, RecordTextIsTheParticipantsTheTimeNothingAndTheEscapedBody) {
    const QByteArray expected =
        Cp949Codec::encode(QStringLiteral("kim\n김철수\vlee\n이영희\vpark\n박민수\t"
                                          "2008년 03월 05일 09:07:02\tNothing\t"
                                          "kim 님의 말 :\r\n안녕{{{TAB}}}하세요{{{FORM_FEED}}}끝"));
    const ChatBackupRecord record = sampleRecord();
    EXPECT_EQ(record.RecordText(), expected);

    const QByteArray file = record.FileBytes();
    // The header counts the code page 949 bytes of the record text alone.
    EXPECT_EQ(file.left(16), QString::asprintf("%016d", int(expected.size())).toLatin1());
    EXPECT_EQ(file.mid(16, expected.size()), expected);
    EXPECT_EQ(file.mid(16 + expected.size()), record.rtf);
}

TEST(ChatBackupRecord, ArchiveReadsTheFileBackAsAWhisperBackup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("123456789001.wb");
    const ChatBackupRecord record = sampleRecord();
    int error = -1;
    ASSERT_TRUE(record.WriteFile(path, error));
    EXPECT_EQ(error, 0);

    const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsLoaded());
    EXPECT_EQ(item->GetKind(), CMDFile::kWhisperBackup);
    QList<QPair<QString, QString>> peers;
    item->GetPeers(peers);
    EXPECT_EQ(peers, record.participants);
    EXPECT_EQ(item->GetTimeText(), QStringLiteral("2008년 03월 05일 09:07:02"));
    // The opening notice and its breaks are gone; TAB and FF come back.
    EXPECT_EQ(item->GetBody(), QStringLiteral("kim 님의 말 :\r\n안녕\t하세요\f끝"));
    qint64 offset = 0;
    qint64 length = 0;
    item->GetPayloadRange(offset, length);
    EXPECT_EQ(readAll(path).mid(offset, length), record.rtf);
}

TEST(ChatBackupRecord, OnlyTheOpeningNoticeAndTheBreaksAfterItAreLeftOut) {
    const struct {
        const char* name;
        QString plain;
        QString body;
    } cases[] = {
        {"notice then a message", kStart + "\r\n\r\nhello", "hello"},
        {"the notice alone", kStart, ""},
        {"one break only", kStart + "\r\nhello", "hello"},
        {"more breaks than the separator", kStart + "\r\n\r\n\r\nhello", "\r\nhello"},
        // A cut by byte count would take the first two characters here.
        {"text straight after the notice", kStart + "가나다", "가나다"},
        {"the notice later on", "hello\r\n\r\n" + kStart, "hello\r\n\r\n" + kStart},
        {"another notice first", QStringLiteral("[알림] 홍길동 님이 대화에 참여했습니다.\r\n\r\nx"),
         QStringLiteral("[알림] 홍길동 님이 대화에 참여했습니다.\r\n\r\nx")},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatBackupRecord::BodyOf(c.plain), c.body);
    }
    // The rule is the old 29 bytes of the notice and 4 of breaks.
    EXPECT_EQ(Cp949Codec::byteLength(kStart), 29);
}

TEST(ChatBackupRecord, AnEmptyConversationStillMakesARecordThatLoads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChatBackupRecord record;
    record.participants = {{QStringLiteral("kim"), QStringLiteral("김철수")}};
    record.savedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0));
    const QString path = dir.filePath("1.wb");
    int error = 0;
    ASSERT_TRUE(record.WriteFile(path, error));
    EXPECT_TRUE(record.RecordText().endsWith("\tNothing\t\f"));
    const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsLoaded());
    EXPECT_EQ(item->GetBody(), QString());
    QList<QPair<QString, QString>> peers;
    item->GetPeers(peers);
    EXPECT_EQ(peers, record.participants);
}

TEST(ChatBackupRecord, PlainTextEndsLinesWithCarriageReturnLineFeed) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("첫 줄"));
    cursor.insertBlock();
    QTextImageFormat picture;
    picture.setName(QStringLiteral("emoticon"));
    cursor.insertImage(picture);
    cursor.insertText(QStringLiteral("그림"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("끝"));
    EXPECT_EQ(ChatBackupRecord::PlainTextOf(document), QStringLiteral("첫 줄\r\n 그림\r\n끝"));
}

TEST(ChatBackupRecord, ASaveReplacesTheBackupWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("1.wb");
    ASSERT_TRUE(writeAll(path, QByteArray(5000, 'x')));
    const ChatBackupRecord record = sampleRecord();
    int error = 0;
    ASSERT_TRUE(record.WriteFile(path, error));
    EXPECT_EQ(readAll(path), record.FileBytes());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"1.wb"});
}

// Makes every write past `bytes` fail (EFBIG) while it lives, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool set() const { return set_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool set_ = false;
};

TEST(ChatBackupRecord, AFailedSaveKeepsThePreviousBackup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("1.wb");
    const QByteArray previous = sampleRecord().FileBytes();
    ASSERT_TRUE(writeAll(path, previous));

    ChatBackupRecord longer = sampleRecord();
    longer.plainText += QString(4000, u'가');
    int error = 0;
    bool written = true;
    {
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.set());
        written = longer.WriteFile(path, error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readAll(path), previous);
    // Nothing of the failed attempt stays beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"1.wb"});
}

TEST(ChatBackupRecord, AFolderThatDoesNotExistIsReportedWithTheSystemError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int error = 0;
    EXPECT_FALSE(sampleRecord().WriteFile(dir.filePath("missing/1.wb"), error));
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
