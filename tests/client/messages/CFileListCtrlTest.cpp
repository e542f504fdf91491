// The attachment list: the copy requests of each kind of item, the
// preselection, the checks and boxes of run, save and forward, the plain
// and free names of the copies, and opening only through the desktop's
// opener.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "client/messages/CFileListCtrl.h"
#include "client/transfer/archive/CMDFile.h"
#include "tests/client/messages/ReceivedNoteTestSupport.h"

using namespace messagestest;

namespace {

using platform::PromptAnswer;
using platform::PromptIcon;

// A data file of 100 bytes of header and text, then "AAAAAAAAAA" (10
// bytes) and a converted copy of 20 bytes "BBBB...".
QByteArray DataFile() {
    return QByteArray(100, '-') + QByteArray(10, 'A') + QByteArray(20, 'B');
}

class ReceivedFileListTest : public MessagesFolders {
protected:
    void SetUp() override {
        MessagesFolders::SetUp();
        dataPath = At(QStringLiteral("note.rmb"));
        ASSERT_TRUE(writeBytes(dataPath, DataFile()));
        list.InitColumns();
        CFileListCtrl::FileDialogs dialogs;
        dialogs.chooseSavePath = [this](QWidget*, const QString& name) -> std::optional<QString> {
            proposedNames << name;
            return savePath;
        };
        dialogs.chooseFolder = [this](QWidget*, const QString& title) -> std::optional<QString> {
            folderTitles << title;
            return saveFolder;
        };
        list.SetFileDialogs(dialogs);
    }
    void AddNoteRows(int kind = CMDFile::kReceiveMessage) {
        list.SetSource(kind, dataPath);
        list.AddFile(u("a.txt"), false, 10, 10, 100);
        list.AddFile(u("b.bin"), true, 30, 20, 110);
    }

    QString dataPath;
    CFileListCtrl list;
    std::optional<QString> savePath;
    std::optional<QString> saveFolder;
    QStringList proposedNames;
    QStringList folderTitles;
};

// ---- the requests of each kind ----

struct RequestCase {
    const char* name;
    int kind;
    bool ownFiles;
};

class Requests : public ReceivedFileListTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(Requests, TakeOffsetCountAndConvertedFlagByKind) {
    const RequestCase& c = GetParam();
    const QString own1 = At(QStringLiteral("own1.bin"));
    const QString own2 = At(QStringLiteral("own2.bin"));
    list.SetSource(c.kind, dataPath);
    // Rows of both groups carry the same values; the kind decides which count.
    list.AddFile(own1, false, 10, 10, 100);
    list.AddFile(own2, true, 30, 20, 110);
    list.SelectAll();
    QList<FileSaveItem> items;
    list.CollectSelected(TempFolder(), items, false);
    ASSERT_EQ(items.size(), 2);
    const struct {
        bool converted;
        QString source;
        qint64 offset;
        qint64 length;
    } expected[] = {
        c.ownFiles ? decltype(expected[0]){false, own1, 0, 10}
                   : decltype(expected[0]){false, dataPath, 100, 10},
        c.ownFiles ? decltype(expected[0]){false, own2, 0, 30}
                   : decltype(expected[0]){true, dataPath, 110, 20},
    };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i].m_bDecryptNotice, expected[i].converted) << i;
        EXPECT_EQ(items[i].m_strSource, expected[i].source) << i;
        EXPECT_EQ(items[i].m_nOffset, expected[i].offset) << i;
        EXPECT_EQ(items[i].m_nLength, expected[i].length) << i;
    }
    EXPECT_EQ(items[0].m_strTarget, TempFolder() + QStringLiteral("own1.bin"));
    EXPECT_EQ(items[1].m_strTarget, TempFolder() + QStringLiteral("own2.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Requests,
    ::testing::Values(RequestCase{"ReceivedNote", CMDFile::kReceiveMessage, false},
                      RequestCase{"ReceivedFile", CMDFile::kReceiveFile, false},
                      RequestCase{"SentNote", CMDFile::kSendMessage, true},
                      RequestCase{"SentFile", CMDFile::kSendFile, true},
                      RequestCase{"ReceivedGroupMessage", CMDFile::kReceiveGroupMessage, true},
                      RequestCase{"SentGroupMessage", CMDFile::kSendGroupMessage, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivedFileListTest, ShowsTheColumnsOfEachRow) {
    list.SetSource(CMDFile::kReceiveMessage, dataPath);
    list.AddFile(u("C:\\temp\\보고서.doc"), true, 5 * 1024 * 1024 + 5, 1234, 100);
    list.AddFile(u("작은.txt"), false, 1023, 1023, 2000);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    const QTreeWidgetItem& big = *list.topLevelItem(0);
    EXPECT_EQ(big.text(CFileListCtrl::kName), u("보고서.doc"));
    EXPECT_EQ(big.text(CFileListCtrl::kBytes), u("5242885"));
    EXPECT_EQ(big.text(CFileListCtrl::kSize), u("5,120KB"));
    EXPECT_EQ(big.text(CFileListCtrl::kPath), u("C:\\temp\\보고서.doc"));
    EXPECT_EQ(big.text(CFileListCtrl::kConverted), u("1"));
    EXPECT_EQ(big.text(CFileListCtrl::kStoredBytes), u("1234"));
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kSize), u("1KB"));
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kConverted), u("0"));
    EXPECT_EQ(CFileListCtrl::DisplaySize(1024), u("1KB"));
    EXPECT_EQ(CFileListCtrl::DisplaySize(1024ULL * 1024 * 1024 * 1024), u("1,073,741,824KB"));
    EXPECT_FALSE(list.isColumnHidden(CFileListCtrl::kName));
    EXPECT_FALSE(list.isColumnHidden(CFileListCtrl::kSize));
    for (int hidden : {CFileListCtrl::kBytes, CFileListCtrl::kPath, CFileListCtrl::kConverted,
                       CFileListCtrl::kStoredBytes})
        EXPECT_TRUE(list.isColumnHidden(hidden)) << hidden;
    EXPECT_EQ(list.headerItem()->text(CFileListCtrl::kName), u("파일 이름"));
    EXPECT_EQ(list.headerItem()->text(CFileListCtrl::kStoredBytes), u("변환후의 파일 크기(Byte)"));
}

TEST_F(ReceivedFileListTest, HostileNamesBecomePlainNamesInTheirFolder) {
    list.SetSource(CMDFile::kReceiveMessage, dataPath);
    for (const char* hostile : {"..\\x", "/etc/passwd", "a/b"})
        list.AddFile(u(hostile), false, 1, 1, 100);
    list.SelectAll();
    QList<FileSaveItem> items;
    list.CollectSelected(TempFolder(), items, false);
    QStringList targets;
    for (const FileSaveItem& item : items)
        targets << item.m_strTarget;
    EXPECT_EQ(targets, (QStringList{TempFolder() + u("x"), TempFolder() + u("passwd"),
                                    TempFolder() + u("b")}));
}

TEST_F(ReceivedFileListTest, ASecondReadingCopiesFromTheReadMarkedFile) {
    AddNoteRows();
    const QString marked = CMDFile::AddMDReadMark(dataPath);
    ASSERT_TRUE(QFile::rename(dataPath, marked));
    list.SelectAll();
    QList<FileSaveItem> items;
    list.CollectSelected(TempFolder(), items, false);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].m_strSource, marked);
    EXPECT_EQ(list.GetDataFilePath(), marked);
}

// ---- preselection and the boxes ----

TEST_F(ReceivedFileListTest, OneRowNeedsNoSelectionTwoRowsDo) {
    list.SetSource(CMDFile::kReceiveMessage, dataPath);
    list.AddFile(u("a.txt"), false, 10, 10, 100);
    savePath = At(QStringLiteral("saved.txt"));
    EXPECT_TRUE(list.SaveAs(true, nullptr));
    EXPECT_EQ(readBytes(*savePath), QByteArray(10, 'A'));
    EXPECT_EQ(proposedNames, QStringList{u("a.txt")});

    list.AddFile(u("b.bin"), true, 30, 20, 110);
    list.clearSelection();
    struct Case {
        const char* name;
        std::function<bool()> run;
        const char* caption;
        const char* text;
    };
    QString files;
    const Case cases[] = {
        {"run", [&] { return list.Execute(); }, "에러", "실행하시려는 파일을 리스트에서 선택해 주세요."},
        {"save", [&] { return list.SaveAs(false, nullptr); }, "선택",
         "저장하시려는 파일을 리스트에서 선택해 주세요."},
        {"forward", [&] { return list.Forward(files); }, "선택",
         "전달하시려는 파일을 리스트에서 선택해 주세요."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.run()) << c.name;
        const platform::PromptRequest box = prompts.lastRequest();
        EXPECT_EQ(box.caption, u(c.caption)) << c.name;
        EXPECT_EQ(box.text, u(c.text)) << c.name;
        EXPECT_EQ(box.icon, PromptIcon::Warning) << c.name;
    }
    EXPECT_TRUE(OpenedAfterPause().isEmpty());
}

TEST_F(ReceivedFileListTest, AMissingSourceIsNamedByItsKindGroup) {
    AddNoteRows();
    ASSERT_TRUE(QFile::remove(dataPath));
    list.SelectAll();
    QString files;
    EXPECT_FALSE(list.Forward(files));
    EXPECT_EQ(prompts.lastRequest().text, u("시스템에서 지정된 메신저 데이터 파일을 찾을 수 없습니다."));
    EXPECT_EQ(prompts.lastRequest().caption, u("에러"));

    CFileListCtrl own;
    own.InitColumns();
    own.SetSource(CMDFile::kSendMessage, QString());
    own.AddFile(At(QStringLiteral("gone.bin")), false, 3, 3, 0);
    EXPECT_FALSE(own.Forward(files));
    EXPECT_EQ(prompts.lastRequest().text,
              u("시스템에서 지정된 파일을 찾을 수 없습니다. 파일이 삭제되었거나 이동되었을 수 있습니다."));
}

TEST_F(ReceivedFileListTest, AnEmptyAttachmentFailsWithTheDialogsText) {
    list.SetSource(CMDFile::kReceiveMessage, dataPath);
    list.AddFile(u("empty.txt"), false, 0, 0, 100);
    QString files;
    EXPECT_FALSE(list.Forward(files));
    EXPECT_EQ(prompts.lastRequest().text, u("파일 저장 정보가 올바르지 않습니다."));
    EXPECT_EQ(prompts.lastRequest().icon, PromptIcon::Error);
    EXPECT_FALSE(QFileInfo::exists(TempFolder() + u("empty.txt")));
}

// ---- save, forward and run ----

TEST_F(ReceivedFileListTest, AFolderSaveGivesSameNamedFilesFreeNames) {
    list.SetSource(CMDFile::kReceiveMessage, dataPath);
    list.AddFile(u("C:\\a\\same.txt"), false, 10, 10, 100);
    list.AddFile(u("D:\\b\\same.txt"), true, 30, 20, 110);
    const QString folder = At(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeBytes(folder + u("/same.txt"), "mine"));
    saveFolder = folder;
    list.SelectAll();
    EXPECT_TRUE(list.SaveAs(false, nullptr));
    EXPECT_EQ(folderTitles, QStringList{u("저장할 경로를 선택하여 주세요.")});
    EXPECT_EQ(readBytes(folder + u("/same.txt")), "mine");
    EXPECT_EQ(readBytes(folder + u("/(1)same.txt")), QByteArray(10, 'A'));
    EXPECT_EQ(readBytes(folder + u("/(2)same.txt")), QByteArray(20, 'B'));
    const platform::PromptRequest done = prompts.lastRequest();
    EXPECT_EQ(done.caption, u("정보"));
    EXPECT_EQ(done.text, u("파일 저장이 완료되었습니다."));
    EXPECT_EQ(done.icon, PromptIcon::Information);
}

TEST_F(ReceivedFileListTest, CancelledChoosersSaveNothing) {
    AddNoteRows();
    list.topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(list.SaveAs(false, nullptr));
    list.SelectAll();
    EXPECT_FALSE(list.SaveAs(false, nullptr));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(ReceivedFileListTest, ForwardCopiesEveryRowToTheTemporaryFolder) {
    AddNoteRows();
    QString files;
    EXPECT_TRUE(list.SelectAllAndForward(files));
    EXPECT_EQ(files, TempFolder() + u("a.txt\t") + TempFolder() + u("b.bin\t"));
    EXPECT_EQ(readBytes(TempFolder() + u("a.txt")), QByteArray(10, 'A'));
    EXPECT_EQ(readBytes(TempFolder() + u("b.bin")), QByteArray(20, 'B'));

    CFileListCtrl empty;
    empty.InitColumns();
    files = u("stale");
    EXPECT_TRUE(empty.SelectAllAndForward(files));
    EXPECT_TRUE(files.isEmpty());
}

// Run copies, takes off every executable bit and hands each copy to the
// desktop's opener; a type the desktop would run is opened only on Yes.
TEST_F(ReceivedFileListTest, RunOpensCopiesThroughTheDesktopOpenerAndAsksForRunnableTypes) {
    const QByteArray script = "#!/bin/sh\necho hi\n";
    const QByteArray text = "plain words\n";
    ASSERT_TRUE(writeBytes(dataPath, QByteArray(100, '-') + script + text + script));
    list.SetSource(CMDFile::kReceiveMessage, dataPath);
    list.AddFile(u("tool.sh"), false, script.size(), script.size(), 100);
    list.AddFile(u("read.txt"), false, text.size(), text.size(), 100 + script.size());
    list.AddFile(u("launch.desktop"), false, script.size(), script.size(),
                 100 + script.size() + text.size());
    list.SelectAll();
    prompts.queueAnswer(PromptAnswer::No);   // tool.sh
    prompts.queueAnswer(PromptAnswer::Yes);  // launch.desktop
    EXPECT_TRUE(list.Execute());
    const QList<platform::PromptRequest> asked = prompts.requests();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].text.contains(u("\"tool.sh\""))) << asked[0].text.toStdString();
    EXPECT_EQ(asked[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_TRUE(asked[1].text.contains(u("\"launch.desktop\"")));
    EXPECT_EQ(Opened(2), (QStringList{TempFolder() + u("launch.desktop"),
                                      TempFolder() + u("read.txt")}));
    EXPECT_EQ(OpenedAfterPause().size(), 2);
    for (const char* name : {"tool.sh", "read.txt", "launch.desktop"}) {
        const QFileInfo copy(TempFolder() + u(name));
        EXPECT_TRUE(copy.exists()) << name;
        EXPECT_FALSE(copy.isExecutable()) << name;
    }
}

}  // namespace
