// How CNewMenu gives its items icons from the shared image sources: toolbar
// and bitmap resources, bitmaps, colour swatches, check marks, and the
// refresh of every source.

#include <QImage>
#include <QPointer>

#include "controls/menu/CNewMenuBitmaps.h"
#include "controls/menu/MenuImageSources.h"
#include "controls/menu/MenuResources.h"
#include "controls/menu/MenuSystemValues.h"
#include "platform/Clock.h"
#include "tests/controls/menu/MenuTestSupport.h"
#include "tests/controls/menu/MenuTestValues.h"

namespace {

using menu_test::item;
using menu_test::popup;

constexpr int kToolbar = 8101;
constexpr int kOtherBitmap = 8102;
constexpr int kMenu = 8103;
constexpr int kCheckNormal = 8104;
constexpr int kCheckSelected = 8105;

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class CNewMenuIconsUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A toolbar of 20 x 18 buttons for commands 700 and 701; its bitmap
        // holds the two buttons side by side, red then blue.
        QImage buttons = filled(40, 18, Qt::red);
        for (int y = 0; y < 18; ++y)
            for (int x = 20; x < 40; ++x)
                buttons.setPixelColor(x, y, Qt::blue);
        MenuResources::AddBitmap(kToolbar, buttons);
        MenuResources::AddToolbar(kToolbar, {20, 18, {700, 0, 701}});
        MenuResources::AddBitmap(kOtherBitmap, filled(16, 15, Qt::yellow));
        MenuResources::AddBitmap(kCheckNormal, filled(16, 15, Qt::black));
        MenuResources::AddBitmap(kCheckSelected, filled(16, 15, Qt::white));
        MenuDefinitions::Register(
            {kMenu,
             QString(),
             {popup(QStringLiteral("파일"),
                    {item(QStringLiteral("열기"), 700), item(QStringLiteral("저장"), 702),
                     popup(QStringLiteral("더"), {item(QStringLiteral("닫기"), 701),
                                                  item(QStringLiteral("열기"), 700)})})}});
        ASSERT_EQ(menu.LoadMenu(kMenu), 1);
        file = menu.GetSubMenu(0);
        more = file->GetSubMenu(2);
        ASSERT_NE(more, nullptr);
    }
    void TearDown() override {
        menu.DestroyMenuData();
        MenuDefinitions::Unregister(kMenu);
        for (int number : {kToolbar, kOtherBitmap, kCheckNormal, kCheckSelected})
            MenuResources::RemoveBitmap(number);
        MenuResources::RemoveToolbar(kToolbar);
    }

    MenuSystemValuesScope values{knownMenuValues()};
    CNewMenu menu;
    CNewMenu* file = nullptr;
    CNewMenu* more = nullptr;
};

TEST_F(CNewMenuIconsUseTest, AToolbarListingTheCommandGivesItsImage) {
    EXPECT_EQ(menu.ModifyItem(std::nullopt, 701, kToolbar), 1);
    const CNewMenuItemData* data = menu.FindItemData(701);
    ASSERT_NE(data->iconSource(), nullptr);
    EXPECT_TRUE(data->iconSource()->MatchResource(kToolbar));
    EXPECT_EQ(data->imageIndex, data->iconSource()->FindCommand(701));
    EXPECT_EQ(data->iconSource()->Image(data->imageIndex).pixelColor(5, 5), QColor(Qt::blue));
    // The level that holds the item grows to the toolbar's image size.
    EXPECT_EQ(more->iconSize(), QSize(20, 18));
    EXPECT_EQ(file->iconSize(), QSize(16, 15));
}

TEST_F(CNewMenuIconsUseTest, AResourceThatIsNoToolbarOfTheCommandIsABitmap) {
    EXPECT_EQ(menu.ModifyItem(std::nullopt, 702, kOtherBitmap), 1);
    const CNewMenuItemData* data = menu.FindItemData(702);
    ASSERT_NE(dynamic_cast<CNewMenuBitmaps*>(data->iconSource()), nullptr);
    ASSERT_GE(data->imageIndex, 0);
    EXPECT_EQ(data->iconSource()->Image(data->imageIndex).pixelColor(3, 3), QColor(Qt::yellow));

    // The toolbar does not list 702: its number is taken as a bitmap.
    EXPECT_EQ(menu.ModifyItem(std::nullopt, 702, kToolbar), 1);
    CNewMenuIcons* taken = menu.FindItemData(702)->iconSource();
    EXPECT_EQ(dynamic_cast<CNewMenuBitmaps*>(taken), taken);
    // -1 takes the icon away.
    EXPECT_EQ(menu.ModifyItem(std::nullopt, 702, -1), 1);
    EXPECT_EQ(menu.FindItemData(702)->iconSource(), nullptr);
    EXPECT_EQ(menu.FindItemData(702)->imageIndex, -1);
}

TEST_F(CNewMenuIconsUseTest, AttachToolbarIconsReachesEveryListedItem) {
    EXPECT_EQ(menu.AttachToolbarIcons(kToolbar), 1);
    const CNewMenuItemData* first = file->itemData()[0];
    const CNewMenuItemData* nested = more->itemData()[1];
    ASSERT_EQ(first->command, 700u);
    ASSERT_EQ(nested->command, 700u);
    for (const CNewMenuItemData* data : {first, nested}) {
        ASSERT_NE(data->iconSource(), nullptr);
        EXPECT_EQ(data->iconSource()->Image(data->imageIndex).pixelColor(5, 5), QColor(Qt::red));
    }
    EXPECT_EQ(first->iconSource(), nested->iconSource());
    EXPECT_EQ(more->itemData()[0]->imageIndex, first->iconSource()->FindCommand(701));
    EXPECT_EQ(file->itemData()[1]->iconSource(), nullptr);
    EXPECT_EQ(first->iconSource()->ReferenceCount(), 3);

    // Freeing an item gives back its reference.
    CNewMenuIcons* source = first->iconSource();
    EXPECT_EQ(more->DeleteMenu(0, MF_BYPOSITION), 1);
    EXPECT_EQ(source->ReferenceCount(), 2);

    EXPECT_EQ(menu.AttachToolbarIcons(4711), 0);
    EXPECT_EQ(menu.AttachToolbarIcons(std::vector<int>{kToolbar, 4711}), 0);
    EXPECT_EQ(menu.AttachToolbarIcons(std::vector<int>{kToolbar}), 1);
}

TEST_F(CNewMenuIconsUseTest, ModifyItemByTextFindsTheFirstItemOfTheText) {
    EXPECT_EQ(
        menu.ModifyItemByText(QStringLiteral("열기(&O)"), QStringLiteral("열기"), kOtherBitmap), 1);
    EXPECT_EQ(file->itemData()[0]->text, QStringLiteral("열기(&O)"));
    EXPECT_GE(file->itemData()[0]->imageIndex, 0);
    EXPECT_EQ(more->itemData()[1]->text, QStringLiteral("열기"));
    EXPECT_EQ(more->itemData()[1]->iconSource(), nullptr);
    EXPECT_EQ(menu.ModifyItemByText(QStringLiteral("x"), QStringLiteral("없는 항목"), -1), 0);
}

TEST_F(CNewMenuIconsUseTest, ColourSwatchHasItsBorderAndFill) {
    EXPECT_EQ(file->ModifyItemWithColor(QStringLiteral("빨강"), 702, SkinRgb(255, 0, 0),
                                        SkinRgb(0, 0, 255), -1),
              1);
    const CNewMenuItemData* data = file->itemData()[1];
    EXPECT_EQ(data->text, QStringLiteral("빨강"));
    ASSERT_GE(data->imageIndex, 0);
    const QImage swatch = data->iconSource()->Image(data->imageIndex);
    EXPECT_EQ(swatch.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(swatch.pixelColor(15, 14), QColor(0, 0, 255));
    EXPECT_EQ(swatch.pixelColor(7, 7), QColor(255, 0, 0));

    // A bitmap's pixels of the bitmap background colour become transparent.
    file->SetBitmapBackground(SkinRgb(0, 255, 0));
    EXPECT_EQ(file->ModifyItemWithBitmap(QStringLiteral("초록"), 702, filled(16, 15, Qt::green)),
              1);
    const QImage masked = data->iconSource()->Image(data->imageIndex);
    EXPECT_EQ(masked.pixelColor(4, 4).alpha(), 0);
    // Without a bitmap the item loses its icon.
    EXPECT_EQ(file->ModifyItemWithBitmap(QStringLiteral("초록"), 702, QImage()), 1);
    EXPECT_EQ(data->imageIndex, -1);
}

TEST_F(CNewMenuIconsUseTest, CheckMarksNeedBothPictures) {
    EXPECT_EQ(file->SetCheckMarkBitmaps(kCheckNormal, kCheckSelected), 1);
    const QList<QImage> marks = file->checkMarkImages();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0].size(), file->iconSize());
    EXPECT_EQ(marks[0].pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(marks[1].pixelColor(2, 2), QColor(Qt::white));
    CNewMenu* child = file->AppendPopup(QStringLiteral("하위"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->checkMarkImages().size(), 2);

    EXPECT_EQ(file->SetCheckMarkBitmaps(kCheckNormal, 4711), 0);
    EXPECT_TRUE(file->checkMarkImages().empty());
}

class CountingSource : public CNewMenuBitmaps {
public:
    void Reload() override { ++reloads; }
    int reloads = 0;
};

TEST(CNewMenuRefreshIcons, ReloadsEverySourceAtMostOnceInTwoSeconds) {
    platform::ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0)), 5000);
    platform::setClock(&clock);
    CountingSource source;
    MenuImageSources::Add(&source);

    CNewMenu::RefreshIcons();
    EXPECT_EQ(source.reloads, 1);
    clock.advance(1999);
    CNewMenu::RefreshIcons();
    EXPECT_EQ(source.reloads, 1);
    clock.advance(1);
    CNewMenu::RefreshIcons();
    EXPECT_EQ(source.reloads, 2);
    // Across the wrap of the tick count.
    clock.setTickCount(0xFFFFFFFFu - 500);
    CNewMenu::RefreshIcons();
    EXPECT_EQ(source.reloads, 3);
    clock.setTickCount(1000);
    CNewMenu::RefreshIcons();
    EXPECT_EQ(source.reloads, 3);
    clock.setTickCount(1500);
    CNewMenu::RefreshIcons();
    EXPECT_EQ(source.reloads, 4);

    MenuImageSources::Remove(&source);
    platform::setClock(nullptr);
}

}  // namespace
