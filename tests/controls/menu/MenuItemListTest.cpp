// Composing a menu as a list of items: each edit on one sample list, with
// its answer and the list it leaves, then the look-ups, the registered menus
// the lists start from and the menu a finished list becomes.

#include <functional>

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuDefinitions.h"
#include "controls/menu/MenuItemList.h"
#include "controls/menu/NewMenuPopup.h"

namespace {

// 24 double-byte syllables (48 bytes), a blank (byte 49), then a syllable
// that a menu item text read into 49 bytes no longer holds.
const QString kLongText = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차 끝");

MenuItems sample() {
    return {menuCommand(10, QStringLiteral("열기(&O)\tCtrl+O")), menuSeparator(),
            menuPopup(QStringLiteral("정렬(&S)"), {menuCommand(20, QStringLiteral("이름순")),
                                                   menuCommand(30, QStringLiteral("상태순"))}),
            menuCommand(30, QStringLiteral("상태순 보기")), menuCommand(40, kLongText)};
}

QStringList lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

const char* const kLongLine = "40 가나다라마바사아자차카타파하가나다라마바사아자차 끝";

struct EditCase {
    const char* name;
    std::function<bool(MenuItems&)> edit;
    bool answer;
    QStringList after;
};

class MenuItemListEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(MenuItemListEditTest, AnswersAndLeavesTheList) {
    MenuItems items = sample();
    EXPECT_EQ(GetParam().edit(items), GetParam().answer);
    EXPECT_EQ(describeMenuItems(items), GetParam().after);
}

const EditCase kEditCases[] = {
    {"Untouched", [](MenuItems&) { return true; }, true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"InsertBeforeATopLevelCommand",
     [](MenuItems& items) {
         return insertMenuItemBefore(items, 30, menuCommand(50, QStringLiteral("새 항목")));
     },
     true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순", "50 새 항목",
            "30 상태순 보기", kLongLine})},
    {"InsertBeforeACommandOnlyInAPopupInsertsNothing",
     [](MenuItems& items) { return insertMenuItemBefore(items, 20, menuSeparator()); }, false,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"InsertBeforeAMissingCommandInsertsNothing",
     [](MenuItems& items) { return insertMenuItemBefore(items, 99, menuSeparator()); }, false,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"InsertAtAPosition",
     [](MenuItems& items) {
         insertMenuItemAt(items, 1, menuCommand(50, QStringLiteral("새 항목")));
         return true;
     },
     true,
     lines({"10 열기(&O)\tCtrl+O", "50 새 항목", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"InsertPastTheEndAppends",
     [](MenuItems& items) {
         insertMenuItemAt(items, 9, menuSeparator());
         return true;
     },
     true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine, "-"})},
    {"InsertAtANegativePositionAppends",
     [](MenuItems& items) {
         insertMenuItemAt(items, -1, menuSeparator());
         return true;
     },
     true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine, "-"})},
    {"RemoveTakesOnlyTheFirstItemOfTheCommandPopupsFirst",
     [](MenuItems& items) { return removeMenuCommand(items, 30); }, true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "30 상태순 보기", kLongLine})},
    {"RemoveAMissingCommand", [](MenuItems& items) { return removeMenuCommand(items, 99); }, false,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"RemoveAtAPositionTakesSeparatorsAndPopupsToo",
     [](MenuItems& items) { return removeMenuItemAt(items, 2) && removeMenuItemAt(items, 1); },
     true, lines({"10 열기(&O)\tCtrl+O", "30 상태순 보기", kLongLine})},
    {"RemoveAtAPositionPastTheEnd", [](MenuItems& items) { return removeMenuItemAt(items, 5); },
     false,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"GreyReachesEveryItemOfTheCommand",
     [](MenuItems& items) { return setMenuCommandGrayed(items, 30, true); }, true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순 [grayed]",
            "30 상태순 보기 [grayed]", kLongLine})},
    {"GreyThenEnableAgain",
     [](MenuItems& items) {
         return setMenuCommandGrayed(items, 10, true) && setMenuCommandGrayed(items, 10, false);
     },
     true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"CheckAndGreyShowInTheirOrder",
     [](MenuItems& items) {
         return setMenuCommandChecked(items, 20, true) && setMenuCommandGrayed(items, 20, true);
     },
     true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순 [grayed checked]", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"CheckAMissingCommand",
     [](MenuItems& items) { return setMenuCommandChecked(items, 99, true); }, false,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태순",
            "30 상태순 보기", kLongLine})},
    {"RenameEveryItemOfTheCommand",
     [](MenuItems& items) { return setMenuCommandText(items, 30, QStringLiteral("상태")); }, true,
     lines({"10 열기(&O)\tCtrl+O", "-", "> 정렬(&S)", "  20 이름순", "  30 상태", "30 상태",
            kLongLine})},
    {"DisabledAndOwnerDrawnFlagsShow",
     [](MenuItems& items) {
         items[0].flags |= MF_OWNERDRAW | MF_DISABLED;
         return true;
     },
     true,
     lines({"10 열기(&O)\tCtrl+O [grayed ownerdraw]", "-", "> 정렬(&S)", "  20 이름순",
            "  30 상태순", "30 상태순 보기", kLongLine})},
};

INSTANTIATE_TEST_SUITE_P(Edits, MenuItemListEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FindCase {
    const char* name;
    const char* text;
    bool fromFirst;
    int position;
};

class MenuItemListFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(MenuItemListFindTest, FindsTheTopLevelPosition) {
    const FindCase& find = GetParam();
    EXPECT_EQ(findMenuItemByText(sample(), QString::fromUtf8(find.text), find.fromFirst),
              find.position);
}

const FindCase kFindCases[] = {
    {"PartOfATextFromTheTop", "상태순", true, 3},
    {"APopupByItsText", "정렬(&S)", true, 2},
    {"TheFirstOfTwoFromTheTop", "(&", true, 0},
    {"TheLastOfTwoFromTheBottom", "(&", false, 2},
    {"TextWithinTheFirst49Bytes", "자차 ", true, 4},
    {"TextBeyondThe49thByteIsNotRead", "끝", true, -1},
    {"NothingMatches", "없음", true, -1},
    {"ItemsInsidePopupsAreNotTopLevel", "이름순", true, -1},
};

INSTANTIATE_TEST_SUITE_P(Texts, MenuItemListFindTest, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuItemListTest, CommandPositionsCountTheTopLevelOnly) {
    const MenuItems items = sample();
    EXPECT_EQ(menuCommandPosition(items, 10), 0);
    EXPECT_EQ(menuCommandPosition(items, 30), 3);
    EXPECT_EQ(menuCommandPosition(items, 20), -1);
    // Separators and popups carry command 0 and are never found by it.
    EXPECT_EQ(menuCommandPosition(items, 0), -1);
}

TEST(MenuItemListTest, QueriesSearchThePopupsAndReadTheFirstItem) {
    MenuItems items = sample();
    EXPECT_TRUE(menuHasCommand(items, 20));
    EXPECT_FALSE(menuHasCommand(items, 99));
    EXPECT_FALSE(menuHasCommand(items, 0));
    items[3].flags |= MF_CHECKED;
    // The first item of 30 is the popup's, which is not checked.
    EXPECT_FALSE(menuCommandChecked(items, 30));
    EXPECT_TRUE(menuCommandChecked(MenuItems{items[3]}, 30));
    items[0].flags |= MF_DISABLED;
    EXPECT_TRUE(menuCommandGrayed(items, 10));
    EXPECT_FALSE(menuCommandGrayed(items, 20));
}

TEST(MenuItemListTest, ListsStartFromTheRegisteredMenus) {
    constexpr int kWithPopup = 9701;
    constexpr int kFlat = 9702;
    MenuDefinition withPopup;
    withPopup.number = kWithPopup;
    withPopup.items = {menuPopup(QStringLiteral("첫째"), {menuCommand(1, QStringLiteral("하나"))}),
                       menuPopup(QStringLiteral("둘째"), {menuCommand(2, QStringLiteral("둘"))})};
    MenuDefinitions::Register(withPopup);
    MenuDefinition flat;
    flat.number = kFlat;
    flat.items = {menuCommand(3, QStringLiteral("셋"))};
    MenuDefinitions::Register(flat);

    EXPECT_EQ(describeMenuItems(firstPopupOfMenu(kWithPopup)), lines({"1 하나"}));
    EXPECT_EQ(describeMenuItems(itemsOfMenu(kWithPopup)), lines({"1 하나"}));
    EXPECT_TRUE(firstPopupOfMenu(kFlat).empty());
    EXPECT_EQ(describeMenuItems(itemsOfMenu(kFlat)), lines({"3 셋"}));
    MenuDefinitions::Unregister(kWithPopup);
    MenuDefinitions::Unregister(kFlat);
    EXPECT_TRUE(firstPopupOfMenu(kWithPopup).empty());
    EXPECT_TRUE(itemsOfMenu(kFlat).empty());
}

TEST(MenuItemListTest, AFinishedListBecomesAMenuOfTheSameItems) {
    MenuItems items = sample();
    setMenuCommandGrayed(items, 10, true);
    setMenuCommandChecked(items, 20, true);
    const std::unique_ptr<QMenu> menu(MenuDefinitions::Build(menuDefinitionOf(items)));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    QMenu* popup = NewMenuPopup::popupOf(*actions[2]);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_TRUE(popup->actions()[0]->isChecked());
    EXPECT_EQ(NewMenuPopup::command(*actions[3]), 30u);
    EXPECT_EQ(NewMenuPopup::command(*popup->actions()[1]), 30u);
}

}  // namespace
