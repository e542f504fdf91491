// The attached-file list on fixture files: the checks of a file in their
// order (sending owner, folder, empty, unreadable, the MAX_FILE limit alone
// and with the rows before, duplicate), the rows' texts and 64-bit sizes,
// drops of files and of a folder with a loop of links, the dialog, deleting,
// the keys and the context menu, all under the offscreen platform.

#include <sys/stat.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "client/messages/CFileListView.h"
#include "tests/client/messages/FileListFixture.h"
#include "tests/client/popups/ModalDriver.h"

namespace {

const QString kSendingText = QStringLiteral("현재 파일을 전송중입니다.");
const QString kNoReadText =
    QStringLiteral("파일에 대한 읽기 권한이 없습니다. 파일이 열려있는지 확인하여 주세요.");
QString emptyText(const QString& name) {
    return QStringLiteral("%1 파일은 크기가 0 Byte 이므로 전송하실 수 없습니다.").arg(name);
}
QString tooLargeText(const QString& name, const QString& maxFile) {
    return QStringLiteral("%1 파일은 크기가 %2 MByte를 초과하므로 전송하실 수 없습니다.")
        .arg(name, maxFile);
}
QString totalTooLargeText(const QString& maxFile) {
    return QStringLiteral("전송할 전체 파일의 크기가 %1 MByte를 초과하므로 전송하실 수 없습니다.")
        .arg(maxFile);
}
QString duplicateText(const QString& name) {
    return QStringLiteral("%1 파일은 이미 포함된 파일입니다.").arg(name);
}

constexpr std::uint64_t kMiB = 1048576;

class AttachedFileListTest : public FileListFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FileListFixture::SetUp());
        list.SetSendMessageView(&owner);
        list.InitColumns();
        list.resize(600, 300);
    }
    // Adds and returns the error text ("" when added).
    QString add(const QString& file) {
        QString error = QStringLiteral("stale");
        const bool added = list.AddFile(file, error);
        EXPECT_EQ(added, error.isEmpty()) << error.toStdString();
        return error;
    }
    QStringList rowNames() const {
        QStringList names;
        for (int row = 0; row < list.GetFileCount(); ++row)
            names.append(QFileInfo(list.GetFilePath(row)).fileName());
        return names;
    }
    QString cell(int row, int column) const {
        return list.Model().index(row, column).data().toString();
    }
    void drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& dropped : paths)
            urls.append(QUrl::fromLocalFile(dropped));
        urls.append(QUrl(QStringLiteral("https://example.kr/not-a-file")));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &dropped);
        ASSERT_TRUE(dropped.isAccepted());
        QCoreApplication::processEvents();
    }
    void select(std::initializer_list<int> rows) {
        list.clearSelection();
        for (const int row : rows)
            list.selectionModel()->select(list.Model().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    CFileListView list;
};

// --- the checks, in their order ---

TEST_F(AttachedFileListTest, EachFileMeetsTheChecksInTheirOrder) {
    const QString listed = make(QStringLiteral("listed.txt"), kMiB + 1);
    ASSERT_EQ(add(listed), QString());
    struct Case {
        const char* what;
        QString file;
        bool sending;
        QString maxFile;
        QString error;
    };
    const QString empty = make(QStringLiteral("empty.txt"), 0);
    const QString emptyUnreadable = makeUnreadable(QStringLiteral("empty-locked.txt"), 0);
    const QString unreadable = makeUnreadable(QStringLiteral("locked.txt"), 10);
    const QString unreadableBig = makeUnreadable(QStringLiteral("locked-big.bin"), 3 * kMiB);
    const QString big = make(QStringLiteral("big.bin"), 2 * kMiB + 1);
    const QString exact = make(QStringLiteral("exact.bin"), 2 * kMiB);
    const QString missing = path(QStringLiteral("gone.txt"));
    const Case cases[] = {
        {"a sending owner refuses even an empty file", empty, true, "", kSendingText},
        {"a sending owner refuses a folder", folder.path(), true, "", kSendingText},
        {"a folder is taken and adds nothing", folder.path(), false, "1", ""},
        {"empty before unreadable", emptyUnreadable, false, "", emptyText("empty-locked.txt")},
        {"a missing file counts as empty, without a name", missing, false, "", emptyText("")},
        {"unreadable", unreadable, false, "", kNoReadText},
        {"unreadable before too large", unreadableBig, false, "2", kNoReadText},
        {"too large alone, MAX_FILE as received", big, false, " 2abc",
         tooLargeText("big.bin", " 2abc")},
        {"too large before listed", listed, false, "1", tooLargeText("listed.txt", "1")},
        {"listed", listed, false, "", duplicateText("listed.txt")},
    };
    PlainUserFiles plainUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.sending = c.sending;
        setMaxFile(c.maxFile);
        const QString error = add(c.file);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(rowNames(), QStringList{QStringLiteral("listed.txt")});
    }
    owner.sending = false;
    setMaxFile(QStringLiteral("2"));
    EXPECT_EQ(add(exact), totalTooLargeText("2")) << "fits alone, not with the row before";
    EXPECT_TRUE(prompts.requests().isEmpty()) << "AddFile itself shows no box";
}

TEST_F(AttachedFileListTest, MaxFileLimitsOnlyWhenItStartsWithAPositiveNumber) {
    struct Case {
        const char* maxFile;  // nullptr: absent
        bool limited;
    };
    const Case cases[] = {
        {nullptr, false}, {"", false},
        {"0", false},     {"-5", false},
        {"many", false},  {"10", true},
        {" 10", true},    {"10MB", true},
        {"+10", true},    {"9999999999999999999999", false},
    };
    const QString exact = make(QStringLiteral("exact.bin"), 10 * kMiB);
    const QString over = make(QStringLiteral("over.bin"), 10 * kMiB + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxFile != nullptr ? c.maxFile : "absent");
        CDBEmulator::Instance().Clear();
        if (c.maxFile != nullptr)
            setMaxFile(QString::fromUtf8(c.maxFile));
        list.selectAll();
        list.DeleteSelectedFiles();
        EXPECT_EQ(add(exact), QString()) << "a size equal to the limit passes";
        list.selectAll();
        list.DeleteSelectedFiles();
        const QString error = add(over);
        EXPECT_EQ(error.isEmpty(), !c.limited) << error.toStdString();
    }
}

TEST_F(AttachedFileListTest, PathsAreComparedExactly) {
    const QString lower = make(QStringLiteral("report.txt"), 5);
    const QString upper = make(QStringLiteral("REPORT.txt"), 5);
    EXPECT_EQ(add(lower), QString());
    EXPECT_EQ(add(upper), QString()) << "another file on this file system";
    EXPECT_EQ(add(lower), duplicateText("report.txt"));
    EXPECT_EQ(add(QDir(folder.path()).filePath(QStringLiteral("./report.txt"))), QString())
        << "the path as given is what the row keeps";
    EXPECT_EQ(list.GetFileCount(), 3);
}

// --- the rows ---

TEST_F(AttachedFileListTest, RowsShowPathSizesTimeAndNameWithSixtyFourBitSizes) {
    struct Case {
        const char* name;
        std::uint64_t size;
        const char* shown;
    };
    const Case cases[] = {
        {"a.txt", 1, "1KB"},
        {"b.txt", 1023, "1KB"},
        {"c.txt", 1024, "1KB"},
        {"d.txt", 1025, "1KB"},
        {"e.bin", 1234567, "1,205KB"},
        {"f.bin", 2097152, "2,048KB"},
        {"g.iso", 5ull << 30, "5,242,880KB"},
    };
    const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6, 7));
    std::uint64_t total = 0;
    for (const Case& c : cases) {
        const QString file = make(QString::fromUtf8(c.name), c.size);
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(stamp, QFileDevice::FileModificationTime));
        handle.close();
        ASSERT_EQ(add(file), QString());
        total += c.size;
    }
    ASSERT_EQ(list.GetFileCount(), int(std::size(cases)));
    for (int row = 0; row < list.GetFileCount(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell(row, FileListModel::kPathColumn), path(QString::fromUtf8(c.name)));
        EXPECT_EQ(cell(row, FileListModel::kByteSizeColumn), QString::number(c.size));
        EXPECT_EQ(cell(row, FileListModel::kDisplaySizeColumn), QString::fromUtf8(c.shown));
        EXPECT_EQ(cell(row, FileListModel::kModifiedColumn), QStringLiteral("2026-03-04 05:06:07"));
        EXPECT_EQ(cell(row, FileListModel::kFileNameColumn), QString::fromUtf8(c.name));
        EXPECT_EQ(list.GetFileSize(row), c.size);
    }
    EXPECT_EQ(list.GetTotalSize(), total);
    EXPECT_GT(list.GetTotalSize(), std::uint64_t(1) << 32);
}

TEST_F(AttachedFileListTest, ColumnsAreThoseOfTheListWithTheByteAndNameColumnsHidden) {
    const char* headers[] = {"전송할 파일", "크기(Byte)", "크기", "수정한 날짜", "파일명"};
    for (int column = 0; column < FileListModel::kColumnCount; ++column)
        EXPECT_EQ(list.Model().headerData(column, Qt::Horizontal).toString(),
                  QString::fromUtf8(headers[column]));
    EXPECT_FALSE(list.isColumnHidden(FileListModel::kPathColumn));
    EXPECT_TRUE(list.isColumnHidden(FileListModel::kByteSizeColumn));
    EXPECT_TRUE(list.isColumnHidden(FileListModel::kFileNameColumn));
    EXPECT_EQ(list.header()->sectionSize(FileListModel::kPathColumn), 325);
    EXPECT_EQ(list.header()->sectionSize(FileListModel::kDisplaySizeColumn), 80);
    EXPECT_EQ(list.header()->sectionSize(FileListModel::kModifiedColumn), 120);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("FileList"));
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(AttachedFileListTest, AShownListDrawsItsRowsUnderTheHeader) {
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const auto darkPixelsOfFirstRow = [&] {
        const QImage image = list.grab().toImage();
        const QRect row = list.visualRect(list.Model().index(0, FileListModel::kPathColumn))
                              .translated(list.viewport()->pos());
        int dark = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        return dark;
    };
    ASSERT_EQ(add(make(QStringLiteral("보고서.hwp"), 2048)), QString());
    QCoreApplication::processEvents();
    EXPECT_GT(darkPixelsOfFirstRow(), 20) << "the path is written in the row";
    list.selectAll();
    list.DeleteSelectedFiles();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.GetFileCount(), 0);
    const QImage empty = list.grab().toImage();
    int dark = 0;
    for (int y = list.viewport()->y() + 2; y < list.viewport()->y() + 16; ++y)
        for (int x = 2; x < 300; ++x)
            dark += qGray(empty.pixel(x, y)) < 96 ? 1 : 0;
    EXPECT_EQ(dark, 0) << "nothing is left where the row was";
}

// --- owners ---

TEST_F(AttachedFileListTest, AnyOwnerThatSendsStopsEveryChange) {
    CFileListView bare;
    SendingOwner fileOwner, noteOwner, groupOwner;
    bare.SetSendFileView(&fileOwner);
    bare.SetSendMessageView(&noteOwner);
    bare.SetSendGroupMessageView(&groupOwner);
    EXPECT_FALSE(bare.IsTransferring());
    for (SendingOwner* sending : {&fileOwner, &noteOwner, &groupOwner}) {
        sending->sending = true;
        EXPECT_TRUE(bare.IsTransferring());
        sending->sending = false;
    }
}

TEST_F(AttachedFileListTest, WhileSendingDropsKeysMenuAndDeleteDoNothing) {
    const QString file = make(QStringLiteral("one.txt"), 3);
    ASSERT_EQ(add(file), QString());
    select({0});
    owner.sending = true;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    ASSERT_NO_FATAL_FAILURE(drop({make(QStringLiteral("two.txt"), 3)}));
    QTest::keyClick(&list, Qt::Key_Delete);
    ModalDriver<QFileDialog> noDialog([](QFileDialog& dialog) { dialog.reject(); });
    QTest::keyClick(&list, Qt::Key_I, Qt::ControlModifier);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20),
                           list.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list.viewport(), &menu);
    list.DeleteSelectedFiles();
    list.AddFilesByDialog();

    EXPECT_FALSE(noDialog.ran());
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("one.txt")});
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// --- drops ---

TEST_F(AttachedFileListTest, ADroppedFolderOffersEveryFileBelowItFollowingNoLink) {
    make(QStringLiteral("top/a.txt"), 1);
    make(QStringLiteral("top/sub/deeper/c.txt"), 3);
    make(QStringLiteral("top/sub/z.txt"), 2);
    make(QStringLiteral("top/sub/empty.txt"), 0);
    makeUnreadable(QStringLiteral("top/sub/locked.txt"), 4);
    const QString outside = make(QStringLiteral("outside.txt"), 6);
    // A loop back up, links to a file and to a folder: none is followed.
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("top")), path(QStringLiteral("top/sub/deeper/loop"))));
    ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("top/link.txt"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("top")), path(QStringLiteral("toplink"))));

    {
        PlainUserFiles plainUser;
        ASSERT_NO_FATAL_FAILURE(
            drop({path(QStringLiteral("top")), path(QStringLiteral("toplink")), outside}));
    }
    EXPECT_EQ(rowNames(), (QStringList{"a.txt", "c.txt", "z.txt", "outside.txt"}))
        << "depth first: a folder is entered where it is met";
    EXPECT_EQ(boxTexts(), (QStringList{emptyText("empty.txt"), kNoReadText}));
    for (const platform::PromptRequest& request : prompts.requests()) {
        EXPECT_EQ(request.caption, QString::fromUtf8(kAppName));
        EXPECT_EQ(request.icon, platform::PromptIcon::Error);
        EXPECT_EQ(request.owner, &list);
    }
}

TEST_F(AttachedFileListTest, DroppedFilesAreCheckedAsAddedOnesWithOneBoxEach) {
    const QString first = make(QStringLiteral("first.txt"), 10);
    const QString second = make(QStringLiteral("second.txt"), 10);
    ASSERT_EQ(add(first), QString());
    setMaxFile(QStringLiteral("1"));
    const QString big = make(QStringLiteral("big.bin"), kMiB + 1);
    const QString pipe = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    ASSERT_NO_FATAL_FAILURE(drop({first, big, pipe, second}));
    EXPECT_EQ(rowNames(), (QStringList{"first.txt", "second.txt"}));
    EXPECT_EQ(boxTexts(), (QStringList{duplicateText("first.txt"), tooLargeText("big.bin", "1"),
                                       emptyText("pipe")}))
        << "a pipe is refused, never waited on";
}

TEST_F(AttachedFileListTest, ADropThatIsNoFileIsNotTaken) {
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.kr/a.txt"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// --- the dialog, deleting, keys and menu ---

TEST_F(AttachedFileListTest, TheDialogAddsTheChosenFilesAndReportsEachRefusal) {
    const QString good = make(QStringLiteral("good.txt"), 7);
    make(QStringLiteral("zero.txt"), 0);
    const QString other = make(QStringLiteral("other.txt"), 9);
    ModalDriver<QFileDialog> choose([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.parentWidget(), &list);
        // The dialog lists a folder in the background; the names are typed
        // once it is listed, so that no late listing changes the choice (a
        // name it does not find would stop it in a box of its own).
        auto* files = dialog.findChild<QFileSystemModel*>();
        auto* names = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(files, nullptr);
        ASSERT_NE(names, nullptr);
        dialog.setDirectory(folder.path());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return files->rowCount(files->index(folder.path())) == 3; }, 20000));
        for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
            view->clearSelection();
        names->setText(QStringLiteral("\"good.txt\" \"zero.txt\" \"other.txt\""));
        const QStringList typed = dialog.selectedFiles();
        if (typed != QStringList{good, path(QStringLiteral("zero.txt")), other}) {
            ADD_FAILURE() << "the dialog chose " << typed.join(u' ').toStdString();
            dialog.reject();
            return;
        }
        static_cast<QDialog&>(dialog).accept();
    });
    list.AddFilesByDialog();
    ASSERT_TRUE(choose.ran());
    EXPECT_EQ(rowNames(), (QStringList{"good.txt", "other.txt"}));
    EXPECT_EQ(boxTexts(), QStringList{emptyText("zero.txt")});
    EXPECT_EQ(list.GetFilePaths(), (QStringList{good, other}));
}

TEST_F(AttachedFileListTest, DeletingTakesEverySelectedRowWhateverTheOrder) {
    for (const char* name : {"0.txt", "1.txt", "2.txt", "3.txt", "4.txt"})
        ASSERT_EQ(add(make(QString::fromUtf8(name), 10)), QString());
    select({3, 0, 2});
    list.DeleteSelectedFiles();
    EXPECT_EQ(rowNames(), (QStringList{"1.txt", "4.txt"}));
    EXPECT_EQ(list.GetTotalSize(), 20u);
    EXPECT_EQ(add(path(QStringLiteral("0.txt"))), QString()) << "a deleted path may come back";
}

TEST_F(AttachedFileListTest, DeleteKeyDeletesAndCtrlIOpensTheDialog) {
    for (const char* name : {"a.txt", "b.txt"})
        ASSERT_EQ(add(make(QString::fromUtf8(name), 10)), QString());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    select({1});
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("a.txt")});

    ModalDriver<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
    QTest::keyClick(&list, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(cancel.ran());
    ModalDriver<QFileDialog> none([](QFileDialog& dialog) { dialog.reject(); });
    QTest::keyClick(&list, Qt::Key_9, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(&list, Qt::Key_I);
    QTest::qWait(50);
    EXPECT_FALSE(none.ran()) << "only Ctrl+I opens it";
}

TEST_F(AttachedFileListTest, TheContextMenuGreysDeleteWithoutASelection) {
    ASSERT_EQ(add(make(QStringLiteral("a.txt"), 10)), QString());
    list.clearSelection();
    EXPECT_EQ(describeMenuItems(list.ContextMenuItems()),
              (QStringList{"32818 파일 추가(&I)\tCtrl + I", "32819 파일 삭제(&D)\tDel [grayed]"}));
    select({0});
    EXPECT_EQ(describeMenuItems(list.ContextMenuItems()),
              (QStringList{"32818 파일 추가(&I)\tCtrl + I", "32819 파일 삭제(&D)\tDel"}));
}

TEST_F(AttachedFileListTest, TheMenusDeleteCommandRemovesTheSelection) {
    ASSERT_EQ(add(make(QStringLiteral("a.txt"), 10)), QString());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    select({0});
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        shown = true;
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QStringLiteral("파일 삭제")))
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        // Should the key not choose, the menu closes without a choice and
        // the test fails on the row left.
        if (menu->isVisible())
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            list.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list.viewport(), &event);
    EXPECT_TRUE(shown);
    EXPECT_EQ(list.GetFileCount(), 0);
}

}  // namespace
