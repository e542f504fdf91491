#include <memory>

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/contacts/CUserInfoDlg.h"
#include "client/popups/CUserPictureAgent.h"
#include "core/CDBEmulator.h"
#include "core/CWebDownload.h"
#include "core/ClientUtility.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "tests/platform/TestThreads.h"
#include "tests/servers/web/WebDouble.h"
#include "tests/support/SolidPng.h"

namespace {

using platform::test::kBoundMs;

const QColor kPictureColour(200, 30, 40);

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The dialog of a test: shown without a modal loop, so the test can look
// at it while it is open.
class CUserInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program_.isValid());
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(root_.isValid());
        // A program folder of the test's own, so that the picture cache in
        // its data folder is the test's; the skins are those beside the
        // test program.
        ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Skins"),
                                program_.filePath(QStringLiteral("Skins"))));
        platform::Folders::setProgramFolderOverride(program_.path());
        platform::setPrompt(&prompt_);
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.AddOrganization("d1", "0", "", "", "영업부#d2#d3", "1");
        directory.AddOrganization("kim", "d1", "", "1", "김철수:Kim#과장#영업1팀#02-123", "1");
        QDir().mkpath(CWebDownload::PictureCacheFolder());
        web_ = std::make_unique<webdouble::WebDouble>(root_.path());
        ASSERT_TRUE(web_->started()) << web_->error().toStdString();
        agent_ = std::make_unique<CUserPictureAgent>();
    }
    void TearDown() override {
        dialog_.reset();
        agent_.reset();
        platform::setPrompt(nullptr);
        platform::Folders::setProgramFolderOverride(QString());
        CDBEmulator::Instance().Clear();
    }

    CUserInfoDlg& open(const QString& userId = QStringLiteral("kim")) {
        dialog_ = std::make_unique<CUserInfoDlg>(userId, nullptr, *agent_);
        dialog_->move(40, 40);
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }
    void serve(const QString& name, const QByteArray& bytes) {
        writeFile(root_.filePath(name), bytes);
    }
    QRgb pixel(QPoint point) { return dialog_->grab().toImage().pixel(point); }

    QTemporaryDir program_;
    QTemporaryDir data_;
    QTemporaryDir root_;
    platform::ScriptedPrompt prompt_;
    std::unique_ptr<webdouble::WebDouble> web_;
    std::unique_ptr<CUserPictureAgent> agent_;
    std::unique_ptr<CUserInfoDlg> dialog_;
};

TEST_F(CUserInfoDlgTest, ShowsTheUserFromTheSkinAndTheDirectory) {
    CUserInfoDlg& dialog = open();
    EXPECT_TRUE(dialog.IsSkinReady());
    EXPECT_EQ(dialog.size(), QSize(300, 340));
    EXPECT_EQ(dialog.windowTitle(), QString());
    EXPECT_EQ(dialog.TitleText(), QStringLiteral("김철수 님의 정보"));
    EXPECT_EQ(dialog.DetailText(), QStringLiteral("이    름: 김철수\r\n\r\n부 서 명: 영업부"));
    // The static shows each line break of the text as one.
    QStringList shown;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("이    름: 김철수\n\n부 서 명: 영업부")))
        << shown.join(u'|').toStdString();
    EXPECT_EQ(dialog.PictureArea(), QRect(170, 44, 118, 118));
    EXPECT_EQ(dialog.DragStrip().height, 28);
    EXPECT_EQ(dialog.DragStrip().rightOffset, 30);
    // The rounded region of the skin is the window's shape.
    EXPECT_EQ(dialog.mask().boundingRect(), QRect(0, 0, 300, 340));
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(150, 170)));
    EXPECT_TRUE(prompt_.requests().isEmpty());
}

TEST_F(CUserInfoDlgTest, TheServerCanLayOutTheDetailLines) {
    CDBEmulator::Instance().AddConfigurationInfo(
        QStringLiteral("USER_INFO_INDEX:이름|2#부서|10#팀|4"));
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USER_INFO_INDEX_USE:Y"));
    EXPECT_EQ(open().DetailText(),
              QStringLiteral("이름: 김철수\r\n\r\n부서: 영업부\r\n\r\n팀: 영업1팀"));
}

TEST_F(CUserInfoDlgTest, AMissingUserGivesOnlyTheFixedTitleText) {
    CUserInfoDlg& dialog = open(QStringLiteral("nobody"));
    EXPECT_EQ(dialog.TitleText(), QStringLiteral(" 님의 정보"));
    EXPECT_EQ(dialog.DetailText(), QStringLiteral("이    름: \r\n\r\n부 서 명: "));
}

TEST_F(CUserInfoDlgTest, APressInTheDragStripMovesTheWindowAndOneBelowDoesNot) {
    CUserInfoDlg& dialog = open();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(dialog.DragsStarted(), 0);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(100, 2));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(100, 2));
    EXPECT_EQ(dialog.DragsStarted(), 1);
    // A press on a child in the strip (the title) drags too.
    QWidget* title = dialog.childAt(QPoint(20, 12));
    ASSERT_NE(title, nullptr);
    QTest::mousePress(title, Qt::LeftButton, {}, title->mapFrom(&dialog, QPoint(20, 12)));
    QTest::mouseRelease(title, Qt::LeftButton, {}, title->mapFrom(&dialog, QPoint(20, 12)));
    EXPECT_EQ(dialog.DragsStarted(), 2);
    // Right of the strip, where the close button sits.
    QTest::mousePress(&dialog, Qt::RightButton, {}, QPoint(100, 2));
    EXPECT_EQ(dialog.DragsStarted(), 2);
}

TEST_F(CUserInfoDlgTest, ADownloadedPictureReplacesThePlaceholderAtOnce) {
    serve(QStringLiteral("kim"), solidPng(QSize(60, 40), kPictureColour));
    agent_->SetServerUrl(web_->url(QString()));
    CUserInfoDlg& dialog = open();
    EXPECT_GT(dialog.PictureRequest(), 0);
    // Until the picture arrives the placeholder is shown: square, fitted
    // right-top into the picture area.
    const QImage before = dialog.grab().toImage();
    const QRect placeholder = dialog.DrawnPictureRect();
    ASSERT_FALSE(placeholder.isEmpty());
    EXPECT_NE(QColor(before.pixel(placeholder.center())), kPictureColour);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.PicturePath().isEmpty(); }, kBoundMs));
    EXPECT_EQ(dialog.PicturePath(), CWebDownload::PictureCachePath(QStringLiteral("kim"), "uimg"));
    const QImage after = dialog.grab().toImage();
    const QRect drawn = dialog.DrawnPictureRect();
    EXPECT_EQ(drawn, FitRectKeepAspect(QSize(60, 40), dialog.PictureArea(), kFitAlignRightTop));
    EXPECT_EQ(drawn, QRect(170, 44, 118, 78));
    EXPECT_EQ(QColor(after.pixel(drawn.center())), kPictureColour);
    // Below the fitted picture the area shows no picture.
    EXPECT_NE(QColor(after.pixel(drawn.center().x(), drawn.bottom() + 12)), kPictureColour);
    // The grey frame lies 3 pixels outside the left and top edges and 2
    // outside the right and bottom ones.
    const QColor frame(127, 127, 127);
    EXPECT_EQ(QColor(after.pixel(drawn.left() - 3, drawn.top() - 3)), frame);
    EXPECT_EQ(QColor(after.pixel(drawn.left() - 3, drawn.center().y())), frame);
    EXPECT_EQ(QColor(after.pixel(drawn.left() + drawn.width() + 2, drawn.center().y())), frame);
    EXPECT_EQ(QColor(after.pixel(drawn.center().x(), drawn.top() + drawn.height() + 2)), frame);
    EXPECT_NE(QColor(after.pixel(drawn.left() - 2, drawn.center().y())), frame);
}

TEST_F(CUserInfoDlgTest, ACachedPictureIsShownAtOnceWithoutAServer) {
    const QString cached =
        CWebDownload::PictureCacheFolder() + CWebDownload::PictureFileKey("kim") + "_4.bmp";
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(kPictureColour);
    QDir().mkpath(CWebDownload::PictureCacheFolder());
    ASSERT_TRUE(image.save(cached, "BMP"));
    CUserInfoDlg& dialog = open();
    EXPECT_EQ(dialog.PicturePath(), cached);
    EXPECT_EQ(dialog.PictureRequest(), 0);
    EXPECT_EQ(QColor(pixel(dialog.DrawnPictureRect().center())), kPictureColour);
    EXPECT_EQ(dialog.DrawnPictureRect(), QRect(170, 44, 118, 118));
}

TEST_F(CUserInfoDlgTest, APictureThatDoesNotLoadLeavesThePlaceholder) {
    CUserInfoDlg& dialog = open();
    const QRect placeholder = dialog.DrawnPictureRect();
    const QString broken = data_.filePath(QStringLiteral("broken.jpg"));
    writeFile(broken, "not a picture");
    _tagUserPictureArrived arrived{QStringLiteral("kim"), broken};
    platform::MessageDispatcher::instance().sendLocal(dialog.handle(), UM_USER_PICTURE_ARRIVED, 0,
                                                      reinterpret_cast<std::intptr_t>(&arrived));
    EXPECT_EQ(dialog.PicturePath(), QString());
    dialog.grab();
    EXPECT_EQ(dialog.DrawnPictureRect(), placeholder);
}

TEST_F(CUserInfoDlgTest, ClosingEndsThePictureRequest) {
    // A picture that takes minutes to come: only a stop ends it.
    serve(QStringLiteral("kim"), QByteArray(512 * 400, 'x'));
    agent_->SetServerUrl(web_->url(QString()) + QStringLiteral("kim?slow=200&u="));
    CUserInfoDlg& dialog = open();
    ASSERT_GT(dialog.PictureRequest(), 0);
    const auto writing = [] {
        return !QDir(CWebDownload::PictureCacheFolder())
                    .entryList({QStringLiteral("*.tmp")}, QDir::Files)
                    .isEmpty();
    };
    ASSERT_TRUE(platform::test::pollUntil(writing));
    dialog.accept();
    EXPECT_EQ(dialog.PictureRequest(), 0);
    EXPECT_TRUE(platform::test::pollUntil([&] { return !writing(); }));
}

TEST_F(CUserInfoDlgTest, EitherButtonEndsTheModalLoop) {
    for (int button = 0; button < 2; ++button) {
        SCOPED_TRACE(button);
        CUserInfoDlg dialog(QStringLiteral("kim"), nullptr, *agent_);
        bool clicked = false;
        QTimer::singleShot(0, &dialog, [&] {
            const QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
            if (buttons.size() == 2) {
                buttons[button]->click();
                clicked = true;
            }
        });
        // Should the click not close it, this ends the loop with another answer.
        QTimer::singleShot(kBoundMs, &dialog, [&] { dialog.done(7); });
        EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
        EXPECT_TRUE(clicked);
    }
}

struct SkinFailureCase {
    const char* name;
    const char* file;  // null: no skin file at all
    const char* errorText;
};

TEST_F(CUserInfoDlgTest, ASkinThatFailsShowsTheErrorBoxAndCloses) {
    const QString skin = program_.filePath(QStringLiteral("Skins/01/UserInfoDlg.xml"));
    QFile original(skin);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QString good = QString::fromUtf8(original.readAll());
    QString withoutButton = good;
    withoutButton.replace(QStringLiteral("\"uid_btn_app_close\""), QStringLiteral("\"other\""));
    const QByteArray noButton = withoutButton.toUtf8();
    const SkinFailureCase cases[] = {
        {"no view", "<skin><view name=\"other\"/></skin>",
         "스킨 파일을 읽을 수 없습니다(분석 오류[CUserInfoDlg])."},
        {"a control missing", noButton.constData(), nullptr},
        {"no file", nullptr, nullptr},
    };
    for (const SkinFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir program;
        ASSERT_TRUE(program.isValid());
        if (c.file)
            writeFile(program.filePath("Skins/01/UserInfoDlg.xml"), c.file);
        platform::Folders::setProgramFolderOverride(program.path());
        const qsizetype before = prompt_.requests().size();
        CUserInfoDlg dialog(QStringLiteral("kim"), nullptr, *agent_);
        QTimer::singleShot(kBoundMs, &dialog, [&] { dialog.done(7); });
        EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
        EXPECT_FALSE(dialog.IsSkinReady());
        ASSERT_EQ(prompt_.requests().size(), before + 1);
        const platform::PromptRequest box = prompt_.lastRequest();
        EXPECT_EQ(box.caption, QStringLiteral("스킨 초기화 오류"));
        EXPECT_EQ(box.icon, platform::PromptIcon::Error);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n")))
            << box.text.toStdString();
        if (c.errorText)
            EXPECT_EQ(box.text, QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n") +
                                    QString::fromUtf8(c.errorText));
        else
            EXPECT_GT(box.text.size(),
                      QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n").size());
        EXPECT_EQ(dialog.PictureRequest(), 0);
        platform::Folders::setProgramFolderOverride(program_.path());
    }
}

}  // namespace
