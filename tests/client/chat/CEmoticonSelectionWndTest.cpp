#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include "client/chat/CAddEmoticonDlg.h"
#include "client/chat/CEmoticonManager.h"
#include "client/chat/CEmoticonSelectionWnd.h"
#include "platform/IniText.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"

namespace {

QRgb ColourOf(int index) {
    return qRgb(index * 5 % 256, 255 - index * 3 % 256, 40 + index * 7 % 200);
}

class EmoticonPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        builtIn_ = root_.filePath(QStringLiteral("program/Emoticons/"));
        custom_ = root_.filePath(QStringLiteral("data/Emoticons/"));
        ASSERT_TRUE(QDir().mkpath(builtIn_));
        ASSERT_TRUE(QDir().mkpath(custom_));
        platform::setPrompt(&prompts_);
    }
    void TearDown() override {
        delete picker_.data();
        platform::setPrompt(nullptr);
    }

    static void WritePicture(const QString& path, QRgb colour, QSize size = QSize(19, 19)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "BMP"));
    }

    // `count` built-in emoticons with shortcuts "(1)", "(2)" ...
    void WriteBuiltInSet(int count) {
        platform::IniText ini;
        ini.setValue(QStringLiteral("EMOTICON"), QStringLiteral("MAX_INDEX"),
                     QString::number(count));
        for (int i = 1; i <= count; ++i) {
            const QString section = QStringLiteral("EMOTICON%1").arg(i);
            const QString file = QStringLiteral("e%1.bmp").arg(i);
            WritePicture(builtIn_ + file, ColourOf(i));
            ini.setValue(section, QStringLiteral("IMAGE"), file);
            ini.setValue(section, QStringLiteral("KEY"), QStringLiteral("(%1)").arg(i));
        }
        QFile config(builtIn_ + "config.ini");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(ini.bytes());
    }

    void Load(int builtInCount) {
        WriteBuiltInSet(builtInCount);
        manager_.Load(builtIn_, custom_);
        ASSERT_EQ(manager_.GetImageCount(), builtInCount);
    }

    QString SourcePicture(const QString& name, QRgb colour) {
        const QString path = root_.filePath(name);
        WritePicture(path, colour);
        return path;
    }

    void OpenPicker(bool withButton = true) {
        picker_ = new CEmoticonSelectionWnd(manager_);
        EmoticonPickerOwners owners;
        owners.dockInFrame = [this](QWidget* picker) { docked_.push_back(picker); };
        owners.insertEmoticon = [this](const QString& key) { inserted_.push_back(key); };
        if (withButton)
            owners.emoticonButtonOnScreen = [] { return QRect(300, 400, 24, 24); };
        picker_->SetOwners(std::move(owners));
        QString error;
        ASSERT_TRUE(picker_->InitializeSkin(QStringLiteral("01"), error, nullptr, false))
            << error.toStdString();
        picker_->PlaceAboveEmoticonButton();
        picker_->show();
        picker_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker_));
        Repaint();
    }

    QImage Repaint() { return picker_->grab().toImage(); }

    QPoint CentreOf(const QString& key) const { return picker_->GetCells().at(key).center(); }

    QTemporaryDir root_;
    QString builtIn_;
    QString custom_;
    platform::ScriptedPrompt prompts_;
    CEmoticonManager manager_;
    QPointer<CEmoticonSelectionWnd> picker_;
    std::vector<QWidget*> docked_;
    QStringList inserted_;
};

TEST_F(EmoticonPickerTest, PagesFollowTheImageCount) {
    struct Case {
        int images;
        bool navigator;
        int pages;
        int cellsOnFirstPage;
    };
    const Case cases[] = {{0, false, 1, 0},
                          {12, false, 1, 12},
                          {35, false, 1, 35},
                          {36, true, 2, 35},
                          {71, true, 3, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.images << " pictures");
        manager_ = CEmoticonManager();
        QDir(builtIn_).removeRecursively();
        QDir().mkpath(builtIn_);
        Load(c.images);
        OpenPicker();
        EXPECT_EQ(picker_->GetCellsPerPage(), 35);
        EXPECT_EQ(picker_->GetNavigator() != nullptr, c.navigator);
        if (c.navigator) {
            EXPECT_EQ(picker_->GetNavigator()->GetItemsWnd()->GetPageCount(), c.pages);
        }
        EXPECT_EQ(static_cast<int>(picker_->GetCells().size()), c.cellsOnFirstPage);
        delete picker_.data();
    }
}

TEST_F(EmoticonPickerTest, TheNavigatorTurnsToThePageThatShowsTheRest) {
    Load(36);
    OpenPicker();
    ASSERT_NE(picker_->GetNavigator(), nullptr);
    CNavigatorItemsWnd* strip = picker_->GetNavigator()->GetItemsWnd();
    strip->repaint();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->GetItemRect(2).center());
    EXPECT_EQ(picker_->GetCurrentPage(), 2);
    const QImage picture = Repaint();
    const std::map<QString, QRect> cells = picker_->GetCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells.begin()->first, QStringLiteral("EMOTICON36"));
    EXPECT_EQ(cells.begin()->second, QRect(4, 4, 22, 22));
    EXPECT_EQ(picture.pixel(14, 14), ColourOf(36));
    // The second cell of page 2 stays empty.
    EXPECT_NE(picture.pixel(28 + 11, 14), ColourOf(1));
}

TEST_F(EmoticonPickerTest, CellsAreDrawnInRowsOfSevenWithTheirPictures) {
    Load(9);
    OpenPicker();
    const QImage picture = Repaint();
    const struct {
        int index;
        QRect cell;
    } cases[] = {{1, {4, 4, 22, 22}},
                 {2, {28, 4, 22, 22}},
                 {7, {148, 4, 22, 22}},
                 {8, {4, 28, 22, 22}},
                 {9, {28, 28, 22, 22}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const QString key = QStringLiteral("EMOTICON%1").arg(c.index);
        EXPECT_EQ(picker_->GetCells().at(key), c.cell);
        EXPECT_EQ(picture.pixel(c.cell.center()), ColourOf(c.index));
    }
}

TEST_F(EmoticonPickerTest, HoverShowsTheShortcutAndLeavingACellClearsIt) {
    Load(3);
    OpenPicker();
    QTest::mouseMove(picker_, CentreOf("EMOTICON2"));
    EXPECT_EQ(picker_->GetHoveredKey(), "EMOTICON2");
    EXPECT_EQ(picker_->GetToolTipText(), "(2)");
    EXPECT_TRUE(picker_->IsToolTipPending());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::text() == QStringLiteral("(2)"); }));
    EXPECT_EQ(picker_->cursor().shape(), Qt::PointingHandCursor);
    // The hovered cell is outlined.
    const QRect cell = picker_->GetCells().at("EMOTICON2");
    EXPECT_EQ(QColor(Repaint().pixel(cell.topLeft())), QColor(165, 182, 222));
    QTest::mouseMove(picker_, CentreOf("EMOTICON3"));
    EXPECT_EQ(picker_->GetToolTipText(), "(3)");
    QTest::mouseMove(picker_, QPoint(27, 10));  // the gap between cells 1 and 2
    EXPECT_EQ(picker_->GetHoveredKey(), "");
    EXPECT_EQ(picker_->GetToolTipText(), "");
    EXPECT_FALSE(picker_->IsToolTipPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible(); }));
    EXPECT_EQ(picker_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EmoticonPickerTest, AClickInsertsAndClosesADetachedPicker) {
    Load(3);
    OpenPicker();
    QTest::mouseClick(picker_, Qt::LeftButton, {}, QPoint(27, 10));
    QApplication::processEvents();
    EXPECT_TRUE(inserted_.isEmpty()) << "a click between cells inserts nothing";
    ASSERT_FALSE(picker_.isNull()) << "and does not close the picker";
    QTest::mouseClick(picker_, Qt::LeftButton, {}, CentreOf("EMOTICON3"));
    EXPECT_EQ(inserted_, QStringList{"EMOTICON3"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker_.isNull(); }));
}

TEST_F(EmoticonPickerTest, AttachingDocksAndKeepsThePickerOpenDetachingPutsItBack) {
    Load(3);
    OpenPicker();
    EXPECT_EQ(picker_->frameGeometry().bottomLeft() + QPoint(0, 1), QPoint(300, 400));
    QTest::mouseClick(&picker_->Button(CEmoticonSelectionWnd::kFixCommand), Qt::LeftButton);
    EXPECT_TRUE(picker_->IsAttached());
    EXPECT_TRUE(picker_->property("attached").toBool());
    EXPECT_EQ(docked_, std::vector<QWidget*>{picker_.data()});
    EXPECT_FALSE(picker_->Button(CEmoticonSelectionWnd::kFixCommand).isVisible());
    EXPECT_TRUE(picker_->Button(CEmoticonSelectionWnd::kUnfixCommand).isVisible());
    // Attached, a chosen emoticon leaves it open, and so does a lost focus.
    QTest::mouseClick(picker_, Qt::LeftButton, {}, CentreOf("EMOTICON1"));
    picker_->move(10, 10);
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(picker_.isNull());
    QTest::mouseClick(&picker_->Button(CEmoticonSelectionWnd::kUnfixCommand), Qt::LeftButton);
    EXPECT_FALSE(picker_->IsAttached());
    EXPECT_EQ(docked_, (std::vector<QWidget*>{picker_.data(), nullptr}));
    EXPECT_TRUE(picker_->Button(CEmoticonSelectionWnd::kFixCommand).isVisible());
    EXPECT_EQ(picker_->frameGeometry().bottomLeft() + QPoint(0, 1), QPoint(300, 400));
    EXPECT_TRUE(picker_->IsCloseOnDeactivate());
}

TEST_F(EmoticonPickerTest, DetachingWithoutAChatViewCloses) {
    Load(3);
    OpenPicker(false);
    QTest::mouseClick(&picker_->Button(CEmoticonSelectionWnd::kFixCommand), Qt::LeftButton);
    QTest::mouseClick(&picker_->Button(CEmoticonSelectionWnd::kUnfixCommand), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker_.isNull(); }));
}

TEST_F(EmoticonPickerTest, ADetachedPickerClosesWhenItLosesActivation) {
    Load(3);
    OpenPicker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker_->isActiveWindow(); }));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker_.isNull(); }));
    EXPECT_EQ(docked_, std::vector<QWidget*>{nullptr}) << "the frame is left without a picker";
}

TEST_F(EmoticonPickerTest, DeletingACustomEmoticonClosesUpTheGridAndResetsThePage) {
    Load(35);
    ASSERT_TRUE(manager_.AddCustomEmoticon("(a)", SourcePicture("a.bmp", qRgb(1, 2, 3))));
    OpenPicker();
    CNavigatorItemsWnd* strip = picker_->GetNavigator()->GetItemsWnd();
    strip->repaint();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->GetItemRect(2).center());
    ASSERT_EQ(picker_->GetCurrentPage(), 2);
    picker_->RemoveEmoticon("EMOTICON5");  // built in: nothing changes
    EXPECT_EQ(manager_.GetImageCount(), 36);
    EXPECT_EQ(picker_->GetCurrentPage(), 2);
    picker_->RemoveEmoticon("EMOTICON_C1");
    EXPECT_EQ(manager_.GetImageCount(), 35);
    EXPECT_FALSE(QFile::exists(custom_ + "a.bmp"));
    EXPECT_EQ(picker_->GetNavigator(), nullptr);
    EXPECT_EQ(picker_->GetCurrentPage(), 1);
    Repaint();
    EXPECT_EQ(picker_->GetCells().size(), 35u);
}

TEST_F(EmoticonPickerTest, TheContextMenuDeletesOnlyCustomEmoticons) {
    Load(2);
    ASSERT_TRUE(manager_.AddCustomEmoticon("(a)", SourcePicture("a.bmp", qRgb(1, 2, 3))));
    OpenPicker();
    struct Case {
        const char* key;
        bool enabled;
        int imagesAfter;
    };
    for (const Case& c : {Case{"EMOTICON1", false, 3}, Case{"EMOTICON_C1", true, 2}}) {
        SCOPED_TRACE(c.key);
        bool seen = false;
        bool enabled = false;
        QTimer::singleShot(0, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            const QList<QAction*> actions = menu->actions();
            ASSERT_EQ(actions.size(), 1);
            seen = actions[0]->text() == QStringLiteral("이모티콘 삭제(&D)");
            enabled = actions[0]->isEnabled();
            if (enabled)
                actions[0]->trigger();
            menu->close();
        });
        const QPoint at = CentreOf(c.key);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, picker_->mapToGlobal(at));
        QApplication::sendEvent(picker_, &event);
        EXPECT_TRUE(seen);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(manager_.GetImageCount(), c.imagesAfter);
        ASSERT_FALSE(picker_.isNull());
        EXPECT_TRUE(picker_->IsCloseOnDeactivate());
        Repaint();
    }
    EXPECT_EQ(picker_->GetCells().count("EMOTICON_C1"), 0u);
}

TEST_F(EmoticonPickerTest, ThePickerGoingWhileItsMenuIsOpenClosesTheMenu) {
    Load(1);
    OpenPicker();
    QPointer<QWidget> menu;
    bool openAfterThePicker = false;
    // Only there so that a menu left open does not hang the test.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        openAfterThePicker = !menu.isNull() && menu->isVisible();
        if (openAfterThePicker)
            menu->close();
    });
    QTimer::singleShot(0, [&] {
        menu = QApplication::activePopupWidget();
        ASSERT_FALSE(menu.isNull());
        // As when the chat that owns the picker is closed.
        delete picker_.data();
        rescue.start(0);
    });
    const QPoint at = CentreOf("EMOTICON1");
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, picker_->mapToGlobal(at));
    QApplication::sendEvent(picker_, &event);
    EXPECT_TRUE(picker_.isNull());
    EXPECT_FALSE(openAfterThePicker);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(manager_.GetImageCount(), 1);
}

TEST_F(EmoticonPickerTest, APickerWithoutItsSkinFileFails) {
    Load(1);
    auto* picker = new CEmoticonSelectionWnd(manager_);
    const QPointer<CEmoticonSelectionWnd> watched(picker);
    QString error;
    EXPECT_FALSE(picker->InitializeSkin(QStringLiteral("no-such-skin"), error, nullptr, false));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
}

// --- the add dialog ---

class AddEmoticonDialogTest : public EmoticonPickerTest {};

TEST_F(AddEmoticonDialogTest, PicturesUpTo12288BytesAreTaken) {
    Load(1);
    CAddEmoticonDlg dialog(manager_, nullptr);
    const struct {
        qint64 size;
        bool taken;
    } cases[] = {{12288, true}, {12289, false}, {100, true}};
    QString previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = root_.filePath(QStringLiteral("p%1.bmp").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.size, 'x'));
        file.close();
        const qsizetype boxes = prompts_.requests().size();
        dialog.TakeChosenPicture(path);
        if (c.taken) {
            EXPECT_EQ(dialog.PathEdit().text(), path);
            EXPECT_EQ(prompts_.requests().size(), boxes);
            previous = path;
        } else {
            EXPECT_EQ(dialog.PathEdit().text(), previous) << "the previous path stays";
            ASSERT_EQ(prompts_.requests().size(), boxes + 1);
            EXPECT_EQ(prompts_.requests().last().text,
                      QStringLiteral("선택하신 이미지 파일의 크기가 너무 커서 추가하실 수 "
                                     "없습니다.\r\n지원 가능한 이미지 파일의 최대 크기는 "
                                     "12KB입니다."));
        }
    }
    dialog.TakeChosenPicture(root_.filePath("missing.bmp"));
    EXPECT_EQ(prompts_.requests().last().text,
              QStringLiteral("선택하신 이미지 파일을 열 수 없습니다."));
    EXPECT_EQ(dialog.PathEdit().text(), previous);
}

TEST_F(AddEmoticonDialogTest, AddIsEnabledOnlyWithAPictureAndAShortcut) {
    Load(1);
    CAddEmoticonDlg dialog(manager_, nullptr);
    EXPECT_FALSE(dialog.AddButton().isEnabled());
    QTest::keyClicks(&dialog.ShortcutEdit(), "x");
    EXPECT_FALSE(dialog.AddButton().isEnabled());
    dialog.TakeChosenPicture(SourcePicture("a.bmp", qRgb(1, 1, 1)));
    EXPECT_TRUE(dialog.AddButton().isEnabled());
    dialog.ShortcutEdit().clear();
    EXPECT_FALSE(dialog.AddButton().isEnabled());
}

TEST_F(AddEmoticonDialogTest, TheShortcutHoldsAtMostFiveBytes) {
    Load(1);
    CAddEmoticonDlg dialog(manager_, nullptr);
    const struct {
        QString typed;
        QString kept;
    } cases[] = {{"abcdefg", "abcde"}, {"가나다", "가나"}, {"a가나", "a가나"}, {"ab가나", "ab가"}};
    for (const auto& c : cases) {
        dialog.ShortcutEdit().clear();
        for (const QChar typed : c.typed)
            dialog.ShortcutEdit().insert(QString(typed));
        EXPECT_EQ(dialog.ShortcutEdit().text(), c.kept) << c.typed.toStdString();
    }
}

TEST_F(AddEmoticonDialogTest, ShortcutChecksRefuseAskAndAccept) {
    Load(1);
    ASSERT_TRUE(manager_.AddCustomEmoticon("(c)", SourcePicture("c.bmp", qRgb(1, 2, 3))));
    const QString builtInText = QStringLiteral(
        "기본 제공되는 이모티콘에 동일한 이름의 바로가기 키가 이미 등록되어 있습니다.\r\n"
        "바로가기 키 이름을 다른 이름으로 변경하여 주세요.");
    const QString question = QStringLiteral(
        "동일한 이름의 바로가기 키가 이미 등록되어 있습니다.\r\n기존의 이모티콘을 제거하고, "
        "새로운 이모티콘으로 변경하시겠습니까?");
    const QString blank = QStringLiteral(
        "바로가기 키에 공백 문자만 입력되었습니다.\r\n바로가기 키를 다시 입력하여 주세요!");
    const struct {
        QString shortcut;
        std::optional<platform::PromptAnswer> answer;
        QString box;
        bool accepted;
    } cases[] = {
        {"(1)", std::nullopt, builtInText, false},
        {"(c)", platform::PromptAnswer::No, question, false},
        {"(c)", platform::PromptAnswer::Yes, question, true},
        {"   ", std::nullopt, blank, false},
        {" x ", std::nullopt, QString(), true},
        {"(C)", std::nullopt, QString(), true},  // another case is another shortcut
    };
    const QString picture = SourcePicture("n.bmp", qRgb(9, 9, 9));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortcut.toStdString());
        CAddEmoticonDlg dialog(manager_, nullptr);
        dialog.TakeChosenPicture(picture);
        dialog.ShortcutEdit().setText(c.shortcut);
        if (c.answer)
            prompts_.queueAnswer(*c.answer);
        const qsizetype boxes = prompts_.requests().size();
        dialog.show();
        QTest::mouseClick(&dialog.AddButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.box.isEmpty()) {
            EXPECT_EQ(prompts_.requests().size(), boxes);
        } else {
            ASSERT_EQ(prompts_.requests().size(), boxes + 1);
            EXPECT_EQ(prompts_.requests().last().text, c.box);
        }
        if (c.accepted) {
            EXPECT_EQ(dialog.GetInput(), std::make_pair(c.shortcut, picture));
        }
    }
}

TEST_F(AddEmoticonDialogTest, ThePickerAddsThroughTheDialogAndGrowsANavigator) {
    Load(35);
    OpenPicker();
    const QString picture = SourcePicture("new.bmp", qRgb(200, 10, 10));
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CAddEmoticonDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(picker_->IsCloseOnDeactivate()) << "the dialog does not close the picker";
        dialog->TakeChosenPicture(picture);
        dialog->ShortcutEdit().setText("(n)");
        dialog->accept();
    });
    QTest::mouseClick(&picker_->Button(CEmoticonSelectionWnd::kAddCommand), Qt::LeftButton);
    ASSERT_FALSE(picker_.isNull());
    EXPECT_EQ(manager_.GetImageCount(), 36);
    EXPECT_EQ(manager_.FindEmoticonByShortcut("(n)"), "EMOTICON_C1");
    EXPECT_TRUE(QFile::exists(custom_ + "new.bmp"));
    ASSERT_NE(picker_->GetNavigator(), nullptr);
    EXPECT_TRUE(picker_->IsCloseOnDeactivate());
}

TEST_F(AddEmoticonDialogTest, ThePickerGoingClosesItsDialog) {
    Load(1);
    OpenPicker();
    QPointer<CAddEmoticonDlg> dialog;
    bool openAfterThePicker = false;
    // Only there so that a dialog left open does not hang the test.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        openAfterThePicker = !dialog.isNull() && dialog->isVisible();
        if (openAfterThePicker)
            dialog->reject();
    });
    QTimer::singleShot(0, [&] {
        dialog = dynamic_cast<CAddEmoticonDlg*>(QApplication::activeModalWidget());
        ASSERT_FALSE(dialog.isNull());
        // As when the chat that owns the picker and its set is closed.
        delete picker_.data();
        rescue.start(0);
    });
    picker_->Button(CEmoticonSelectionWnd::kAddCommand).click();
    EXPECT_TRUE(picker_.isNull());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(openAfterThePicker) << "a dialog left open would add to a set that is gone";
    EXPECT_EQ(manager_.GetImageCount(), 1);
}

TEST_F(AddEmoticonDialogTest, AFailedAddSaysSo) {
    Load(1);
    OpenPicker();
    // Not a bitmap: the manager cannot load the copy.
    const QString broken = root_.filePath("broken.bmp");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CAddEmoticonDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->TakeChosenPicture(broken);
        dialog->ShortcutEdit().setText("(b)");
        dialog->accept();
    });
    QTest::mouseClick(&picker_->Button(CEmoticonSelectionWnd::kAddCommand), Qt::LeftButton);
    ASSERT_FALSE(prompts_.requests().isEmpty());
    EXPECT_EQ(prompts_.requests().last().text,
              QStringLiteral("새 이모티콘의 추가 작업이 실패하였습니다.\r\n선택하신 이미지를 "
                             "확인하여 주세요!"));
    EXPECT_EQ(manager_.GetImageCount(), 1);
}

}  // namespace
