#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/PrinterChooser.h"
#include "client/transfer/archive/PrinterPageSink.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/transfer/archive/ModalWatchdog.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"
#include "tests/client/transfer/archive/PdfPrinting.h"
#include "tests/platform/TestThreads.h"

namespace {

using pdf_test::PdfChooser;
using pdf_test::pdfText;

using namespace note_test;

const QString kNotLoaded =
    QStringLiteral("파일 저장이 실패하였습니다. 읽어들인 데이터가 존재하지 않습니다.");
const QString kSaved = QStringLiteral("파일 저장이 완료되었습니다.");
const QString kUnsupportedFormat =
    QStringLiteral("파일 저장이 실패하였습니다.\r\n입력하신 파일은 지원하지 않는 파일 포맷입니다.");
const QString kCannotCreate = QStringLiteral(
    "파일 저장이 실패하였습니다.\r\n파일이 이미 열려있거나, 데이터를 저장 할 수 없는 파일입니다.");
const QString kItemMissing =
    QStringLiteral("파일 저장이 실패하였습니다. 데이터 파일을 찾을 수 없습니다.");

class Items : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setPrompt(&prompt_);
    }
    void TearDown() override { platform::setPrompt(nullptr); }
    QString write(const QString& name, const QByteArray& image) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(writeBytes(path, image));
        return path;
    }
    static QByteArray noteText(const QByteArray& rtf, const char* trailer) {
        return cp("kim\n김철수\t") + cp(kSent) + "\t" + QByteArray::number(rtf.size()) +
               cp("\t회의{{{TACSS}}}본문 첫 줄\r\n둘째 줄\t") + trailer;
    }
    QString receivedNote() {
        const QByteArray rtf = rtfOf("Hello");
        return write(QStringLiteral("ReceiveMessage/120453301.rmb"),
                     noteImage(noteText(rtf, "a.bin\n4\f"), rtf + "DATA"));
    }

    QTemporaryDir dir_;
    platform::ScriptedPrompt prompt_;
};

// ---- the factory ----

TEST_F(Items, FactoryPicksTheNoteKindByTheLastThreeCharacters) {
    const QByteArray image = noteImage(noteText("x", "\f"), "x");
    const struct {
        const char* name;
        int kind;  // 0: no object
    } rows[] = {{"a/1.rmb", CMDFile::kReceiveMessage},
                {"a/1.RMB", CMDFile::kReceiveMessage},
                {"a/1rmb", CMDFile::kReceiveMessage},
                {"a/2.smb", CMDFile::kSendMessage},
                {"a/2.SmB", CMDFile::kSendMessage},
                // The long s folds to "s" as text is compared.
                {"a/3.\u017Fmb", CMDFile::kSendMessage},
                {"a/1.rmb.bak", 0},
                {"a/1.txt", 0},
                {"a/rm", 0},
                {"a/1.rmbx", 0}};
    for (const auto& row : rows) {
        const QString path = write(u(row.name), image);
        const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
        if (row.kind == 0) {
            EXPECT_EQ(item, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->GetKind(), row.kind) << row.name;
        EXPECT_TRUE(item->IsLoaded()) << row.name;
        EXPECT_EQ(item->GetFilePath(), path);
    }
}

TEST_F(Items, FactoryReturnsAnItemThatDidNotLoad) {
    const std::unique_ptr<IMD> item(CreateMDFromFile(dir_.filePath("none/1.smb"), nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetKind(), CMDFile::kSendMessage);
    EXPECT_FALSE(item->IsLoaded());
}

TEST_F(Items, FactoryHandsTheControlToTheNote) {
    QTextEdit control;
    const std::unique_ptr<IMD> item(CreateMDFromFile(receivedNote(), &control));
    ASSERT_TRUE(item->IsLoaded());
    EXPECT_EQ(control.toPlainText(), u("Hello"));
}

// ---- the common operations ----

TEST_F(Items, FileTitleIsTheNameWithoutFolderAndExtension) {
    const struct {
        const char* path;
        const char* title;
    } rows[] = {{"/x/b.c/12345.rmb", "12345"},
                {"/x/b.c/12345", "12345"},
                {"12345x.smb", "12345x"},
                {"/x/a.b.smb", "a.b"},
                {"/x/", ""}};
    for (const auto& row : rows) {
        CReceiveMessageMD item(u(row.path), nullptr);
        EXPECT_EQ(item.GetFileTitle(), u(row.title)) << row.path;
    }
}

TEST_F(Items, PathAndLoadedFlagCanBeSet) {
    CReceiveMessageMD item(receivedNote(), nullptr);
    ASSERT_TRUE(item.IsLoaded());
    item.SetLoaded(false);
    EXPECT_FALSE(item.IsLoaded());
    QString result;
    EXPECT_FALSE(item.SaveAs(dir_.filePath("x.txt"), result));
    EXPECT_EQ(result, kNotLoaded);
    item.SetFilePath(u("/m/120453301x.rmb"));
    EXPECT_EQ(item.GetFilePath(), u("/m/120453301x.rmb"));
    EXPECT_EQ(item.GetFileTitle(), u("120453301x"));
}

// ---- saving ----

TEST_F(Items, SaveAsTextWritesTheBodyAndTruncates) {
    CReceiveMessageMD item(receivedNote(), nullptr);
    ASSERT_TRUE(item.IsLoaded());
    for (const char* name : {"out.txt", "OUT.TXT"}) {
        const QString target = dir_.filePath(u(name));
        ASSERT_TRUE(writeBytes(target, QByteArray(4096, 'o')));
        QString result;
        EXPECT_TRUE(item.SaveAs(target, result)) << name;
        EXPECT_EQ(result, kSaved);
        EXPECT_EQ(readBytes(target), cp("본문 첫 줄\r\n둘째 줄")) << name;
    }
}

// Files may grow only this far while it is set; a write past it fails (and
// raises no signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = nullptr;
    bool active_ = false;
};

// The new text is written beside the target and takes its name only when
// whole: a save that fails half-way leaves the old file as it was, and no
// half-written file anywhere.
TEST_F(Items, SaveAsTextThatFailsHalfWayKeepsTheOldFile) {
    CReceiveMessageMD item(receivedNote(), nullptr);
    ASSERT_TRUE(item.IsLoaded());
    const QString target = dir_.filePath("kept.txt");
    ASSERT_TRUE(writeBytes(target, "old"));
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    QString result;
    bool saved = true;
    {
        // Room for a few bytes of the body, not for all of it.
        const FileSizeLimit limit(4);
        ASSERT_TRUE(limit.active());
        saved = item.SaveAs(target, result);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(result, u("알 수 없는 원인에 의하여, 파일 저장이 실패하였습니다."));
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), before);
}

TEST_F(Items, SaveAsReportsEachFailure) {
    CReceiveMessageMD item(receivedNote(), nullptr);
    ASSERT_TRUE(item.IsLoaded());
    CReceiveMessageMD notLoaded(dir_.filePath("missing.rmb"), nullptr);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.txt"));
    const struct {
        IMD* item;
        QString target;
        QString result;
    } rows[] = {
        {&notLoaded, dir_.filePath("a.txt"), kNotLoaded},
        {&notLoaded, dir_.filePath("a.doc"), kNotLoaded},
        {&item, dir_.filePath("a.rtf"), kUnsupportedFormat},
        {&item, dir_.filePath("a"), kUnsupportedFormat},
        {&item, dir_.filePath("folder.txt"), kCannotCreate},
        {&item, dir_.filePath("no/such/folder/a.txt"), kCannotCreate},
    };
    for (const auto& row : rows) {
        QString result;
        EXPECT_FALSE(row.item->SaveAs(row.target, result)) << row.target.toStdString();
        EXPECT_EQ(result, row.result) << row.target.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("a.rtf")));
}

TEST_F(Items, SaveAsDocumentCopiesTheTailThroughTheSaveDialog) {
    const QString path = receivedNote();
    const QByteArray image = readBytes(path);
    CReceiveMessageMD item(path, nullptr);
    ASSERT_TRUE(item.IsLoaded());
    const QString target = dir_.filePath("copy.DOC");
    ASSERT_TRUE(writeBytes(target, QByteArray(100000, 'z')));
    QString result;
    {
        archivetest::ModalWatchdog watchdog;
        EXPECT_TRUE(item.SaveAs(target, result));
    }
    EXPECT_EQ(result, kSaved);
    EXPECT_EQ(readBytes(target), image.mid(16 + item.GetTextLength()));
    EXPECT_TRUE(prompt_.requests().isEmpty());
}

TEST_F(Items, SaveAsDocumentNeedsTheItemFile) {
    const QString path = receivedNote();
    CReceiveMessageMD item(path, nullptr);
    ASSERT_TRUE(item.IsLoaded());
    ASSERT_TRUE(QFile::remove(path));
    QString result;
    EXPECT_FALSE(item.SaveAs(dir_.filePath("copy.doc"), result));
    EXPECT_EQ(result, kItemMissing);
    EXPECT_FALSE(QFile::exists(dir_.filePath("copy.doc")));
}

TEST_F(Items, SaveAsDocumentOntoTheItemItselfFailsAndKeepsIt) {
    const QString source = receivedNote();
    const QString path = write(QStringLiteral("ReceiveMessage/1.doc"), readBytes(source));
    const QByteArray image = readBytes(path);
    CReceiveMessageMD item(path, nullptr);
    item.SetLoaded(true);
    QString result;
    {
        archivetest::ModalWatchdog watchdog;
        EXPECT_FALSE(item.SaveAs(path, result));
    }
    EXPECT_FALSE(result.isEmpty());
    EXPECT_EQ(readBytes(path), image);
}

// ---- printing on paper ----

TEST_F(Items, NotesPrintTheirPiecesOnPaper) {
    const struct {
        const char* file;
        const char* heading;
    } rows[] = {{"p/1.rmb", "메신저 / 받은 쪽지"}, {"p/2.smb", "메신저 / 보낸 쪽지"}};
    for (const auto& row : rows) {
        const QString path = write(u(row.file), noteImage(noteText("x", "\f"), "x"));
        const std::unique_ptr<IMD> note(CreateMDFromFile(path, nullptr));
        ASSERT_TRUE(note->IsLoaded());
        const QString pdf = dir_.filePath(u(row.file) + u(".pdf"));
        {
            const PdfChooser chooser(pdf);
            CTextStreamPrinter printer(u("쪽지"));
            ASSERT_TRUE(note->Print(&printer)) << row.file;
        }
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(u(row.heading))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("보낸 사람 : 김철수"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("보낸 시간 : ") + u(kSent))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("내용 : 본문 첫 줄"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("둘째 줄"))) << text.toStdString();
    }
}

}  // namespace
