// Every control kind of the shipped default skin "01" inside one skinned
// frame's view, shown together as a program shows them.
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/MessageTarget.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinCheckBoxButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinDefaultButton.h"
#include "skin/CSkinFlatSplitterWnd.h"
#include "skin/CSkinHyperLink.h"
#include "skin/CSkinHyperlinkBitmapButton.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinRadioButton.h"
#include "skin/CSkinSelectBitmapButton.h"
#include "skin/CSkinSimpleSplitterWnd.h"
#include "skin/CSkinStatic.h"
#include "skin/CSkinTabButton.h"
#include "skin/CSkinTextObj.h"
#include "skin/SkinTabMessages.h"
#include "tests/skin/DefaultSkinTestHelpers.h"
#include "tests/skin/RecordingUrlOpener.h"

namespace {

const QString kSkin = QStringLiteral("01");
constexpr int kTabCount = 3;

// A view holding one control of every kind the skin describes, and the
// title, logo and corner it draws itself. It records what its tabs tell it.
class AllKindsView : public CJSkinView, public platform::MessageTarget {
public:
    explicit AllKindsView(QWidget* parent)
        : CJSkinView(parent),
          simpleSplitter(2, CSimpleSplitter::kSideBySide, 10, 7),
          flatSplitter(1, 2) {}

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override {
        SetSkinInitialized(false);
        if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
            return false;
        const char* tabNames[kTabCount] = {"view_tab_chat", "view_tab_note", "view_tab_file"};
        for (int i = 0; i < kTabCount; ++i) {
            if (!tabs[i].SetSkin(*manager, tabNames[i], 0, 400 + i, this, this, errorText))
                return false;
            pages[i].setParent(this);
            pages[i].hide();
            tabs[i].SetTabPageWnd(&pages[i]);
        }
        flatSplitter.setParent(this);
        if (!list.SetSkin(*manager, "view_custom_list", 0, 200, this, this, errorText) ||
            !simpleSplitter.SetSkin(*manager, "view_simple_splitter", 0x50000000, 5, this, this,
                                    errorText) ||
            !flatSplitter.SetSkin(*manager, "view_flat_splitter", 0, 0, this, this, errorText) ||
            !status.SetSkin(*manager, "view_status", 0, 300, this, this, errorText) ||
            !check.SetSkin(*manager, "view_check_auto_login", 0, 700, this, this, errorText) ||
            !online.SetSkin(*manager, "view_radio_online", 0, 701, this, this, errorText) ||
            !away.SetSkin(*manager, "view_radio_away", 0, 702, this, this, errorText) ||
            !homeLink.SetSkin(*manager, "view_home_link", 0, 301, this, this, errorText) ||
            !help.SetSkin(*manager, "view_help_button", 0, 600, this, this, errorText) ||
            !presence.SetSkin(*manager, "view_presence_button", 0, 500, this, this, errorText) ||
            !refresh.SetSkin(*manager, "view_refresh_button", 0, 302, this, this, errorText) ||
            !ok.SetSkin(*manager, "view_ok_button", 0, 800, this, this, errorText) ||
            !title.SetSkin(*manager, "view_title_text", errorText) ||
            !logo.SetSkin(*manager, "view_logo", errorText) ||
            !corner.SetSkin(*manager, "view_corner", errorText))
            return false;
        homeLink.setText(QStringLiteral("홈페이지"));
        SetSkinInitialized(!defer);
        return true;
    }
    void SkinObjectDraw(QPainter& painter) override {
        const SkinRect client = skinRectFromQRect(rect());
        title.Draw(painter, client);
        logo.Draw(painter, client);
        corner.Draw(painter, client);
    }
    void SkinControlAdjustPosition() override {
        if (!IsSkinInitialized())
            return;
        for (CSkinControlBase* control : controls())
            control->OnParentResize(this, skinRectFromQRect(rect()));
    }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == skin::kMessageTabSelected)
            tabsSelected.push_back({long(wParam), long(lParam)});
        return 0;
    }

    std::vector<CSkinControlBase*> controls() {
        return {&tabs[0],      &tabs[1], &tabs[2],  &list,    &simpleSplitter,
                &flatSplitter, &status,  &check,    &online,  &away,
                &homeLink,     &help,    &presence, &refresh, &ok};
    }

    CSkinTabButton tabs[kTabCount];
    QWidget pages[kTabCount];
    CSkinControlCustomT<QListWidget> list;
    CSkinSimpleSplitterWnd simpleSplitter;
    CSkinFlatSplitterWnd flatSplitter;
    CSkinStatic status;
    CSkinCheckBoxButton check;
    CSkinRadioButton online, away;
    CSkinHyperLink homeLink;
    CSkinHyperlinkBitmapButton help;
    CSkinSelectBitmapButton presence;
    CSkinBitmapButton refresh;
    CSkinDefaultButton ok;
    CSkinTextObj title;
    CSkinPictureObj logo, corner;
    std::vector<std::pair<long, long>> tabsSelected;
};

class AllKindsFrame : public CJSkinFrameWnd {
public:
    AllKindsFrame() : CJSkinFrameWnd(QStringLiteral("Tessaly_DefaultSkinAllKinds")) {}
    bool CreateView() override {
        view = new AllKindsView(this);
        SetSkinView(view);
        return true;
    }
    AllKindsView* view = nullptr;
};

class DefaultSkinAllKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager_.Open(kSkin, QStringLiteral("SkinFrame.xml"), error_))
            << error_.toStdString();
        frame_ = new AllKindsFrame;
        ASSERT_TRUE(frame_->Create());
        ASSERT_TRUE(frame_->InitializeSkin(kSkin, error_, &manager_, false))
            << error_.toStdString();
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.data()));
        ASSERT_EQ(frame_->view->size(), QSize(472, 320));
        view_ = frame_->view;
    }
    void TearDown() override { delete frame_.data(); }

    CSkinManager manager_;
    QString error_;
    QPointer<AllKindsFrame> frame_;
    AllKindsView* view_ = nullptr;
};

// Where the anchoring rule puts each control in the 472 x 320 view: a
// negative offset counts from the far edge, a zero size stretches to the
// second offset, both offsets with a size centre it between them.
TEST_F(DefaultSkinAllKindsTest, EveryControlKindIsShownWhereItsElementAnchorsIt) {
    struct Case {
        const char* name;
        CSkinControlBase* control;
        QWidget* widget;
        SKIN_CONTROL_TYPE type;
        QRect where;
    };
    AllKindsView& v = *view_;
    const Case cases[] = {
        {"view_tab_chat", &v.tabs[0], &v.tabs[0], SKIN_CONTROL_TAB_BUTTON, {10, 32, 68, 24}},
        {"view_tab_note", &v.tabs[1], &v.tabs[1], SKIN_CONTROL_TAB_BUTTON, {80, 32, 68, 24}},
        {"view_tab_file", &v.tabs[2], &v.tabs[2], SKIN_CONTROL_TAB_BUTTON, {150, 32, 68, 24}},
        {"view_custom_list", &v.list, &v.list, SKIN_CONTROL_CUSTOM, {10, 60, 282, 164}},
        {"view_simple_splitter",
         &v.simpleSplitter,
         &v.simpleSplitter,
         SKIN_CONTROL_SIMPLE_SPLITTER,
         {294, 60, 6, 164}},
        {"view_flat_splitter",
         &v.flatSplitter,
         &v.flatSplitter,
         SKIN_CONTROL_FLAT_SPLITTER,
         {302, 60, 160, 164}},
        {"view_status", &v.status, &v.status, SKIN_CONTROL_STATIC, {116, 230, 240, 18}},
        {"view_check_auto_login",
         &v.check,
         &v.check,
         SKIN_CONTROL_CHECK_OR_RADIO_BUTTON,
         {10, 258, 120, 20}},
        {"view_radio_online",
         &v.online,
         &v.online,
         SKIN_CONTROL_CHECK_OR_RADIO_BUTTON,
         {140, 258, 90, 20}},
        {"view_radio_away",
         &v.away,
         &v.away,
         SKIN_CONTROL_CHECK_OR_RADIO_BUTTON,
         {236, 258, 90, 20}},
        {"view_home_link", &v.homeLink, &v.homeLink, SKIN_CONTROL_HYPERLINK, {352, 258, 110, 20}},
        {"view_help_button",
         &v.help,
         &v.help,
         SKIN_CONTROL_HYPERLINK_BITMAP_BUTTON,
         {10, 288, 80, 24}},
        {"view_presence_button",
         &v.presence,
         &v.presence,
         SKIN_CONTROL_SELECT_BITMAP_BUTTON,
         {100, 288, 80, 24}},
        {"view_refresh_button",
         &v.refresh,
         &v.refresh,
         SKIN_CONTROL_BITMAP_BUTTON,
         {190, 288, 24, 24}},
        {"view_ok_button", &v.ok, &v.ok, SKIN_CONTROL_DEFAULT_BUTTON, {356, 288, 80, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->GetSkinControlType(), c.type);
        EXPECT_EQ(c.widget->parentWidget(), view_);
        EXPECT_TRUE(c.widget->isVisible());
        // A link fits itself to its text from where it is anchored.
        if (c.type == SKIN_CONTROL_HYPERLINK) {
            // Its size follows the text in whatever fonts the machine has.
            const QFontMetrics metrics(view_->homeLink.font());
            EXPECT_EQ(c.widget->pos(), c.where.topLeft());
            EXPECT_GE(c.widget->width(), metrics.horizontalAdvance(view_->homeLink.text()));
            EXPECT_GE(c.widget->height(), metrics.height());
        } else {
            EXPECT_EQ(c.widget->geometry(), c.where);
        }
    }

    // Widening the frame moves what is anchored to the right and stretches
    // what spans between the edges.
    frame_->resize(frame_->width() + 40, frame_->height());
    ASSERT_EQ(view_->size(), QSize(512, 320));
    EXPECT_EQ(v.tabs[2].geometry(), QRect(150, 32, 68, 24));
    EXPECT_EQ(v.list.geometry(), QRect(10, 60, 322, 164));
    EXPECT_EQ(v.flatSplitter.geometry(), QRect(342, 60, 160, 164));
    EXPECT_EQ(v.status.geometry(), QRect(136, 230, 240, 18));
    EXPECT_EQ(v.ok.geometry(), QRect(396, 288, 80, 24));
}

TEST_F(DefaultSkinAllKindsTest, TheViewDrawsItsTitleLogoAndCornerWhereTheyArePlaced) {
    EXPECT_TRUE(view_->title.IsObjectVisible());
    EXPECT_TRUE(view_->logo.IsObjectVisible());
    EXPECT_TRUE(view_->corner.IsObjectVisible());
    const QImage grab = view_->grab().toImage();
    const QImage logo = skintest::defaultSkinPicture("view_logo.png");
    const QImage corner = skintest::defaultSkinPicture("view_corner.bmp");
    ASSERT_FALSE(logo.isNull());
    ASSERT_FALSE(corner.isNull());
    // The logo at (414, 4), 48 x 48; the corner in the last 30 x 30.
    EXPECT_EQ(QColor(grab.pixel(414 + 24, 4 + 24)), QColor(logo.pixel(24, 24)));
    EXPECT_EQ(QColor(grab.pixel(442 + 15, 290 + 15)), QColor(corner.pixel(15, 15)));

    // The title's text is drawn in its area at (10, 8) and nowhere left of it.
    const QColor background(grab.pixel(5, 18));
    int titlePixels = 0;
    for (int y = 8; y < 28; ++y)
        for (int x = 10; x < 406; ++x)
            titlePixels += QColor(grab.pixel(x, y)) != background ? 1 : 0;
    EXPECT_GT(titlePixels, 0);
    for (int y = 8; y < 28; ++y)
        EXPECT_EQ(QColor(grab.pixel(3, y)), background) << y;
}

TEST_F(DefaultSkinAllKindsTest, TheTabGroupSwitchesPagesByClickAndByFocusAndTellsTheView) {
    CSkinTabButton* tabs = view_->tabs;
    QTest::mouseClick(&tabs[1], Qt::LeftButton);
    EXPECT_TRUE(tabs[1].IsSelected());
    EXPECT_FALSE(tabs[0].IsSelected());
    EXPECT_TRUE(view_->pages[1].isVisible());
    EXPECT_FALSE(view_->pages[0].isVisible());
    ASSERT_FALSE(view_->tabsSelected.empty());
    EXPECT_EQ(view_->tabsSelected.back(), (std::pair<long, long>{1, 2}));

    tabs[2].setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(tabs[2].IsSelected());
    EXPECT_FALSE(tabs[1].IsSelected());
    EXPECT_TRUE(view_->pages[2].isVisible());
    EXPECT_FALSE(view_->pages[1].isVisible());
    EXPECT_EQ(view_->tabsSelected.back(), (std::pair<long, long>{1, 3}));

    QTest::mouseClick(&tabs[0], Qt::LeftButton);
    EXPECT_TRUE(tabs[0].IsSelected());
    EXPECT_TRUE(view_->pages[0].isVisible());
    EXPECT_FALSE(view_->pages[2].isVisible());
    EXPECT_EQ(view_->tabsSelected.back(), (std::pair<long, long>{1, 1}));
}

TEST_F(DefaultSkinAllKindsTest, TheHomeLinkOpensItsHttpsAddressAndAProgramAddressNothing) {
    RecordingUrlOpener opener;
    skintest::clickAt(view_->homeLink, QPoint(2, 2));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://www.example.com/")));

    for (const char* program : {"/usr/bin/xterm", "calc.exe"}) {
        view_->homeLink.SetLinkUrl(QLatin1String(program));
        skintest::clickAt(view_->homeLink, QPoint(2, 2));
        EXPECT_EQ(opener.opened.size(), 1) << program;
    }
    // The refusals were the addresses', not the clicks' going astray.
    view_->homeLink.SetLinkUrl(QStringLiteral("https://www.example.com/"));
    skintest::clickAt(view_->homeLink, QPoint(2, 2));
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_F(DefaultSkinAllKindsTest, AGrabOfTheWindowIsNotBlank) {
    const QImage grab = frame_->grab().toImage();
    ASSERT_EQ(grab.size(), QSize(480, 360));
    QSet<QRgb> colours;
    for (int y = 0; y < grab.height(); y += 2)
        for (int x = 0; x < grab.width(); x += 2)
            colours.insert(grab.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

}  // namespace
