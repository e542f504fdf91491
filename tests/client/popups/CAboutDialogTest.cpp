// The About box under the offscreen platform, on the shipped skin and on a
// test skin of its own (a copy of "01" whose "AboutDlg.xml" changes the view
// "about_dlg"): the version and the day of the build, the rounded region,
// the drag band and its borders, closing by either button and by the modal
// run, a skin that cannot be read, and a grabbed picture.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CAboutDialog.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "skin/CSkinBitmapButton.h"
#include "tests/client/popups/ModalDriver.h"
#include "tests/support/PicturePath.h"

namespace {

constexpr int kWaitMs = 20000;

// The view of the test skin "07": a window 300 by 200 whose region starts
// 10 pixels left of its right edge, and a band that starts at (4, 2), ends
// at y 20 and 50 pixels before the right edge.
const QByteArray kTestView = R"(<view name="about_dlg">
		<property name="ad_default_width" value="300"/>
		<property name="ad_default_height" value="200"/>
		<property name="ad_ct_r_offset" value="50"/>
		<property name="ad_ct_height" value="20"/>
		<property name="ad_ct_lt_offset" x="4" y="2"/>
		<property name="ignored_name" value="77"/>
		<other name="region_offset_y" value="77"/>
		<property name="region_offset_x" value="-10"/>
		<property name="region_offset_y2" value="5"/>
		<property name="region_width_ellipse" value="0"/>
	</view>)";

class AboutDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        const QDir skins(data.filePath(QStringLiteral("Skins")));
        ASSERT_TRUE(skins.mkpath(QStringLiteral("07")));
        ASSERT_TRUE(QFile::link(kShippedSkins + QStringLiteral("01"),
                                skins.filePath(QStringLiteral("01"))));
        const QDir shipped(kShippedSkins + QStringLiteral("01"));
        for (const QString& file : shipped.entryList(QDir::Files)) {
            if (file == QLatin1String(CAboutDialog::kSkinFileName))
                continue;
            ASSERT_TRUE(
                QFile::link(shipped.filePath(file), skins.filePath(QStringLiteral("07/") + file)));
        }
        ASSERT_NO_FATAL_FAILURE(writeTestSkin(shipped, skins));
        platform::Folders::setProgramFolderOverride(data.path());
        CEnviromentInfo_::SetConfigFilePath(configPath);
        platform::setPrompt(&prompts);
    }
    void TearDown() override {
        platform::setPrompt(nullptr);
        CEnviromentInfo_::SetConfigFilePath(QString());
        platform::Folders::setProgramFolderOverride(QString());
    }

    void writeTestSkin(const QDir& shipped, const QDir& skins) {
        QFile original(shipped.filePath(QLatin1String(CAboutDialog::kSkinFileName)));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray text = original.readAll();
        const qsizetype from = text.indexOf("<view name=\"about_dlg\">");
        const qsizetype to = text.indexOf("</view>");
        ASSERT_TRUE(from >= 0 && to > from);
        text.replace(from, to + 7 - from, kTestView);
        QFile copy(skins.filePath(QStringLiteral("07/") +
                                  QLatin1String(CAboutDialog::kSkinFileName)));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size());
    }
    void useSkin(const QString& name) {
        CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", name);
    }
    void showBox() {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ASSERT_TRUE(box.IsSkinApplied()) << "no skin error expected";
    }
    CSkinBitmapButton* button(int index) {
        const QList<CSkinBitmapButton*> buttons = box.findChildren<CSkinBitmapButton*>();
        return index < buttons.size() ? buttons[index] : nullptr;
    }

    // Read before the program folder moves to the test's.
    const QString kShippedSkins = platform::Folders::programFolder() + QStringLiteral("Skins/");
    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    platform::ScriptedPrompt prompts;
    CAboutDialog box;
};

TEST(AboutBuildDate, IsWrittenAsYearMonthAndDay) {
    const struct {
        const char* date;
        const char* shown;
    } cases[] = {
        {"2026-12-29", "UPDATE : 2026년 12월 29일"},
        {"1999-01-05", "UPDATE : 1999년 01월 05일"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutBuildDateText(QString::fromLatin1(c.date)), QString::fromUtf8(c.shown))
            << c.date;
}

TEST_F(AboutDialogTest, ShowsTheVersionAndTheDayOfTheBuild) {
    ASSERT_NO_FATAL_FAILURE(showBox());
    EXPECT_EQ(CAboutDialog::BuildVersion(), QStringLiteral(TEST_BUILD_VERSION));
    EXPECT_EQ(CAboutDialog::BuildDate(), QStringLiteral(TEST_BUILD_DATE));
    EXPECT_TRUE(box.BannerText().contains(QStringLiteral("Tessaly")));
    EXPECT_TRUE(box.BannerText().contains(QStringLiteral(TEST_BUILD_VERSION)))
        << box.BannerText().toStdString();
    const QString day = QStringLiteral(TEST_BUILD_DATE);
    EXPECT_EQ(box.BuildDateText(), QStringLiteral("UPDATE : %1년 %2월 %3일")
                                       .arg(day.left(4), day.mid(5, 2), day.right(2)));
    EXPECT_TRUE(box.CopyrightText().contains(QStringLiteral("Tessaly")));
    EXPECT_FALSE(box.WarningText().isEmpty());
    EXPECT_EQ(box.size(), QSize(360, 240));
    EXPECT_TRUE(box.windowTitle().isEmpty());
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(AboutDialogTest, TheShippedRegionRoundsTheCornersInsideTheLastPixel) {
    ASSERT_NO_FATAL_FAILURE(showBox());
    const QRegion mask = box.mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 359, 239));
    for (const QPoint corner : {QPoint(0, 0), QPoint(358, 0), QPoint(0, 238), QPoint(358, 238)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(6, 0), QPoint(0, 6), QPoint(180, 120), QPoint(358, 120)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    EXPECT_FALSE(mask.contains(QPoint(359, 120)));
    EXPECT_FALSE(mask.contains(QPoint(180, 239)));
}

TEST_F(AboutDialogTest, ANegativeRegionOffsetCountsFromTheRightEdge) {
    useSkin(QStringLiteral("07"));
    ASSERT_NO_FATAL_FAILURE(showBox());
    EXPECT_EQ(box.size(), QSize(300, 200));
    EXPECT_EQ(box.Region().offsetY, 0) << "only property elements count";
    EXPECT_EQ(box.Region().offsetX, -10);
    // No ellipse: a plain rectangle from x 290 to the right edge.
    EXPECT_EQ(box.mask(), QRegion(QRect(290, 0, 10, 195)));
}

TEST_F(AboutDialogTest, APressOnTheBandAsksTheWindowToMoveAndOnlyThere) {
    useSkin(QStringLiteral("07"));
    ASSERT_NO_FATAL_FAILURE(showBox());
    // The band: 4 <= x <= 300 - 50 and 2 <= y <= 20, borders included.
    const struct {
        QPoint press;
        bool moves;
    } cases[] = {
        {{4, 2}, true},    {{250, 20}, true},  {{100, 10}, true},  {{3, 10}, false},
        {{100, 1}, false}, {{100, 21}, false}, {{251, 10}, false}, {{150, 150}, false},
    };
    for (const auto& c : cases) {
        const int before = box.DragsStarted();
        QTest::mousePress(&box, Qt::LeftButton, {}, c.press);
        QTest::mouseRelease(&box, Qt::LeftButton, {}, c.press);
        EXPECT_EQ(box.DragsStarted() - before, c.moves ? 1 : 0)
            << c.press.x() << "," << c.press.y();
    }
    const int before = box.DragsStarted();
    QTest::mousePress(&box, Qt::RightButton, {}, QPoint(100, 10));
    EXPECT_EQ(box.DragsStarted(), before) << "only the left button drags";
}

TEST_F(AboutDialogTest, ThePressesOfTheButtonsStayTheirs) {
    ASSERT_NO_FATAL_FAILURE(showBox());
    // The close button sits in the caption row, right of the band.
    CSkinBitmapButton* close = button(1);
    ASSERT_NE(close, nullptr);
    EXPECT_GT(close->geometry().left(), box.width() - box.DragBand().rightOffset);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(box.DragsStarted(), 0);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutDialogTest, EitherButtonEndsTheModalRunAlike) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        CAboutDialog modal;
        ModalDriver<CAboutDialog> driver([index](CAboutDialog& shown) {
            const QList<CSkinBitmapButton*> buttons = shown.findChildren<CSkinBitmapButton*>();
            ASSERT_GT(buttons.size(), index);
            QTest::mouseClick(buttons[index], Qt::LeftButton);
        });
        EXPECT_EQ(modal.DoModal(), QDialog::Accepted);
        EXPECT_TRUE(driver.ran());
    }
}

TEST_F(AboutDialogTest, ASkinThatCannotBeReadIsReportedAndTheBoxCloses) {
    useSkin(QStringLiteral("no-such-skin"));
    CAboutDialog modal;
    EXPECT_EQ(modal.DoModal(), QDialog::Accepted);
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest shown = prompts.requests().front();
    EXPECT_EQ(shown.caption, QStringLiteral("스킨 초기화 오류"));
    EXPECT_EQ(shown.icon, platform::PromptIcon::Error);
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n")));
    EXPECT_FALSE(modal.IsSkinApplied());
}

TEST_F(AboutDialogTest, ASkinWithoutTheViewIsReported) {
    QFile file(data.filePath(QStringLiteral("Skins/07/AboutDlg.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("name=\"about_dlg\"", "name=\"other_dlg\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(text) == text.size());
    file.close();
    useSkin(QStringLiteral("07"));
    CAboutDialog modal;
    EXPECT_EQ(modal.DoModal(), QDialog::Accepted);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_TRUE(prompts.requests().front().text.endsWith(
        QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[CAboutDialog]).")))
        << prompts.requests().front().text.toStdString();
}

TEST_F(AboutDialogTest, TheGrabbedPictureShowsTheCaptionThePanelAndTheLogo) {
    ASSERT_NO_FATAL_FAILURE(showBox());
    const QImage shown = box.grab().toImage();
    shown.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("CAboutDialog.png")));
    ASSERT_EQ(shown.size(), QSize(360, 240));
    const QColor caption = shown.pixelColor(150, 14);
    EXPECT_GT(caption.blue(), caption.red() + 60) << "the caption row is blue";
    EXPECT_EQ(shown.pixelColor(300, 200), QColor(0xf4, 0xf7, 0xfc)) << "the light panel";
    const QColor logo = shown.pixelColor(24, 80);
    EXPECT_GT(logo.blue(), logo.red() + 60) << "the logo beside the banner";
    const QColor border = shown.pixelColor(355, 120);
    EXPECT_LT(border.lightness(), 128) << "the right border";
}

}  // namespace
