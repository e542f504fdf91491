// The picture menu's header is enough on its own for a window that shows
// the menu: nothing else needs including first.

#include <gtest/gtest.h>

#include "client/popups/UserPictureMenu.h"

namespace {

TEST(UserPictureMenuHeaderTest, AMenuIsMadeAndLoadedWithTheHeaderAlone) {
    CUserPictureAgent agent;
    UserPictureMenu menu(agent);
    EXPECT_EQ(menu.menu(), nullptr);
    ASSERT_EQ(menu.LoadItems({menuCommand(kMenuPictureCaptionCommand, QStringLiteral(" ")),
                              menuSeparator(), menuCommand(40000, QStringLiteral("닫기"))}),
              1);
    EXPECT_NE(menu.menu(), nullptr);
}

}  // namespace
