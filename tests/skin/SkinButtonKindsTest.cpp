// The button kinds made from their elements in the shipped default skin "01".

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/MessageTarget.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinCheckBoxButton.h"
#include "skin/CSkinDefaultButton.h"
#include "skin/CSkinHyperlinkBitmapButton.h"
#include "skin/CSkinManager.h"
#include "skin/CSkinRadioButton.h"
#include "skin/CSkinSelectBitmapButton.h"
#include "skin/CSkinTabButton.h"
#include "skin/SkinTabMessages.h"
#include "tests/skin/DefaultSkinTestHelpers.h"
#include "tests/skin/SkinWindowTestSkin.h"

namespace {

const QString kSkin = QStringLiteral("01");

QColor pictureColor(const char* file) {
    const QImage picture = skintest::defaultSkinPicture(file);
    return picture.isNull() ? QColor() : QColor(picture.pixel(picture.width() / 2, 2));
}

// Where a face shows without the button's text over it.
QColor faceColor(QWidget& button) {
    const QImage grab = button.grab().toImage();
    return QColor(grab.pixel(grab.width() / 2, 2));
}

// A tab's face by its left and right edges, where the neighbour shades lie,
// clear of its text.
std::pair<QColor, QColor> tabSides(const QImage& image) {
    const int y = image.height() / 2;
    return {QColor(image.pixel(2, y)), QColor(image.pixel(image.width() - 3, y))};
}

std::pair<QColor, QColor> tabPicture(const char* file) {
    return tabSides(skintest::defaultSkinPicture(file));
}

std::pair<QColor, QColor> tabFace(QWidget& tab) {
    return tabSides(tab.grab().toImage());
}

int pixelsOfColor(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == color ? 1 : 0;
    return count;
}

class View : public QWidget, public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == skin::kMessageTabSelected)
            selected.push_back({long(wParam), long(lParam)});
        return 0;
    }
    std::vector<std::pair<long, long>> selected;
};

class SkinButtonKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager_.Open(kSkin, QStringLiteral("SkinFrame.xml"), error_))
            << error_.toStdString();
        view_.resize(472, 320);
        view_.show();
        view_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
    }
    void place(CSkinControlBase& control) {
        control.OnParentResize(&view_, skinRectFromQRect(view_.rect()));
    }

    CSkinManager manager_;
    View view_;
    QString error_;
};

TEST_F(SkinButtonKindsTest, ABitmapButtonTakesItsDefaultStyleFacesAndTooltip) {
    CSkinBitmapButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "view_refresh_button", 0, 300, &view_, &view_, error_))
        << error_.toStdString();
    place(button);
    EXPECT_EQ(button.GetBehaviourKind(), CxSkinButton::kPushButton);
    EXPECT_EQ(button.toolTip(), QStringLiteral("새로 고침"));
    EXPECT_EQ(button.size(), QSize(24, 24));
    ASSERT_NE(pictureColor("refresh_button_nr.png"), pictureColor("refresh_button_ov.png"));
    ASSERT_NE(pictureColor("refresh_button_nr.png"), pictureColor("refresh_button_dn.png"));
    ASSERT_NE(pictureColor("refresh_button_nr.png"), pictureColor("refresh_button_ds.png"));
    EXPECT_EQ(faceColor(button), pictureColor("refresh_button_nr.png"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(faceColor(button), pictureColor("refresh_button_ov.png"));
    button.setDown(true);
    EXPECT_EQ(faceColor(button), pictureColor("refresh_button_dn.png"));
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(faceColor(button), pictureColor("refresh_button_ds.png"));
}

TEST_F(SkinButtonKindsTest, AnExplicitStyleIsUsedUnchanged) {
    CSkinBitmapButton button;
    ASSERT_TRUE(
        button.SetSkin(manager_, "view_refresh_button", 0x50000003u, 300, &view_, &view_, error_));
    place(button);
    EXPECT_EQ(button.GetBehaviourKind(), CxSkinButton::kCheckBox);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.GetCheck());
}

TEST_F(SkinButtonKindsTest, TheViewTabsSwitchByClickAndByFocus) {
    CSkinTabButton tabs[3];
    QWidget pages[3];
    const char* names[] = {"view_tab_chat", "view_tab_note", "view_tab_file"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tabs[i].SetSkin(manager_, names[i], 0, 400 + i, &view_, &view_, error_))
            << error_.toStdString();
        place(tabs[i]);
        pages[i].setParent(&view_);
        pages[i].hide();
        tabs[i].SetTabPageWnd(&pages[i]);
    }
    EXPECT_EQ(tabs[0].GetTabIndex(), 1);
    EXPECT_EQ(tabs[2].GetMaxTabButtonOrder(), 3);
    EXPECT_EQ(tabs[1].text(), QStringLiteral("쪽지"));
    EXPECT_EQ(tabs[1].geometry(), QRect(80, 32, 68, 24));

    // The faces differ, so the grabs tell them apart.
    const std::pair<QColor, QColor> faces[] = {tabPicture("tab_nr.png"), tabPicture("tab_sl.png"),
                                               tabPicture("tab_next_nr.png"),
                                               tabPicture("tab_prev_nr.png")};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            ASSERT_NE(faces[i], faces[j]) << i << " " << j;

    QTest::mouseClick(&tabs[1], Qt::LeftButton);
    EXPECT_TRUE(tabs[1].IsSelected());
    EXPECT_TRUE(pages[1].isVisible());
    EXPECT_EQ(view_.selected.back(), (std::pair<long, long>{1, 2}));
    EXPECT_EQ(tabFace(tabs[1]), tabPicture("tab_sl.png"));
    EXPECT_EQ(tabFace(tabs[0]), tabPicture("tab_next_nr.png"));
    EXPECT_EQ(tabFace(tabs[2]), tabPicture("tab_prev_nr.png"));

    tabs[2].setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(tabs[2].IsSelected());
    EXPECT_FALSE(pages[1].isVisible());
    EXPECT_EQ(view_.selected.back(), (std::pair<long, long>{1, 3}));
    EXPECT_EQ(tabFace(tabs[1]), tabPicture("tab_next_nr.png"));
    EXPECT_EQ(tabFace(tabs[0]), tabPicture("tab_nr.png"));
}

TEST_F(SkinButtonKindsTest, ASelectButtonSwitchesItsLookOnlyOnAChange) {
    CSkinSelectBitmapButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "view_presence_button", 0, 500, &view_, &view_, error_))
        << error_.toStdString();
    place(button);
    EXPECT_FALSE(button.IsSelected());
    EXPECT_EQ(button.text(), QStringLiteral("자리 비움"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("온라인으로 바꿉니다"));
    ASSERT_NE(pictureColor("select_off_nr.png"), pictureColor("select_on_nr.png"));
    EXPECT_EQ(faceColor(button), pictureColor("select_off_nr.png"));

    button.SetSelected(true);
    EXPECT_EQ(button.text(), QStringLiteral("온라인"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("자리 비움으로 바꿉니다"));
    EXPECT_EQ(faceColor(button), pictureColor("select_on_nr.png"));
    button.setText(QStringLiteral("그대로"));
    button.SetSelected(true);
    EXPECT_EQ(button.text(), QStringLiteral("그대로"));
    button.SetSelected(false);
    EXPECT_EQ(faceColor(button), pictureColor("select_off_nr.png"));

    // Skinning again keeps the window and its id and starts unselected.
    button.SetSelected(true);
    ASSERT_TRUE(button.SetSkin(manager_, "view_presence_button", 0, 501, &view_, &view_, error_));
    EXPECT_EQ(button.GetControlId(), 500);
    EXPECT_FALSE(button.IsSelected());
    EXPECT_EQ(button.text(), QStringLiteral("자리 비움"));
}

TEST_F(SkinButtonKindsTest, AHyperlinkButtonDrawsItsLinkTextInItsColoursAndUnderline) {
    CSkinHyperlinkBitmapButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "view_help_button", 0, 600, &view_, &view_, error_))
        << error_.toStdString();
    place(button);
    EXPECT_EQ(button.GetUnderline(), HYPERLINK_UNDERLINE_HOVER);
    EXPECT_EQ(button.GetTextOut(), QPoint(24, 5));
    EXPECT_EQ(button.GetTextColor(), QColor(255, 255, 255));
    EXPECT_EQ(button.GetHoverTextColor(), QColor(255, 232, 128));
    EXPECT_TRUE(button.IsHoverColorUsed());
    EXPECT_EQ(button.toolTip(), QStringLiteral("도움말을 엽니다"));
    // Plain colours without smoothing, so the grabs count the text's pixels.
    button.SetTextColor(QColor(0, 0, 255));
    button.SetHoverTextColor(QColor(255, 0, 0), true);
    QFont font = button.font();
    font.setStyleStrategy(QFont::NoAntialias);
    button.setFont(font);
    button.setText(QString());
    button.SetLinkText(QStringLiteral("도움말"));

    const QImage plain = button.grab().toImage();
    const int blue = pixelsOfColor(plain, QColor(0, 0, 255));
    EXPECT_GT(blue, 0);
    button.SetUnderline(HYPERLINK_UNDERLINE_ALWAYS);
    EXPECT_GT(pixelsOfColor(button.grab().toImage(), QColor(0, 0, 255)), blue);
    button.SetUnderline(HYPERLINK_UNDERLINE_HOVER);
    EXPECT_EQ(pixelsOfColor(button.grab().toImage(), QColor(0, 0, 255)), blue);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsPointedAt());
    const QImage pointed = button.grab().toImage();
    EXPECT_EQ(pixelsOfColor(pointed, QColor(0, 0, 255)), 0);
    EXPECT_GT(pixelsOfColor(pointed, QColor(255, 0, 0)), blue);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsPointedAt());

    // Skinning again keeps the tooltip the button has.
    button.SetToolTipText(QStringLiteral("다른 설명"));
    ASSERT_TRUE(button.SetSkin(manager_, "view_help_button", 0, 600, &view_, &view_, error_));
    EXPECT_EQ(button.toolTip(), QStringLiteral("다른 설명"));
}

TEST_F(SkinButtonKindsTest, ACheckBoxTakesItsColoursAndTooltipAndAnOwnerForParent) {
    CSkinCheckBoxButton check;
    ASSERT_TRUE(check.SetSkin(manager_, "view_check_auto_login", 0, 700, nullptr, &view_, error_))
        << error_.toStdString();
    place(check);
    EXPECT_EQ(check.parentWidget(), &view_);
    EXPECT_EQ(check.GetSkinControlType(), SKIN_CONTROL_CHECK_OR_RADIO_BUTTON);
    EXPECT_EQ(check.GetControlId(), 700);
    EXPECT_TRUE(check.isVisible());
    EXPECT_TRUE(check.text().isEmpty());
    EXPECT_EQ(check.GetTextColor(), SkinRgb(32, 32, 32));
    EXPECT_EQ(check.GetBackColor(), SkinRgb(255, 255, 255));
    EXPECT_EQ(check.toolTip(), QStringLiteral("다음부터 자동으로 로그인합니다"));
    EXPECT_EQ(check.size(), QSize(120, 20));
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_TRUE(check.isChecked());
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_FALSE(check.isChecked());
}

TEST_F(SkinButtonKindsTest, RadioButtonsAreTransparentAsTheirElementSaysAndExclusive) {
    CSkinRadioButton online, away;
    ASSERT_TRUE(online.SetSkin(manager_, "view_radio_online", 0, 701, &view_, &view_, error_))
        << error_.toStdString();
    ASSERT_TRUE(away.SetSkin(manager_, "view_radio_away", 0, 702, &view_, &view_, error_));
    place(online);
    place(away);
    EXPECT_EQ(online.GetBackColor(), kSkinNoBackground);
    EXPECT_EQ(away.GetBackColor(), SkinRgb(236, 241, 248));
    EXPECT_EQ(away.toolTip(), QStringLiteral("자리 비움으로 표시합니다"));
    QTest::mouseClick(&online, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_TRUE(online.isChecked());
    QTest::mouseClick(&away, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_TRUE(away.isChecked());
    EXPECT_FALSE(online.isChecked());
}

TEST_F(SkinButtonKindsTest, TheDefaultButtonTakesItsTextTooltipAndIcon) {
    CSkinDefaultButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "view_ok_button", 0, 800, &view_, &view_, error_))
        << error_.toStdString();
    place(button);
    EXPECT_EQ(button.GetSkinControlType(), SKIN_CONTROL_DEFAULT_BUTTON);
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.text(), QStringLiteral("확인"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("창을 닫습니다"));
    EXPECT_TRUE(button.IsThemedLook());
    EXPECT_TRUE(button.HasButtonIcon());
    EXPECT_EQ(button.size(), QSize(80, 24));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button.GetPushedState());
}

class DefaultButtonIconTest : public SkinTestFolder {};

TEST_F(DefaultButtonIconTest, OnlyAnIcoFileInAnyCaseGivesTheIcon) {
    QFile shipped(QCoreApplication::applicationDirPath() +
                  QStringLiteral("/Skins/01/button_icon.ico"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray icon = shipped.readAll();
    writeFile(kSkin, "upper.ICO", icon);
    writeFile(kSkin, "icon.bmp", icon);
    auto element = [](const char* name, const char* icon) {
        return QByteArray("<d_button name=\"") + name + "\">" +
               skintest::placement(0, 0, 0, 0, 80, 24) +
               "<property name=\"text\" value=\"열기\"/>"
               "<property name=\"tooltip\" value=\"\"/>"
               "<property name=\"use_thema\" value=\"false\"/>"
               "<property name=\"toolbar_style\" value=\"false\"/>"
               "<property name=\"use_toggle\" value=\"true\"/>"
               "<property name=\"icon\" value=\"" +
               icon + "\" align=\"right\"/></d_button>";
    };
    writeFile(kSkin, "Default.xml",
              "<skin>" + element("upper", "upper.ICO") + element("bitmap", "icon.bmp") + "</skin>");
    CSkinManager manager;
    QString error;
    ASSERT_TRUE(manager.Open(kSkin, "Default.xml", error)) << error.toStdString();
    QWidget parent;
    CSkinDefaultButton upper, bitmap;
    ASSERT_TRUE(upper.SetSkin(manager, "upper", 0, 1, &parent, &parent, error))
        << error.toStdString();
    ASSERT_TRUE(bitmap.SetSkin(manager, "bitmap", 0, 2, &parent, &parent, error));
    EXPECT_TRUE(upper.HasButtonIcon());
    EXPECT_FALSE(upper.GetGrayIcon().isNull());
    EXPECT_FALSE(bitmap.HasButtonIcon());
    EXPECT_FALSE(upper.IsThemedLook());
    EXPECT_TRUE(upper.toolTip().isEmpty());
}

}  // namespace
