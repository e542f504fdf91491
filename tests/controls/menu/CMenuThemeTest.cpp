#include <gtest/gtest.h>

#include "controls/menu/CMenuTheme.h"

namespace {

CMenuTheme::MeasureOperation noMeasure() {
    return {};
}
CMenuTheme::DrawOperation noDraw() {
    return {};
}

TEST(CMenuTheme, RegistryAddsOnceFindsAndRemoves) {
    CMenuTheme first(920, noMeasure(), noDraw(), noDraw(), 1);
    CMenuThemeXP second(921, noMeasure(), noDraw(), noDraw(), 0);
    EXPECT_EQ(CMenuTheme::AddTheme(&first), 1);
    EXPECT_EQ(CMenuTheme::AddTheme(&first), 0);
    EXPECT_EQ(CMenuTheme::AddTheme(&second), 1);
    EXPECT_EQ(CMenuTheme::FindTheme(920), &first);
    EXPECT_EQ(CMenuTheme::FindTheme(921), &second);
    EXPECT_EQ(CMenuTheme::FindTheme(922), nullptr);
    EXPECT_EQ(CMenuTheme::Themes().size(), 2u);

    CMenuTheme::SetCurrentTheme(&second);
    EXPECT_EQ(CMenuTheme::RemoveTheme(921), &second);
    EXPECT_EQ(CMenuTheme::FindTheme(921), nullptr);
    EXPECT_EQ(CMenuTheme::CurrentTheme(), nullptr);
    EXPECT_EQ(CMenuTheme::RemoveTheme(921), nullptr);
    EXPECT_EQ(CMenuTheme::RemoveTheme(920), &first);
    EXPECT_TRUE(CMenuTheme::Themes().empty());
    EXPECT_EQ(CMenuTheme::AddTheme(&first), 1);
    EXPECT_EQ(CMenuTheme::RemoveTheme(920), &first);
}

TEST(CMenuTheme, ARecordDeletedWhileRegisteredLeavesTheRegistry) {
    auto theme = std::make_unique<CMenuTheme>(930, noMeasure(), noDraw(), noDraw(), 0);
    CMenuTheme::AddTheme(theme.get());
    CMenuTheme::SetCurrentTheme(theme.get());
    theme.reset();
    EXPECT_EQ(CMenuTheme::FindTheme(930), nullptr);
    EXPECT_EQ(CMenuTheme::CurrentTheme(), nullptr);
}

TEST(CMenuTheme, OwnBorderIsTheFlagAndBordersStartAtTwo) {
    CMenuTheme bordered(940, noMeasure(), noDraw(), noDraw(), CMenuTheme::kOwnBorder);
    CMenuTheme plain(941, noMeasure(), noDraw(), noDraw(), 0x2);
    EXPECT_TRUE(bordered.HasOwnBorder());
    EXPECT_FALSE(plain.HasOwnBorder());
    EXPECT_EQ(bordered.leftBorder, 2);
    EXPECT_EQ(bordered.topBorder, 2);
}

}  // namespace
