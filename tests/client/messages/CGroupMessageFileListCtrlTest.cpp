// The attachment list of a received group message: its columns and rows,
// the state column driven by the download queue's notices as they arrive
// by the list's window handle, the questions before run and save when
// files are missing or downloading, the requests it builds, and run and
// save on the files the message file records, never elsewhere.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "client/messages/CGroupMessageFileListCtrl.h"
#include "client/transfer/CGroupMessageManager.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/messages/GroupMessageTestFiles.h"
#include "tests/client/messages/ReceivedNoteTestSupport.h"

using namespace messagestest;
using namespace groupmessagetest;

namespace {

using platform::PromptAnswer;
using platform::PromptIcon;
using List = CGroupMessageFileListCtrl;
using Queue = CGroupMessageManager;

constexpr int kFirstRequestId = 40;
const QString kKey = QStringLiteral("GM1767225600123");

const char* const kAllMissing =
    "선택하신 파일은 아직 다운로드 받지 않으셨거나 혹은 시스템내에 존재하지 않은 파일입니다.\r\n"
    "서버에서 해당 파일을 다시 다운로드 받으시겠습니까?";
const char* const kSomeMissing =
    "선택하신 파일들중에는 아직 다운로드 받지 않으셨거나 혹은 시스템내에 존재하지 않은 파일이 "
    "있습니다.\r\n서버에서 해당 파일들을 다시 다운로드 받으시겠습니까?";
const char* const kAllDownloading =
    "선택하신 파일은 현재 다운로드 진행중입니다.\r\n다운로드가 완료 될 때까지 기다려주세요.";
const char* const kSomeDownloading =
    "선택하신 파일들중에는 현재 다운로드 진행중인 파일이 포함되어 있습니다.\r\n다운로드가 완료 "
    "될 때까지 기다려 주세요.";

class GroupMessageFileListTest : public MessagesFolders {
protected:
    void SetUp() override {
        MessagesFolders::SetUp();
        messagePath = At(QStringLiteral("m.rgb"));
        list.SetDownloadQueue(queue);
        list.InitColumns();
        CFileListCtrl::FileDialogs dialogs;
        dialogs.chooseSavePath = [this](QWidget*, const QString&) -> std::optional<QString> {
            return savePath;
        };
        dialogs.chooseFolder = [](QWidget*, const QString&) -> std::optional<QString> {
            return std::nullopt;
        };
        list.SetFileDialogs(dialogs);
    }

    QString Downloaded(const QString& name) const { return TempFolder() + kKey + u'/' + name; }
    // A downloaded attachment on the disk.
    QString Fetch(const QString& name, const QByteArray& bytes) {
        const QString path = Downloaded(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    // The message file with these entries, and the list's rows of it.
    void Load(const std::vector<GroupAttachment>& attachments) {
        GroupMessage message;
        message.key = kKey;
        message.attachments = attachments;
        ASSERT_TRUE(writeBytes(messagePath, GroupMessageImage(message)));
        list.SetMDFilePath(messagePath);
        list.SetGroupMessageKey(kKey);
        list.SetSource(CMDFile::kReceiveGroupMessage, messagePath);
        for (const GroupAttachment& a : attachments)
            list.AddDownloadFile(a.name, false, a.size, a.size, a.localPath);
    }
    void Select(std::initializer_list<int> rows) {
        list.clearSelection();
        for (int row : rows)
            list.topLevelItem(row)->setSelected(true);
    }
    QString Cell(int row, int column) const { return list.topLevelItem(row)->text(column); }
    // Posted as the queue posts, then delivered.
    void Notice(int requestId, int lParam) {
        ASSERT_TRUE(platform::postMessage(list.handle(), Queue::kDownloadNotice,
                                          static_cast<std::uintptr_t>(requestId), lParam));
        QCoreApplication::processEvents();
    }
    bool Downloading(int row) {
        Select({row});
        std::set<int> ids;
        QString text;
        return list.CollectDownloadingIds(ids, text);
    }
    // A request for `row`, built as run or save builds it; its number.
    int RequestFor(int row) {
        Select({row});
        List::Requests requests;
        QString text;
        EXPECT_TRUE(list.CollectFilesToDownload(requests, text));
        return requests.at(row).m_nRequestId;
    }

    IdleTransfers transfers;
    Queue queue{transfers, kFirstRequestId};
    List list;
    QString messagePath;
    QString savePath;
};

TEST_F(GroupMessageFileListTest, ShowsEachAttachmentWithItsStateAndHidesTheWorkingColumns) {
    const QString local = Fetch(u("a.txt"), "hello");
    Load({{u("C:\\보고서\\요약.doc"), 5 * 1024 * 1024 + 5, QString()}, {u("a.txt"), 5, local}});
    ASSERT_EQ(list.columnCount(), 8);
    EXPECT_EQ(list.headerItem()->text(List::kState), u("상태"));
    EXPECT_EQ(list.headerItem()->text(List::kName), u("파일 이름"));
    for (int hidden : {1, 3, 4, 5, 7})
        EXPECT_TRUE(list.isColumnHidden(hidden)) << hidden;
    for (int shown : {0, 2, 6})
        EXPECT_FALSE(list.isColumnHidden(shown)) << shown;
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(Cell(0, List::kName), u("요약.doc"));
    EXPECT_EQ(Cell(0, List::kSize), u("5,120KB"));
    EXPECT_EQ(Cell(0, List::kPath), QString());
    EXPECT_EQ(Cell(0, List::kState), u("미수신"));
    EXPECT_EQ(Cell(0, List::kRequestId), u("-1"));
    EXPECT_EQ(Cell(1, List::kPath), local);
    EXPECT_EQ(Cell(1, List::kState), u("수신완료"));
    // Rows come only from the message's entries.
    list.AddFile(u("x.txt"), false, 1, 1, 0);
    EXPECT_EQ(list.topLevelItemCount(), 2);
    // A new set-up forgets the rows.
    list.InitColumns();
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

struct StateCase {
    const char* name;
    int lParam;
    const char* text;
    bool downloading;  // the row counts as downloading afterwards
    bool ended;        // column 7 is back to "-1"
};

// Every end state follows a "connecting" notice, so that each shows the row
// leaving the downloading rows.
TEST_F(GroupMessageFileListTest, NoticesSetTheStateTextTheDownloadingRowsAndTheRequestColumn) {
    const StateCase cases[] = {
        {"waiting", 1, "파일 다운로드 대기중입니다.", true, false},
        {"connecting", 2, "서버에 연결중입니다.", true, false},
        {"preparing", 3, "파일 다운로드 준비중입니다.", true, false},
        {"connection failed", 4, "서버 연결이 실패하였습니다.", false, true},
        {"progress", 5 | (50 << 16), "파일을 다운로드 중입니다.( 50% )", true, false},
        {"failed", 6, "파일 다운로드가 실패하였습니다.", false, true},
        {"cancelled", 6 | (1 << 16), "파일 다운로드가 취소되었습니다.", false, true},
        {"not on the server", 7, "서버에 파일이 존재하지 않습니다.", false, true},
        {"file open failed", 8, "파일 다운로드가 실패하였습니다.", false, true},
        {"file read failed", 9, "파일 다운로드가 실패하였습니다.", false, true},
        {"index past the list", 10, "파일 다운로드가 실패하였습니다.", false, true},
    };
    Load({{u("a.txt"), 5, QString()}, {u("b.txt"), 6, QString()}});
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = RequestFor(0);
        EXPECT_EQ(Cell(0, List::kRequestId), QString::number(id));
        Notice(id, 2);
        Notice(id, c.lParam);
        EXPECT_EQ(Cell(0, List::kState), u(c.text));
        EXPECT_EQ(Downloading(0), c.downloading);
        EXPECT_EQ(Cell(0, List::kRequestId), c.ended ? u("-1") : QString::number(id));
        EXPECT_EQ(Cell(1, List::kState), u("미수신"));
        Notice(id, 4);  // ends it for the next case
    }
}

TEST_F(GroupMessageFileListTest, NoticesOutsideTheTableOrForNoRowChangeNothing) {
    Load({{u("a.txt"), 5, QString()}});
    const int id = RequestFor(0);
    Notice(id, 2);
    for (int lParam : {0, 12, 0xFFFF, 1 << 16}) {
        Notice(id, lParam);
        EXPECT_EQ(Cell(0, List::kState), u("서버에 연결중입니다.")) << lParam;
    }
    Notice(id + 1, 4);
    EXPECT_EQ(Cell(0, List::kState), u("서버에 연결중입니다."));
    EXPECT_TRUE(Downloading(0));
}

// The path comes from the message file, where the queue wrote it before it
// told the list.
TEST_F(GroupMessageFileListTest, CompletionTakesThePathTheMessageFileRecords) {
    Load({{u("a.txt"), 5, QString()}, {u("..\\b.txt"), 6, QString()}});
    const int idA = RequestFor(0);
    const int idB = RequestFor(1);
    Notice(idA, 2);
    Notice(idB, 2);
    const QString fetched = Fetch(u("a (1).txt"), "hello");
    GroupMessage message;
    message.key = kKey;
    message.attachments = {{u("a.txt"), 5, fetched}, {u("..\\b.txt"), 6, u("/etc/passwd")}};
    ASSERT_TRUE(writeBytes(messagePath, GroupMessageImage(message)));
    Notice(idA, 11);
    Notice(idB, 11);
    EXPECT_EQ(Cell(0, List::kPath), fetched);
    EXPECT_EQ(Cell(0, List::kState), u("수신완료"));
    EXPECT_EQ(Cell(0, List::kRequestId), u("-1"));
    EXPECT_FALSE(Downloading(0));
    // A path the sender's text could have put there is not taken.
    EXPECT_EQ(Cell(1, List::kPath), QString());
    EXPECT_EQ(Cell(1, List::kName), u("b.txt"));
}

TEST_F(GroupMessageFileListTest, OnlyAFileDirectlyInTheMessagesDownloadFolderCountsAsDownloaded) {
    const struct {
        QString recorded;
        bool accepted;
    } cases[] = {
        {Downloaded(u("a.txt")), true},
        {TempFolder() + kKey + u("/./a.txt"), true},
        {TempFolder() + u("GM2/a.txt"), false},
        {TempFolder() + u("a.txt"), false},
        {TempFolder() + kKey + u("/sub/a.txt"), false},
        {TempFolder() + kKey + u("/../../a.txt"), false},
        {u("/etc/passwd"), false},
        {u("C:\\temp\\a.txt"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        const QString accepted = List::AcceptedLocalPath(c.recorded, kKey);
        EXPECT_EQ(!accepted.isEmpty(), c.accepted) << c.recorded.toStdString();
    }
    EXPECT_EQ(List::AcceptedLocalPath(Downloaded(u("a.txt")), QString()), QString());
}

// ---- run and save with files missing or downloading ----

struct QuestionCase {
    const char* name;
    std::vector<int> selected;  // none: no selection
    PromptAnswer answer;
    const char* text;
    std::vector<int> requested;
};

TEST_F(GroupMessageFileListTest, MissingFilesAreOfferedForDownloadAndTheRequestsBuilt) {
    const QuestionCase cases[] = {
        {"one missing", {0}, PromptAnswer::Yes, kAllMissing, {0}},
        {"one missing of two", {0, 1}, PromptAnswer::No, kSomeMissing, {0}},
        {"a downloaded file deleted since", {2}, PromptAnswer::Yes, kAllMissing, {2}},
        {"missing and deleted", {0, 2}, PromptAnswer::Yes, kAllMissing, {0, 2}},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        const QString present = Fetch(u("b.txt"), "present");
        const QString gone = Downloaded(u("c.txt"));
        QFile::remove(gone);
        Load({{u("a.txt"), 5, QString()}, {u("b.txt"), 7, present}, {u("c.txt"), 3, gone}});
        list.clearSelection();
        for (int row : c.selected)
            list.topLevelItem(row)->setSelected(true);
        prompts.queueAnswer(c.answer);
        const qsizetype asked = prompts.requests().size();
        List::Requests requests;
        bool agreed = true;
        EXPECT_FALSE(list.ExecuteOrDownload(requests, agreed));
        EXPECT_EQ(agreed, c.answer == PromptAnswer::Yes);
        ASSERT_EQ(prompts.requests().size(), asked + 1);
        const platform::PromptRequest box = prompts.lastRequest();
        EXPECT_EQ(box.caption, u("다운로드"));
        EXPECT_EQ(box.text, u(c.text));
        EXPECT_EQ(box.icon, PromptIcon::Question);
        EXPECT_EQ(box.buttons, platform::PromptButtons::YesNo);
        std::vector<int> rows;
        for (const auto& [row, request] : requests) {
            rows.push_back(row);
            EXPECT_EQ(request.m_strMessageKey, kKey);
            EXPECT_EQ(request.m_strFileName, Cell(row, List::kName));
            EXPECT_EQ(request.m_strMDFilePath, messagePath);
            EXPECT_EQ(request.m_hNotifyWnd, list.handle());
            EXPECT_TRUE(request.m_strLocalPath.isEmpty());
            // The number stays in the row whatever the answer.
            EXPECT_EQ(Cell(row, List::kRequestId), QString::number(request.m_nRequestId));
            EXPECT_EQ(Cell(row, List::kPath), QString());
        }
        EXPECT_EQ(rows, c.requested);
        EXPECT_TRUE(opener->OpenedNow().isEmpty());
    }
}

TEST_F(GroupMessageFileListTest, DownloadingRowsStopRunAndSaveWithANotice) {
    Load({{u("a.txt"), 5, QString()}, {u("b.txt"), 7, Fetch(u("b.txt"), "present")}});
    Notice(RequestFor(0), 3);
    const struct {
        std::vector<int> selected;
        const char* text;
    } cases[] = {{{0}, kAllDownloading}, {{0, 1}, kSomeDownloading}};
    for (const auto& c : cases) {
        list.clearSelection();
        for (int row : c.selected)
            list.topLevelItem(row)->setSelected(true);
        List::Requests requests{{5, {}}};
        bool agreed = true;
        EXPECT_FALSE(list.SaveAsOrDownload(requests, agreed, true, nullptr));
        EXPECT_FALSE(agreed);
        EXPECT_TRUE(requests.empty());
        const platform::PromptRequest box = prompts.lastRequest();
        EXPECT_EQ(box.caption, u("다운로드중..."));
        EXPECT_EQ(box.text, u(c.text));
        EXPECT_EQ(box.icon, PromptIcon::Information);
    }
    std::set<int> ids;
    QString text;
    Select({0, 1});
    ASSERT_TRUE(list.CollectDownloadingIds(ids, text));
    EXPECT_EQ(ids, (std::set<int>{kFirstRequestId}));
}

// Run opens the downloaded file where it lies, through the desktop's
// opener only, without its executable bits, asking first for a type the
// desktop would run. A lone row needs no selection.
TEST_F(GroupMessageFileListTest, RunOpensTheRecordedFileItselfAfterTheNoteChecks) {
    const QString tool = Fetch(u("tool.sh"), "#!/bin/sh\necho hi\n");
    QFile(tool).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
    Load({{u("tool.sh"), 18, tool}});
    prompts.queueAnswer(PromptAnswer::Yes);
    List::Requests requests;
    bool agreed = false;
    EXPECT_TRUE(list.ExecuteOrDownload(requests, agreed));
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(prompts.lastRequest().text.contains(u("\"tool.sh\"")));
    EXPECT_EQ(Opened(1), QStringList{tool});
    EXPECT_FALSE(QFileInfo(tool).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(TempFolder() + u("tool.sh")));
}

TEST_F(GroupMessageFileListTest, SaveCopiesTheDownloadedFileQuietly) {
    Load({{u("a.txt"), 5, Fetch(u("a.txt"), "hello")}, {u("b.txt"), 3, QString()}});
    Select({0});
    savePath = At(QStringLiteral("saved.txt"));
    List::Requests requests;
    bool agreed = false;
    const qsizetype asked = prompts.requests().size();
    EXPECT_TRUE(list.SaveAsOrDownload(requests, agreed, true, nullptr));
    EXPECT_EQ(readBytes(savePath), QByteArray("hello"));
    EXPECT_EQ(prompts.requests().size(), asked);
}

TEST_F(GroupMessageFileListTest, ForwardTakesTheSelectionAsItIs) {
    Load({{u("a.txt"), 5, Fetch(u("a.txt"), "hello")}, {u("b.txt"), 3, Fetch(u("b.txt"), "bye")}});
    Select({1});
    QString files;
    ASSERT_TRUE(list.SelectAllAndForward(files));
    EXPECT_EQ(files, TempFolder() + u("b.txt\t"));
    EXPECT_FALSE(list.topLevelItem(0)->isSelected());
}

// A list that is gone gets nothing: its handle no longer takes notices.
TEST_F(GroupMessageFileListTest, AClosedListsHandleTakesNoNotices) {
    platform::WindowHandle gone;
    {
        List other;
        gone = other.handle();
        ASSERT_TRUE(platform::isWindow(gone));
    }
    EXPECT_FALSE(platform::isWindow(gone));
    platform::postMessage(gone, Queue::kDownloadNotice, 1, 11);
    QCoreApplication::processEvents();
}

}  // namespace
