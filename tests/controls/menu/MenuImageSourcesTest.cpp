#include <QImage>
#include <QList>

#include <gtest/gtest.h>

#include "MenuImageFixtures.h"
#include "MenuTestValues.h"
#include "controls/menu/CNewMenuBitmaps.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuImageSources.h"

namespace {

constexpr QRgb kRed = 0xFFC80000u;
constexpr QRgb kGreen = 0xFF00B400u;
constexpr int kToolbar = 9501;

// Every source a test leaves in the list is deleted at its end, so tests do
// not see each other's sources.
class MenuImageSourcesTest : public ::testing::Test {
protected:
    MenuImageSourcesTest() : values_(knownMenuValues()), before_(MenuImageSources::Sources()) {
        resources_.bitmap(kToolbar, stripPicture(QSize(4, 4), {kRed, kGreen}));
        resources_.toolbar(kToolbar, 4, 4, {100, 0, 200});
        resources_.bitmap(9511, singlePicture(QSize(4, 4), kRed));
        resources_.bitmap(9512, singlePicture(QSize(4, 4), kGreen));
        resources_.bitmap(9513, singlePicture(QSize(6, 6), kRed));
        resources_.bitmap(9514, singlePicture(QSize(6, 6), kGreen));
    }
    ~MenuImageSourcesTest() override {
        const QList<CNewMenuIcons*> now = MenuImageSources::Sources();
        for (CNewMenuIcons* source : now) {
            if (!before_.contains(source))
                delete source;
        }
    }

    int listed() const { return int(MenuImageSources::Sources().size() - before_.size()); }

    MenuSystemValuesScope values_;
    MenuResourceScope resources_;
    QList<CNewMenuIcons*> before_;
};

TEST_F(MenuImageSourcesTest, AToolbarIsLoadedOnce) {
    CNewMenuIcons* source = MenuImageSources::GetToolbarSource(kToolbar, kMaskColor);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->MaskColor(), kMaskColor);
    EXPECT_EQ(source->FindCommand(200), 3);
    EXPECT_TRUE(MenuImageSources::Contains(source));
    EXPECT_EQ(MenuImageSources::GetToolbarSource(kToolbar, kMenuNoMask), source);
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(MenuImageSources::GetToolbarSource(9599, kMaskColor), nullptr);
    EXPECT_EQ(listed(), 1) << "a source that cannot load is not kept";
}

TEST_F(MenuImageSourcesTest, AnEqualTableFindsItsSource) {
    const quint16 table[] = {kToolbar, 4, 4, 300, 400, 0};
    CNewMenuIcons* source = MenuImageSources::GetTableSource(table, kMaskColor);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Keys(), (QList<quint32>{300, 400}));
    EXPECT_EQ(MenuImageSources::GetTableSource(table, kMaskColor), source);
    CNewMenuIcons* otherMask = MenuImageSources::GetTableSource(table, kMenuNoMask);
    ASSERT_NE(otherMask, nullptr);
    EXPECT_NE(otherMask, source);
    EXPECT_EQ(listed(), 2);
    const quint16 missing[] = {9598, 4, 4, 300, 0};
    EXPECT_EQ(MenuImageSources::GetTableSource(missing, kMaskColor), nullptr);
    EXPECT_EQ(listed(), 2);
}

TEST_F(MenuImageSourcesTest, BitmapsOfAnotherSizeGoToAnotherSource) {
    // A toolbar source in the list is not offered bitmaps.
    ASSERT_NE(MenuImageSources::GetToolbarSource(kToolbar, kMaskColor), nullptr);
    int index = -2;
    CNewMenuBitmaps* small = MenuImageSources::GetBitmapSource(9511, kMaskColor, false, index);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(MenuImageSources::GetBitmapSource(9512, kMaskColor, false, index), small);
    EXPECT_EQ(index, 3);
    CNewMenuBitmaps* large = MenuImageSources::GetBitmapSource(9513, kMaskColor, false, index);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, small);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(large->ImageSize(), QSize(6, 6));
    EXPECT_EQ(MenuImageSources::GetBitmapSource(9514, kMaskColor, false, index), large);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(MenuImageSources::GetBitmapSource(9511, kMaskColor, false, index), small);
    EXPECT_EQ(index, 0) << "a held bitmap is found again";
    EXPECT_EQ(small->ImageSize(), QSize(4, 4));
    EXPECT_EQ(small->ImageCount(), 6);
    EXPECT_EQ(listed(), 3);

    EXPECT_EQ(MenuImageSources::GetBitmapSource(9597, kMaskColor, false, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(listed(), 3);
}

TEST_F(MenuImageSourcesTest, IconHandlesAndImageListImages) {
    const int handle = MenuResources::AddIconHandle(singlePicture(QSize(4, 4), kGreen));
    int index = -2;
    CNewMenuBitmaps* source = MenuImageSources::GetBitmapSource(handle, kMaskColor, true, index);
    MenuResources::RemoveIconHandle(handle);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(source->Keys(), (QList<quint32>{0}));
    EXPECT_EQ(source->Image(0).pixel(0, 0), kMaskPixel) << "an icon is not masked";
    EXPECT_EQ(MenuImageSources::GetBitmapSource(handle, kMaskColor, true, index), nullptr)
        << "no icon behind the handle any more";
    EXPECT_EQ(index, -1);

    const QList<QImage> images = {singlePicture(QSize(4, 4), kRed),
                                  singlePicture(QSize(4, 4), kGreen)};
    EXPECT_EQ(MenuImageSources::GetIconSource(900, nullptr, 0, kMaskColor, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(MenuImageSources::GetIconSource(900, &images, -1, kMaskColor, index), nullptr);
    EXPECT_EQ(MenuImageSources::GetIconSource(900, &images, 2, kMaskColor, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(MenuImageSources::GetIconSource(900, &images, 0, kMaskColor, index), source);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(MenuImageSources::GetIconSource(900, &images, 1, kMaskColor, index), source);
    EXPECT_EQ(index, 3) << "the command's entry is replaced";
    EXPECT_EQ(source->Image(3).pixel(2, 2), kGreen);
    EXPECT_EQ(listed(), 1);
}

TEST_F(MenuImageSourcesTest, BitmapObjectsTakeTheMaskAsGiven) {
    int index = -2;
    CNewMenuBitmaps* source = MenuImageSources::GetBitmapObjectSource(
        singlePicture(QSize(4, 4), kRed), kMenuDefaultMask, index);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(source->MaskColor(), kMenuDefaultMask);
    EXPECT_EQ(qAlpha(source->Image(0).pixel(0, 0)), 0);
    EXPECT_EQ(MenuImageSources::GetBitmapObjectSource(QImage(), kMaskColor, index), nullptr);
    EXPECT_EQ(index, -1);
}

class WatchedSource : public CNewMenuBitmaps {
public:
    explicit WatchedSource(bool& deleted) : deleted_(deleted) {}
    ~WatchedSource() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST_F(MenuImageSourcesTest, TheLastReleaseTakesTheSourceOutAndDeletesIt) {
    bool deleted = false;
    auto* source = new WatchedSource(deleted);
    MenuImageSources::Add(source);
    MenuImageSources::Add(source);
    EXPECT_EQ(listed(), 1) << "listed once";
    source->AddRef();
    source->AddRef();
    EXPECT_EQ(source->ReferenceCount(), 2);
    source->Release();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(MenuImageSources::Contains(source));
    source->Release();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(listed(), 0);
}

TEST_F(MenuImageSourcesTest, ASourceDeletedByItsOwnerLeavesTheList) {
    auto* source = new CNewMenuBitmaps;
    MenuImageSources::Add(source);
    delete source;
    EXPECT_FALSE(MenuImageSources::Contains(source));
    EXPECT_EQ(listed(), 0);
}

TEST_F(MenuImageSourcesTest, ReloadAllRenewsEverySource) {
    int index = -1;
    CNewMenuBitmaps* source = MenuImageSources::GetBitmapSource(9511, kMaskColor, false, index);
    CNewMenuIcons* toolbar = MenuImageSources::GetToolbarSource(kToolbar, kMaskColor);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(toolbar, nullptr);
    MenuSystemValues changed = knownMenuValues();
    changed.setColor(MenuSysColor::Menu, SkinRgb(0, 0, 0));
    MenuSystemValuesScope scope(changed);
    MenuImageSources::ReloadAll();
    const SkinColorRef expected = MixColor86(LightenColor(100, GrayColor(refOf(kRed))), 0);
    EXPECT_EQ(refOf(source->Image(2).pixel(2, 2)), expected);
    EXPECT_EQ(refOf(toolbar->Image(2).pixel(2, 2)), expected);
}

TEST_F(MenuImageSourcesTest, ToolbarHasCommand) {
    EXPECT_TRUE(MenuImageSources::ToolbarHasCommand(100, kToolbar));
    EXPECT_TRUE(MenuImageSources::ToolbarHasCommand(200, kToolbar));
    EXPECT_FALSE(MenuImageSources::ToolbarHasCommand(0, kToolbar)) << "a separator";
    EXPECT_FALSE(MenuImageSources::ToolbarHasCommand(300, kToolbar));
    EXPECT_FALSE(MenuImageSources::ToolbarHasCommand(100 + 0x10000, kToolbar));
    EXPECT_FALSE(MenuImageSources::ToolbarHasCommand(100, 9599));
}

TEST_F(MenuImageSourcesTest, DeleteListForgetsTheListNotTheSources) {
    bool deleted = false;
    auto* source = new WatchedSource(deleted);
    source->AddRef();
    MenuImageSources::Add(source);
    const QList<CNewMenuIcons*> held = MenuImageSources::Sources();
    MenuImageSources::DeleteList();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(MenuImageSources::Sources().isEmpty());
    source->Release();
    EXPECT_TRUE(deleted);
    // Put back what other tests of this process had listed.
    for (CNewMenuIcons* other : held) {
        if (other != source)
            MenuImageSources::Add(other);
    }
}

}  // namespace
