// The popup menus' window under the themes: which popups get the theme's
// border, their geometry and inset, the soft shadow, the lifecycle of the
// per-popup data, the join to the menu-bar item, high contrast, the frame
// strips and the option scope. Popups are shown for real (offscreen) and
// grabbed.

#include <memory>

#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuHook.h"
#include "controls/menu/CNewMenuOptionScope.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuSystemValues.h"
#include "tests/controls/menu/MenuTestSupport.h"
#include "tests/controls/menu/MenuTestValues.h"
#include "tests/platform/TestThreads.h"

namespace {

using menu_test::CountingTheme;
using Data = CNewMenuHook::CMenuHookData;

constexpr QPoint kPopupAt(60, 50);

SkinColorRef colorAt(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return SkinRgb(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}

SkinColorRef sys(MenuSysColor which) {
    return menuSystemValues().color(which);
}

MenuSystemValues valuesWith(bool dropShadow, bool highContrast = false, int deviceColors = -1) {
    MenuSystemValues values = knownMenuValues();
    values.dropShadow = dropShadow;
    values.highContrast = highContrast;
    values.deviceColors = deviceColors;
    return values;
}

// An XP record whose items have a fixed size and draw nothing.
class XpTheme {
public:
    static constexpr int kId = 902;
    XpTheme()
        : theme_(
              kId,
              [](CNewMenu&, MenuMeasureItemRecord& record, bool) {
                  record.itemWidth = CountingTheme::kWidth;
                  record.itemHeight = CountingTheme::kHeight;
              },
              [](CNewMenu&, MenuDrawItemRecord&, bool) {},
              [](CNewMenu&, MenuDrawItemRecord&, bool) {}, CMenuTheme::kOwnBorder) {
        CMenuTheme::AddTheme(&theme_);
    }
    ~XpTheme() { CMenuTheme::RemoveTheme(kId); }
    CMenuThemeXP& record() { return theme_; }

private:
    CMenuThemeXP theme_;
};

class CNewMenuHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousThemeAll_ = CNewMenu::GetThemeAllMenus();
        CNewMenuHook::Install();
        theme_.makeCurrent();
    }
    void TearDown() override {
        CNewMenuHook::Remove();
        CNewMenu::SetThemeAllMenus(previousThemeAll_);
    }

    static bool show(QMenu& menu, QPoint at = kPopupAt) {
        menu.popup(at);
        const bool shown = platform::test::pollUntil([&] {
            QApplication::processEvents();
            return menu.isVisible();
        });
        QApplication::processEvents();
        return shown;
    }

    static QImage grab(QMenu& menu) {
        return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A CNewMenu popup with two items.
    static std::unique_ptr<CNewMenu> newMenu() {
        auto menu = std::make_unique<CNewMenu>();
        menu->CreatePopupMenu();
        menu->AppendMenu(0, 100, QStringLiteral("열기"));
        menu->AppendMenu(0, 101, QStringLiteral("닫기"));
        return menu;
    }

    static constexpr int kThemeId = 900;
    CountingTheme theme_{kThemeId, CMenuTheme::kOwnBorder};
    int previousThemeAll_ = 1;
};

TEST_F(CNewMenuHookTest, ThemeAllMenusBordersQtsOwnContextMenus) {
    const MenuSystemValuesScope values(valuesWith(true));
    CNewMenu::SetThemeAllMenus(1);
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_TRUE(show(*menu));

    const Data* data = CNewMenuHook::FindHookData(menu.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ours, 1);
    const QImage image = grab(*menu);
    const SkinColorRef border = sys(MenuSysColor::Highlight);
    EXPECT_EQ(colorAt(image, 0, 0), border);
    EXPECT_EQ(colorAt(image, image.width() - 1, image.height() / 2), border);
    EXPECT_EQ(colorAt(image, image.width() / 2, image.height() - 1), border);
    // Inside the border the menu colour, not the border.
    EXPECT_EQ(colorAt(image, 1, image.height() / 2), sys(MenuSysColor::Menu));
}

TEST_F(CNewMenuHookTest, WithoutThemeAllMenusOnlyTheMenusOwnPopupsAreBordered) {
    const MenuSystemValuesScope values(valuesWith(true));
    CNewMenu::SetThemeAllMenus(0);
    const SkinColorRef border = sys(MenuSysColor::Highlight);

    QLineEdit edit;
    std::unique_ptr<QMenu> plain(edit.createStandardContextMenu());
    ASSERT_TRUE(show(*plain));
    const Data* plainData = CNewMenuHook::FindHookData(plain.get());
    ASSERT_NE(plainData, nullptr);
    EXPECT_EQ(plainData->ours, 0);
    EXPECT_EQ(plain->contentsMargins(), QMargins());
    const QImage plainImage = grab(*plain);
    EXPECT_NE(colorAt(plainImage, plainImage.width() - 1, plainImage.height() / 2), border);
    plain->hide();

    auto menu = newMenu();
    ASSERT_TRUE(show(*menu->menu()));
    const Data* data = CNewMenuHook::FindHookData(menu->menu());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ours, 1);
    const QImage image = grab(*menu->menu());
    EXPECT_EQ(colorAt(image, 0, 0), border);
    EXPECT_EQ(colorAt(image, image.width() - 1, image.height() / 2), border);
}

struct GeometryCase {
    bool dropShadow;
    QMargins inset;
};

class CNewMenuHookGeometryTest : public CNewMenuHookTest,
                                 public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(CNewMenuHookGeometryTest, BorderedPopupsChangeSizeTopAndInset) {
    const GeometryCase& test = GetParam();
    const MenuSystemValuesScope values(valuesWith(test.dropShadow));
    auto menu = newMenu();
    QMenu& popup = *menu->menu();

    theme_.record().flags = 0;
    ASSERT_TRUE(show(popup));
    const QRect plain = popup.geometry();
    const QMargins plainMargins = popup.contentsMargins();
    const QList<QAction*> actions = popup.actions();
    const QSize items(popup.actionGeometry(actions.first()).width(),
                      popup.actionGeometry(actions.last()).bottom() -
                          popup.actionGeometry(actions.first()).top() + 1);
    popup.hide();
    QApplication::processEvents();

    theme_.record().flags = CMenuTheme::kOwnBorder;
    ASSERT_TRUE(show(popup));
    const QRect bordered = popup.geometry();
    EXPECT_EQ(popup.contentsMargins(), test.inset);
    // The items fill the theme's inset exactly: nothing of them is cut off.
    EXPECT_EQ(bordered.width(), items.width() + test.inset.left() + test.inset.right());
    EXPECT_EQ(bordered.height(), items.height() + test.inset.top() + test.inset.bottom());
    const QRect client = popup.contentsRect();
    for (QAction* action : actions)
        EXPECT_TRUE(client.contains(popup.actionGeometry(action)))
            << popup.actionGeometry(action).x();
    EXPECT_EQ(popup.actionGeometry(actions.first()).topLeft(), client.topLeft());
    EXPECT_EQ(bordered.top(), plain.top() - 1);
    EXPECT_EQ(bordered.left(), plain.left());
    const Data* data = CNewMenuHook::FindHookData(&popup);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->flags & CNewMenuHook::kFrameChanged);
    EXPECT_EQ(data->position, bordered.topLeft());

    // Let go on hiding: the popup's own margins come back.
    popup.hide();
    QApplication::processEvents();
    EXPECT_EQ(CNewMenuHook::FindHookData(&popup), nullptr);
    EXPECT_EQ(popup.contentsMargins(), plainMargins);
}

INSTANTIATE_TEST_SUITE_P(Shadow, CNewMenuHookGeometryTest,
                         ::testing::Values(GeometryCase{true, QMargins(2, 2, 2, 2)},
                                           GeometryCase{false, QMargins(2, 2, 5, 6)}));

TEST_F(CNewMenuHookTest, WithTheSystemShadowTheThemeDrawsNone) {
    const MenuSystemValuesScope values(valuesWith(true));
    auto menu = newMenu();
    ASSERT_TRUE(show(*menu->menu()));
    const QImage image = grab(*menu->menu());
    const int w = image.width();
    const int h = image.height();
    // The border runs along the very edge; one pixel in is the menu colour.
    EXPECT_EQ(colorAt(image, w - 1, 10), sys(MenuSysColor::Highlight));
    EXPECT_EQ(colorAt(image, w - 2, 10), GetMenuBackColor());
    EXPECT_EQ(colorAt(image, 10, h - 1), sys(MenuSysColor::Highlight));
}

TEST_F(CNewMenuHookTest, WithoutTheSystemShadowTheShownPopupCastsTheSoftShadow) {
    const MenuSystemValuesScope values(valuesWith(false));
    auto menu = newMenu();
    ASSERT_TRUE(show(*menu->menu()));
    const Data* data = CNewMenuHook::FindHookData(menu->menu());
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->screenCopy.isNull());
    const QImage image = grab(*menu->menu());
    const int w = image.width();
    const int h = image.height();
    EXPECT_EQ(data->screenCopy.size(), QSize(w + 10, h + 10));
    const QImage& copy = data->screenCopy;
    // The border ends 4 pixels before the edges.
    EXPECT_EQ(colorAt(image, w - 5, 10), sys(MenuSysColor::Highlight));
    EXPECT_EQ(colorAt(image, 10, h - 5), sys(MenuSysColor::Highlight));
    EXPECT_EQ(colorAt(image, w - 1, 20), DarkenColor(30, colorAt(copy, w - 1, 20)));
    EXPECT_EQ(colorAt(image, w - 4, 20), DarkenColor(120, colorAt(copy, w - 4, 20)));
    EXPECT_EQ(colorAt(image, 20, h - 2), DarkenColor(60, colorAt(copy, 20, h - 2)));
    EXPECT_EQ(colorAt(image, w - 1, 2), colorAt(copy, w - 1, 2));
}

// The shadow from a patterned copy, painted into a picture of the popup's size.
struct ShadowPixel {
    int x;       // from the left, or from the right when negative (-1 the last column)
    int y;       // likewise from the bottom
    int amount;  // DarkenColor amount; -1 copied unchanged; -2 the button shadow colour
};

struct ShadowCase {
    const char* name;
    int deviceColors;
    std::vector<ShadowPixel> pixels;
};

class CNewMenuHookShadowTest : public CNewMenuHookTest,
                               public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(CNewMenuHookShadowTest, StripsFollowTheSteps) {
    const ShadowCase& test = GetParam();
    const MenuSystemValuesScope values(valuesWith(false, false, test.deviceColors));
    auto menu = newMenu();
    ASSERT_TRUE(show(*menu->menu()));
    Data* data = CNewMenuHook::FindHookData(menu->menu());
    ASSERT_NE(data, nullptr);
    const QSize size = menu->menu()->size();
    QImage copy(size + QSize(10, 10), QImage::Format_RGB32);
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            copy.setPixel(x, y, qRgb(100 + x % 100, 200 - y % 100, 150 + (x + y) % 50));
    data->screenCopy = copy;

    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        theme_.record().PaintSoftShadow(menu->menu(), &painter);
    }
    for (const ShadowPixel& pixel : test.pixels) {
        const int x = pixel.x < 0 ? size.width() + pixel.x : pixel.x;
        const int y = pixel.y < 0 ? size.height() + pixel.y : pixel.y;
        SkinColorRef expected = colorAt(copy, x, y);
        if (pixel.amount == -2)
            expected = sys(MenuSysColor::ButtonShadow);
        else if (pixel.amount >= 0)
            expected = DarkenColor(pixel.amount, expected);
        EXPECT_EQ(colorAt(picture, x, y), expected) << "at " << pixel.x << "," << pixel.y;
    }
    // Nothing inside the popup is painted.
    EXPECT_EQ(colorAt(picture, size.width() - 5, 20), SkinRgb(0, 0, 0));
    EXPECT_EQ(colorAt(picture, 20, size.height() - 5), SkinRgb(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Colors, CNewMenuHookShadowTest,
    ::testing::Values(
        ShadowCase{
            "TrueColor", -1, {{-1, 0, -1},   {-1, 3, -1},   {-1, 4, 6},   {-1, 7, 24},  {-1, 8, 30},
                              {-1, -5, 30},  {-1, -4, 24},  {-1, -1, 6},  {-2, 5, 24},  {-4, 4, 24},
                              {-4, 7, 96},   {-4, 20, 120}, {-4, -1, 24}, {0, -1, -1},  {3, -1, -1},
                              {4, -1, 6},    {7, -1, 24},   {8, -1, 30},  {-5, -1, 30}, {4, -4, 24},
                              {20, -4, 120}, {20, -3, 90}}},
        ShadowCase{"FewColors",
                   256,
                   {{-1, 20, -1},
                    {-2, 20, -1},
                    {20, -1, -1},
                    {20, -2, -1},
                    {-3, 2, -1},
                    {-3, 4, -2},
                    {-4, -3, -2},
                    {-4, -2, -1},
                    {2, -3, -1},
                    {4, -3, -2},
                    {-5, -4, -2},
                    {-4, -4, -2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CNewMenuHookTest, MovingDropsTheCopyAndMovingWithAResizeLetsThePopupGo) {
    const MenuSystemValuesScope values(valuesWith(false));
    auto menu = newMenu();
    QMenu& popup = *menu->menu();
    ASSERT_TRUE(show(popup));
    Data* data = CNewMenuHook::FindHookData(&popup);
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->screenCopy.isNull());

    const QPoint moved = popup.pos() + QPoint(7, 5);
    popup.move(moved);
    QApplication::processEvents();
    data = CNewMenuHook::FindHookData(&popup);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->screenCopy.isNull());
    EXPECT_EQ(data->position, moved);
    // The next paint takes the copy again.
    grab(popup);
    EXPECT_FALSE(data->screenCopy.isNull());

    // A resize alone keeps the data.
    popup.resize(popup.size() + QSize(3, 3));
    QApplication::processEvents();
    ASSERT_NE(CNewMenuHook::FindHookData(&popup), nullptr);

    popup.setGeometry(QRect(popup.pos() + QPoint(4, 4), popup.size() + QSize(10, 10)));
    QApplication::processEvents();
    EXPECT_EQ(CNewMenuHook::FindHookData(&popup), nullptr);
}

TEST_F(CNewMenuHookTest, DestroyingAShownPopupForgetsItsData) {
    const MenuSystemValuesScope values(valuesWith(true));
    auto* popup = new QMenu();
    popup->addAction(QStringLiteral("하나"));
    CNewMenu::SetThemeAllMenus(1);
    ASSERT_TRUE(show(*popup));
    ASSERT_NE(CNewMenuHook::FindHookData(popup), nullptr);
    const QWidget* gone = popup;
    delete popup;
    EXPECT_EQ(CNewMenuHook::FindHookData(gone), nullptr);
}

TEST_F(CNewMenuHookTest, XpBorderIsOpenWhereThePopupTouchesItsBarItem) {
    const MenuSystemValuesScope values(valuesWith(true));
    XpTheme xp;
    CMenuTheme::SetCurrentTheme(&xp.record());
    CNewMenu bar;
    bar.CreatePopupMenu();
    bar.SetItemOption(0);
    CNewMenu* file = bar.AppendPopup(QStringLiteral("파일(&F)"));
    ASSERT_NE(file, nullptr);
    file->AppendMenu(0, 200, QStringLiteral("끝내기"));
    // The bar item ends on the row the popup's top moves up onto.
    const QRect barItem(kPopupAt.x(), kPopupAt.y() - 20, 60, 20);
    bar.setBarItemRect(barItem);

    ASSERT_TRUE(show(*file->menu()));
    const QImage image = grab(*file->menu());
    ASSERT_EQ(file->menu()->pos(), QPoint(kPopupAt.x(), kPopupAt.y() - 1));
    const SkinColorRef back = GetMenuBackColor(file);
    const SkinColorRef dark = DarkenColor(128, back);
    const SkinColorRef join = MixColor86(GetMenuBarColor(file), sys(MenuSysColor::Window));
    EXPECT_EQ(colorAt(image, 1, 0), join);
    EXPECT_EQ(colorAt(image, 30, 0), join);
    EXPECT_EQ(colorAt(image, 58, 0), join);
    // Shrunk by one pixel at each end, and nothing beyond the bar item.
    EXPECT_EQ(colorAt(image, 0, 0), dark);
    EXPECT_EQ(colorAt(image, 59, 0), dark);
    EXPECT_EQ(colorAt(image, 80, 0), dark);
    EXPECT_EQ(colorAt(image, 30, image.height() - 1), dark);
}

TEST_F(CNewMenuHookTest, XpBorderIsClosedForAPopupOfAPopup) {
    const MenuSystemValuesScope values(valuesWith(true));
    XpTheme xp;
    CMenuTheme::SetCurrentTheme(&xp.record());
    auto parent = newMenu();
    CNewMenu* sub = parent->AppendPopup(QStringLiteral("보내기"));
    sub->AppendMenu(0, 300, QStringLiteral("메모"));
    parent->setBarItemRect(QRect(kPopupAt.x(), kPopupAt.y() - 20, 60, 20));
    ASSERT_TRUE(show(*sub->menu()));
    const QImage image = grab(*sub->menu());
    EXPECT_EQ(colorAt(image, 30, 0), DarkenColor(128, GetMenuBackColor(sub)));
}

struct ContrastCase {
    const char* name;
    bool xp;
    bool dropShadow;
};

class CNewMenuHookContrastTest : public CNewMenuHookTest,
                                 public ::testing::WithParamInterface<ContrastCase> {};

TEST_P(CNewMenuHookContrastTest, HighContrastDrawsAButtonTextRectangleAndNoShadow) {
    const ContrastCase& test = GetParam();
    const MenuSystemValuesScope values(valuesWith(test.dropShadow, true));
    XpTheme xp;
    if (test.xp)
        CMenuTheme::SetCurrentTheme(&xp.record());
    auto menu = newMenu();
    ASSERT_TRUE(show(*menu->menu()));
    const QImage image = grab(*menu->menu());
    const int end = test.dropShadow ? 1 : 5;
    const int w = image.width();
    const int h = image.height();
    const SkinColorRef text = sys(MenuSysColor::ButtonText);
    EXPECT_EQ(colorAt(image, 0, 0), text);
    EXPECT_EQ(colorAt(image, w - end, h / 2), text);
    EXPECT_EQ(colorAt(image, w / 2, h - end), text);
    EXPECT_EQ(colorAt(image, 0, h / 2), text);
    // No stripe and no inner rectangle next to it.
    EXPECT_NE(colorAt(image, 1, h / 2), text);
    if (!test.dropShadow) {
        const Data* data = CNewMenuHook::FindHookData(menu->menu());
        ASSERT_NE(data, nullptr);
        EXPECT_NE(colorAt(image, w - 1, 20), DarkenColor(30, colorAt(data->screenCopy, w - 1, 20)));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, CNewMenuHookContrastTest,
                         ::testing::Values(ContrastCase{"ClassicShadow", false, true},
                                           ContrastCase{"ClassicNoShadow", false, false},
                                           ContrastCase{"XpShadow", true, true},
                                           ContrastCase{"XpNoShadow", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CNewMenuHookTest, XpColoursAreTheFrameStripeAndDarkOutline) {
    const MenuSystemValuesScope values(valuesWith(true));
    XpTheme xp;
    CMenuTheme::SetCurrentTheme(&xp.record());
    auto menu = newMenu();
    ASSERT_TRUE(show(*menu->menu()));
    const QImage image = grab(*menu->menu());
    const SkinColorRef back = GetMenuBackColor(menu.get());
    const SkinColorRef window = sys(MenuSysColor::Window);
    const int h = image.height();
    EXPECT_EQ(colorAt(image, 0, h / 2), DarkenColor(128, back));
    EXPECT_EQ(colorAt(image, 1, h / 2), MixColor86(back, window));
    EXPECT_EQ(colorAt(image, 1, 1), MixColor86(window, back));
    EXPECT_EQ(colorAt(image, image.width() - 2, h / 2), MixColor86(window, back));
}

TEST_F(CNewMenuHookTest, InnerRectangleAndBackgroundFollowTheShadowSetting) {
    struct Case {
        bool dropShadow;
        bool xp;
        int innerEnd;
    };
    const Case cases[] = {{true, false, 3}, {false, false, 7}, {true, true, 3}, {false, true, 7}};
    XpTheme xp;
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << test.dropShadow << " xp " << test.xp);
        const MenuSystemValuesScope values(valuesWith(test.dropShadow));
        CMenuTheme& theme = test.xp ? static_cast<CMenuTheme&>(xp.record()) : theme_.record();
        CMenuTheme::SetCurrentTheme(&theme);
        auto menu = newMenu();
        QMenu& popup = *menu->menu();
        ASSERT_TRUE(show(popup));

        QRect inner;
        ASSERT_EQ(theme.GetInnerRect(&popup, inner), 1);
        const QRect frame = popup.frameGeometry();
        EXPECT_EQ(inner.topLeft(), frame.topLeft() + QPoint(2, 2));
        EXPECT_EQ(inner.x() + inner.width(), frame.x() + frame.width() - test.innerEnd);
        EXPECT_EQ(inner.y() + inner.height(), frame.y() + frame.height() - test.innerEnd);

        // The background reaches 2 pixels left of the client area and stops
        // 1 pixel before its right edge.
        QImage picture(popup.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        {
            QPainter painter(&picture);
            EXPECT_EQ(theme.EraseBackground(&popup, &painter), 1);
        }
        const SkinColorRef expected =
            test.xp ? GetMenuBarColor(menu.get()) : sys(MenuSysColor::Menu);
        const QRect client = popup.contentsRect();
        const int middle = client.y() + client.height() / 2;
        const int right = client.x() + client.width();
        EXPECT_EQ(colorAt(picture, client.x() - 2, middle), expected);
        EXPECT_EQ(colorAt(picture, right - 2, middle), expected);
        EXPECT_EQ(colorAt(picture, right - 1, middle), SkinRgb(0, 0, 0));
        EXPECT_EQ(colorAt(picture, client.x(), client.y() - 1), SkinRgb(0, 0, 0));
        popup.hide();
        QApplication::processEvents();
    }
}

TEST_F(CNewMenuHookTest, AMenuInsideAWidgetIsNotTakenIn) {
    CNewMenu::SetThemeAllMenus(1);
    QWidget holder;
    QMenu inside(&holder);
    inside.setWindowFlags(Qt::Widget);
    inside.addAction(QStringLiteral("하나"));
    holder.show();
    inside.show();
    QApplication::processEvents();
    ASSERT_TRUE(inside.isVisible());
    EXPECT_EQ(CNewMenuHook::FindHookData(&inside), nullptr);
}

struct FramePixel {
    int x;
    int y;
    bool filled;
};

TEST(CMenuThemeFillFrame, FillsTheFourStripsAroundTheInnerRectangle) {
    const QRect outer(0, 0, 20, 16);
    const QRect inner(3, 4, 12, 8);  // right edge 15, bottom edge 12
    QImage image(24, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CMenuTheme::FillFrame(&painter, outer, inner, SkinRgb(10, 20, 30));
    }
    const FramePixel cases[] = {
        {0, 0, true},   {19, 0, true},  {5, 3, true},   {5, 4, false},
        {5, 11, false}, {5, 12, true},  {19, 15, true}, {2, 6, true},
        {3, 6, false},  {13, 6, false}, {14, 6, true},  {19, 6, true},
        {20, 6, false}, {5, 16, false}, {14, 11, true}, {3, 11, false},
    };
    for (const FramePixel& pixel : cases) {
        const bool filled = colorAt(image, pixel.x, pixel.y) == SkinRgb(10, 20, 30);
        EXPECT_EQ(filled, pixel.filled) << "at " << pixel.x << "," << pixel.y;
    }
}

TEST_F(CNewMenuHookTest, OptionScopesPutFlagsAndThemeBack) {
    CountingTheme systemBorder(kThemeId | 1);
    theme_.makeCurrent();
    ASSERT_EQ(CNewMenuHook::SetDialogFlags(0), 0);

    struct Case {
        CNewMenuOptionScope::DialogFlags flags;
        int insideFlags;
        int insideTheme;
    };
    const Case cases[] = {
        {{CNewMenuHook::kDialogAttachHandler}, CNewMenuHook::kDialogAttachHandler, kThemeId},
        {{CNewMenuHook::kDialogSystemBorderTheme},
         CNewMenuHook::kDialogSystemBorderTheme,
         kThemeId | 1},
    };
    for (const Case& test : cases) {
        {
            const CNewMenuOptionScope scope(test.flags);
            EXPECT_EQ(CNewMenuHook::DialogFlags(), test.insideFlags);
            EXPECT_EQ(CMenuTheme::CurrentTheme()->id, test.insideTheme);
        }
        EXPECT_EQ(CNewMenuHook::DialogFlags(), 0);
        EXPECT_EQ(CMenuTheme::CurrentTheme(), &theme_.record());
    }

    CNewMenuHook::SetDialogFlags(CNewMenuHook::kDialogOwnerDrawnSystemMenu);
    {
        const CNewMenuOptionScope scope(CNewMenuOptionScope::ThemeId{kThemeId | 1});
        EXPECT_EQ(CMenuTheme::CurrentTheme(), &systemBorder.record());
        CNewMenuHook::SetDialogFlags(0);
    }
    EXPECT_EQ(CMenuTheme::CurrentTheme(), &theme_.record());
    EXPECT_EQ(CNewMenuHook::DialogFlags(), CNewMenuHook::kDialogOwnerDrawnSystemMenu);
    CNewMenuHook::SetDialogFlags(0);
}

}  // namespace
