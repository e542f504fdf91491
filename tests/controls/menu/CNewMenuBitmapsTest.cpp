#include <QImage>

#include <gtest/gtest.h>

#include "MenuImageFixtures.h"
#include "MenuTestValues.h"
#include "controls/menu/CNewMenuBitmaps.h"
#include "controls/menu/MenuColors.h"

namespace {

constexpr QRgb kRed = 0xFFC80000u;
constexpr QRgb kGreen = 0xFF00B400u;
constexpr QRgb kBlue = 0xFF0000A0u;

class CNewMenuBitmapsTest : public ::testing::Test {
protected:
    CNewMenuBitmapsTest() : values_(knownMenuValues()) {
        resources_.bitmap(9401, singlePicture(QSize(4, 4), kRed), 16);
        resources_.bitmap(9402, singlePicture(QSize(4, 4), kGreen), 256);
        resources_.bitmap(9403, singlePicture(QSize(5, 5), kBlue));
    }

    MenuSystemValuesScope values_;
    MenuResourceScope resources_;
};

TEST_F(CNewMenuBitmapsTest, BitmapResourcesBecomeEntriesOfOneSize) {
    CNewMenuBitmaps source;
    EXPECT_EQ(source.AddBitmapResource(9401, kMaskColor), 0);
    EXPECT_EQ(source.ImageSize(), QSize(4, 4)) << "an empty source takes the first size";
    EXPECT_EQ(source.ColorCount(), 16);
    EXPECT_EQ(source.AddBitmapResource(9402, kMenuNoMask), 3);
    EXPECT_EQ(source.ColorCount(), 256);
    EXPECT_EQ(source.AddBitmapResource(9401, kMenuNoMask), 0) << "held: no second entry";
    EXPECT_EQ(source.AddBitmapResource(9403, kMaskColor), -1) << "another size";
    EXPECT_EQ(source.AddBitmapResource(9499, kMaskColor), -1) << "missing";
    EXPECT_EQ(source.AddBitmapResource(0, kMaskColor), -1);
    EXPECT_EQ(source.Keys(), (QList<quint32>{9401, 9402}));
    EXPECT_EQ(source.EntryMasks(), (QList<SkinColorRef>{kMaskColor, kMenuNoMask}));
    ASSERT_EQ(source.ImageCount(), 6);
    EXPECT_EQ(qAlpha(source.Image(0).pixel(0, 0)), 0) << "masked";
    EXPECT_EQ(source.Image(3).pixel(0, 0), kMaskPixel) << "not masked";
    EXPECT_EQ(source.Image(3).pixel(2, 2), kGreen);
    EXPECT_EQ(refOf(source.Image(4).pixel(2, 2)), DarkenColor(50, refOf(kGreen)));
    EXPECT_EQ(refOf(source.Image(5).pixel(2, 2)),
              MixColor86(LightenColor(100, GrayColor(refOf(kGreen))), GetMenuBarColor()));
}

TEST_F(CNewMenuBitmapsTest, AnIconForAHeldCommandReplacesItsImages) {
    CNewMenuBitmaps source;
    EXPECT_EQ(source.AddIcon(singlePicture(QSize(4, 4), kRed), 500), 0);
    EXPECT_EQ(source.AddIcon(singlePicture(QSize(4, 4), kGreen), 600), 3);
    EXPECT_EQ(source.AddIcon(singlePicture(QSize(4, 4), kBlue), 500), 0);
    EXPECT_EQ(source.Keys(), (QList<quint32>{500, 600}));
    ASSERT_EQ(source.ImageCount(), 6);
    EXPECT_EQ(source.Image(0).pixel(2, 2), kBlue);
    EXPECT_EQ(refOf(source.Image(1).pixel(2, 2)), DarkenColor(50, refOf(kBlue)));
    EXPECT_EQ(refOf(source.Image(2).pixel(2, 2)),
              MixColor86(LightenColor(100, GrayColor(refOf(kBlue))), GetMenuBarColor()));
    EXPECT_EQ(source.Image(3).pixel(2, 2), kGreen);
    // Icons carry no mask colour: the magenta corner stays.
    EXPECT_EQ(source.Image(0).pixel(0, 0), kMaskPixel);
    EXPECT_EQ(source.EntryMasks(), (QList<SkinColorRef>{kMenuNoMask, kMenuNoMask}));
}

TEST_F(CNewMenuBitmapsTest, IconsForCommandZeroAndBitmapObjectsAlwaysAppend) {
    CNewMenuBitmaps source;
    const QImage icon = singlePicture(QSize(4, 4), kRed);
    EXPECT_EQ(source.AddIcon(icon, 0), 0);
    EXPECT_EQ(source.AddIcon(icon, 0), 3);
    EXPECT_EQ(source.AddBitmap(singlePicture(QSize(4, 4), kGreen), kMaskColor), 6);
    EXPECT_EQ(source.AddBitmap(singlePicture(QSize(4, 4), kGreen), kMaskColor), 9);
    EXPECT_EQ(source.Keys(), (QList<quint32>{0, 0, 0, 0}));
    EXPECT_EQ(qAlpha(source.Image(6).pixel(0, 0)), 0);
    EXPECT_EQ(source.AddBitmap(singlePicture(QSize(5, 5), kGreen), kMaskColor), -1);
    EXPECT_EQ(source.AddIcon(singlePicture(QSize(4, 5), kGreen), 700), -1);
    EXPECT_EQ(source.AddIcon(QImage(), 700), -1);
    EXPECT_EQ(source.AddBitmap(QImage(), kMaskColor), -1);
    EXPECT_EQ(source.ImageCount(), 12);
}

TEST_F(CNewMenuBitmapsTest, ReloadRenewsDarkerAndDisabledInPlace) {
    CNewMenuBitmaps source;
    ASSERT_EQ(source.AddBitmapResource(9401, kMaskColor), 0);
    ASSERT_EQ(source.AddIcon(singlePicture(QSize(4, 4), kGreen), 800), 3);
    MenuSystemValues changed = knownMenuValues();
    changed.setColor(MenuSysColor::Menu, SkinRgb(0, 40, 80));
    MenuSystemValuesScope scope(changed);
    source.Reload();
    ASSERT_EQ(source.ImageCount(), 6);
    for (QRgb fill : {kRed, kGreen}) {
        const int normal = fill == kRed ? 0 : 3;
        EXPECT_EQ(source.Image(normal).pixel(2, 2), fill);
        EXPECT_EQ(refOf(source.Image(normal + 1).pixel(2, 2)), DarkenColor(50, refOf(fill)));
        EXPECT_EQ(refOf(source.Image(normal + 2).pixel(2, 2)),
                  MixColor86(LightenColor(100, GrayColor(refOf(fill))), SkinRgb(0, 40, 80)));
    }
    EXPECT_EQ(qAlpha(source.Image(2).pixel(0, 0)), 0) << "the mask survives";
}

}  // namespace
