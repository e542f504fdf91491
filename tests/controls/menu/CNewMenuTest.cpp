#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuSystemValues.h"
#include "tests/controls/menu/MenuTestSupport.h"

namespace {

using menu_test::commandsOf;
using menu_test::CountingTheme;
using menu_test::item;
using menu_test::popup;
using menu_test::separator;

using menu_test::kFolderCommand;
using menu_test::kPresenceMenu;
using menu_test::presenceMenu;
constexpr int kPlainMenu = 7002;

class CNewMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        MenuDefinitions::Register(presenceMenu());
        theme.makeCurrent();
    }
    void TearDown() override { MenuDefinitions::Unregister(kPresenceMenu); }

    CountingTheme theme;
};

QImage presenceBitmap() {
    QImage bitmap(16, 15, QImage::Format_RGB32);
    bitmap.fill(Qt::green);
    return bitmap;
}

TEST_F(CNewMenuTest, RunsTheClientSequenceOnALoadedMenu) {
    CNewMenu menu;
    menu.SetItemOption(1);
    CNewMenu::SetGlobalOption(1);
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);
    EXPECT_EQ(menu.popupFlag(), 0);

    CNewMenu* state = menu.GetSubMenu(0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->popupFlag(), 1);
    EXPECT_EQ(state->parentMenu(), menu.menu());
    CNewMenu* status = state->GetSubMenu(0);
    ASSERT_NE(status, nullptr);

    const QImage bitmap = presenceBitmap();
    for (std::uintptr_t command : {32838u, 32839u, 32842u, 32841u, 32840u, 32843u}) {
        SCOPED_TRACE(command);
        CNewMenuItemData* before = state->FindItemData(command);
        ASSERT_NE(before, nullptr);
        const QString text = before->text;
        EXPECT_EQ(state->ModifyItemWithBitmap(text, command, bitmap), 1);
        CNewMenuItemData* data = state->FindItemData(command);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text, text);
        EXPECT_NE(data->iconSource(), nullptr);
        EXPECT_GE(data->imageIndex, 0);
    }

    for (std::uintptr_t command : {32978u, 32979u, 32980u})
        EXPECT_EQ(state->DeleteMenu(int(command), MF_BYCOMMAND), 1) << command;
    for (std::uintptr_t command : {32978u, 32979u, 32980u})
        EXPECT_EQ(menu.FindItemData(command), nullptr) << command;
    CNewMenu* memo = state->FindSubMenu(QStringLiteral("기능(&F)"))->GetSubMenu(0);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetMenuItemCount(), 0);
    EXPECT_TRUE(memo->itemData().empty());

    EXPECT_EQ(state->AppendMenu(MF_SEPARATOR, 0, QString()), 1);
    EXPECT_EQ(state->AppendMenu(MF_STRING, 33001, QStringLiteral("내 대화명 설정...")), 1);
    EXPECT_EQ(state->AppendMenu(MF_STRING, 33011, QStringLiteral("공개 사진 바꾸기...")), 1);
    EXPECT_EQ(state->InsertMenu(int(kFolderCommand), MF_BYCOMMAND, 33041,
                                QStringLiteral("대화중 받은 파일 폴더 열기(&R)"), -1),
              1);
    EXPECT_EQ(state->InsertMenu(int(kFolderCommand), MF_BYCOMMAND | MF_SEPARATOR, 0, QString(), -1),
              1);

    const auto statusHandle = reinterpret_cast<std::uintptr_t>(status->menu());
    const auto functionHandle =
        reinterpret_cast<std::uintptr_t>(state->FindSubMenu(QStringLiteral("기능(&F)"))->menu());
    const std::vector<std::uintptr_t> expected{statusHandle,   functionHandle, 0, 33041, 0,
                                               kFolderCommand, 32777,          0, 33001, 33011};
    EXPECT_EQ(commandsOf(*state->menu()), expected);
    // The item data follows the items one to one, each shown by its item.
    const std::vector<CNewMenuItemData*> data = state->itemData();
    ASSERT_EQ(data.size(), expected.size());
    const QList<QAction*> actions = state->menu()->actions();
    for (std::size_t position = 0; position < data.size(); ++position) {
        EXPECT_EQ(data[position]->action(), actions.at(int(position))) << position;
        EXPECT_EQ(data[position]->command, expected[position]) << position;
        EXPECT_TRUE(data[position]->menuFlags & MF_OWNERDRAW) << position;
    }
    EXPECT_TRUE(data[2]->isSeparator());
    EXPECT_EQ(data[3]->imageIndex, -1);
    EXPECT_EQ(data[3]->text, QStringLiteral("대화중 받은 파일 폴더 열기(&R)"));
    EXPECT_EQ(actions.at(3)->text(), QStringLiteral("대화중 받은 파일 폴더 열기(&R)"));
    EXPECT_EQ(data[6]->text, QStringLiteral("종료(&X)\tAlt+F4"));

    const QPointer<QMenu> root = menu.menu();
    const QPointer<QMenu> statusMenu = status->menu();
    menu.DestroyMenuData();
    EXPECT_TRUE(root.isNull());
    EXPECT_TRUE(statusMenu.isNull());
    EXPECT_EQ(CNewMenu::FromHandle(statusMenu), nullptr);
    EXPECT_EQ(menu.GetMenuItemCount(), -1);
}

TEST_F(CNewMenuTest, UnknownResourceLeavesTheObjectWithoutAMenu) {
    CNewMenu menu;
    EXPECT_EQ(menu.LoadMenu(4711), 0);
    EXPECT_EQ(menu.LoadMenu(QStringLiteral("NOSUCHMENU")), 0);
    EXPECT_EQ(menu.menu(), nullptr);
    EXPECT_EQ(menu.GetSubMenu(0), nullptr);
    EXPECT_EQ(menu.AppendMenu(MF_STRING, 1, QStringLiteral("x")), 0);
}

TEST_F(CNewMenuTest, LoadsByName) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(QStringLiteral("state")), 1);
    ASSERT_NE(menu.GetSubMenu(0), nullptr);
    EXPECT_NE(menu.FindItemData(32838), nullptr);
}

TEST_F(CNewMenuTest, ASecondObjectCannotTakeALoadedMenu) {
    CNewMenu first;
    ASSERT_EQ(first.LoadMenu(kPresenceMenu), 1);
    CNewMenu second;
    EXPECT_EQ(second.LoadMenu(first.menu()), 0);
    EXPECT_EQ(CNewMenu::FromHandle(first.menu()), &first);
}

TEST_F(CNewMenuTest, SynchronisingKeepsOneEntryPerItemOfOneCommand) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    // Plain calls, as the client makes besides the menu's own.
    for (const QString& text : {QStringLiteral("첫째"), QStringLiteral("둘째")}) {
        QAction* action = menu.menu()->addAction(text);
        NewMenuPopup::setCommand(*action, 500);
    }
    menu.menu()->addSeparator();
    ASSERT_EQ(menu.LoadMenu(menu.menu()), 1);

    const std::vector<CNewMenuItemData*> data = menu.itemData();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_NE(data[0], data[1]);
    EXPECT_EQ(data[0]->command, 500u);
    EXPECT_EQ(data[1]->command, 500u);
    EXPECT_EQ(data[0]->text, QStringLiteral("첫째"));
    EXPECT_EQ(data[1]->text, QStringLiteral("둘째"));
    EXPECT_TRUE(data[2]->isSeparator());
    for (int position = 0; position < 3; ++position)
        EXPECT_EQ(data[position]->action(), menu.menu()->actions().at(position));

    // An item added by a plain call while the menu is closed gets its entry
    // when the popup opens; the old entries stay.
    QAction* late = menu.menu()->addAction(QStringLiteral("셋째"));
    NewMenuPopup::setCommand(*late, 500);
    CNewMenu::HandleInitMenuPopup({}, menu.menu());
    const std::vector<CNewMenuItemData*> after = menu.itemData();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], data[0]);
    EXPECT_EQ(after[1], data[1]);
    EXPECT_EQ(after[3]->text, QStringLiteral("셋째"));
    EXPECT_EQ(CNewMenuItemData::ofAction(late), after[3]);
}

TEST_F(CNewMenuTest, ModifyItemChangesEveryOccurrenceAndAnswersZeroForAnAbsentCommand) {
    MenuDefinitions::Register({kPlainMenu,
                               QString(),
                               {popup(QStringLiteral("A"), {item(QStringLiteral("공유"), 600)}),
                                popup(QStringLiteral("B"), {item(QStringLiteral("다른"), 601),
                                                            item(QStringLiteral("공유"), 600)})}});
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPlainMenu), 1);
    const std::size_t rootEntries = menu.itemData().size();

    EXPECT_EQ(menu.ModifyItem(QStringLiteral("바뀜"), 600), 1);
    CNewMenu* a = menu.GetSubMenu(0);
    CNewMenu* b = menu.GetSubMenu(1);
    EXPECT_EQ(a->itemData()[0]->text, QStringLiteral("바뀜"));
    EXPECT_EQ(b->itemData()[1]->text, QStringLiteral("바뀜"));
    EXPECT_EQ(a->menu()->actions().at(0)->text(), QStringLiteral("바뀜"));
    EXPECT_EQ(b->menu()->actions().at(1)->text(), QStringLiteral("바뀜"));
    EXPECT_EQ(b->itemData()[0]->text, QStringLiteral("다른"));

    EXPECT_EQ(menu.ModifyItem(QStringLiteral("없음"), 999), 0);
    const std::vector<CNewMenuItemData*> root = menu.itemData();
    ASSERT_EQ(root.size(), rootEntries + 1);
    EXPECT_EQ(root.back()->command, 999u);
    EXPECT_EQ(root.back()->text, QStringLiteral("없음"));
    EXPECT_EQ(root.back()->action(), nullptr);
    EXPECT_EQ(menu.GetMenuItemCount(), int(rootEntries));
    MenuDefinitions::Unregister(kPlainMenu);
}

TEST_F(CNewMenuTest, ReplaceCommandAndItemTextAndValue) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);
    CNewMenu* state = menu.GetSubMenu(0);

    EXPECT_EQ(menu.ReplaceCommand(32979, 40000), 1);
    EXPECT_EQ(menu.FindItemData(32979), nullptr);
    ASSERT_NE(menu.FindItemData(40000), nullptr);
    EXPECT_EQ(menu.ReplaceCommand(32979, 40001), 0);

    QString text;
    EXPECT_EQ(state->SetItemText(1, QStringLiteral("새 쪽지(&N)"), MF_BYPOSITION), 1);
    EXPECT_EQ(state->GetItemText(1, text, MF_BYPOSITION), 1);
    EXPECT_EQ(text, QStringLiteral("새 쪽지(&N)"));
    EXPECT_EQ(state->menu()->actions().at(1)->text(), QStringLiteral("새 쪽지(&N)"));
    EXPECT_EQ(state->SetItemText(99, QStringLiteral("x"), MF_BYPOSITION), 0);
    EXPECT_EQ(state->GetItemText(99, text, MF_BYPOSITION), 0);

    EXPECT_EQ(state->SetItemValue(32777, 42, false), 1);
    EXPECT_EQ(state->GetItemValue(32777, false), 42);
    EXPECT_EQ(state->GetItemValue(5, true), 42);
    // The item is not an entry of the root's own item data.
    EXPECT_EQ(menu.GetItemValue(32777, false), -1);
    EXPECT_EQ(menu.SetItemValue(32777, 1, false), 0);
}

struct ThemeChoice {
    const char* name;
    int chosen;
    int expectedAnswer;
    int expectedCurrent;

    friend void PrintTo(const ThemeChoice& test, std::ostream* out) { *out << test.name; }
};

class SetMenuThemeTest : public ::testing::TestWithParam<ThemeChoice> {};

TEST_P(SetMenuThemeTest, AnswersThePreviousIdOrMinusOne) {
    CountingTheme first(910);
    CountingTheme second(911);
    ASSERT_EQ(CNewMenu::SetMenuTheme(910), -1);  // none was current
    const ThemeChoice& choice = GetParam();
    EXPECT_EQ(CNewMenu::SetMenuTheme(choice.chosen), choice.expectedAnswer);
    ASSERT_NE(CMenuTheme::CurrentTheme(), nullptr);
    EXPECT_EQ(CMenuTheme::CurrentTheme()->id, choice.expectedCurrent);
}

INSTANTIATE_TEST_SUITE_P(Choices, SetMenuThemeTest,
                         ::testing::Values(ThemeChoice{"Unknown", 999, -1, 910},
                                           ThemeChoice{"Known", 911, 910, 911},
                                           ThemeChoice{"Same", 910, 910, 910}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CNewMenuTest, TitleOnAnEmptyMenuInsertsTheSeparatorAndAnswersZero) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    EXPECT_EQ(menu.SetTitleItem(QStringLiteral("메신저"), kMenuTitleGradient), 0);
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    ASSERT_EQ(menu.itemData().size(), 1u);
    const CNewMenuItemData* title = menu.itemData()[0];
    EXPECT_TRUE(title->isSeparator());
    EXPECT_EQ(title->text, QStringLiteral("메신저"));
    EXPECT_EQ(title->titleFlags, kMenuTitle | kMenuTitleGradient);
    EXPECT_TRUE(menu.menu()->actions().at(0)->isSeparator());
}

TEST_F(CNewMenuTest, TitleTakesALeadingSeparatorAndAVerticalTitleBreaksTheColumn) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    menu.AppendMenu(MF_SEPARATOR, 0, QString());
    menu.AppendMenu(MF_STRING, 10, QStringLiteral("열기"));
    CNewMenuItemData* separatorData = menu.itemData()[0];

    EXPECT_EQ(menu.SetTitleItem(QStringLiteral("제목"), kMenuTitleVertical), 1);
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.itemData()[0], separatorData);
    EXPECT_EQ(separatorData->titleFlags, kMenuTitle | kMenuTitleVertical);
    EXPECT_TRUE(NewMenuPopup::state(*menu.menu()->actions().at(1)) & MF_MENUBREAK);
    EXPECT_TRUE(menu.itemData()[1]->menuFlags & MF_MENUBREAK);

    // Without the vertical flag the break goes again.
    EXPECT_EQ(menu.SetTitleItem(QStringLiteral("제목"), 0), 1);
    EXPECT_FALSE(NewMenuPopup::state(*menu.menu()->actions().at(1)) & MF_MENUBREAK);

    EXPECT_EQ(menu.SetTitleItem(QStringLiteral("제목"), kMenuTitleVertical), 1);
    EXPECT_EQ(menu.RemoveTitleItem(), 1);
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_FALSE(NewMenuPopup::state(*menu.menu()->actions().at(0)) & MF_MENUBREAK);
    EXPECT_EQ(menu.RemoveTitleItem(), 0);
}

struct MenuCharCase {
    const char* name;
    QChar character;
    std::intptr_t expected;

    friend void PrintTo(const MenuCharCase& test, std::ostream* out) { *out << test.name; }
};

class HandleMenuCharTest : public ::testing::TestWithParam<MenuCharCase> {};

TEST_P(HandleMenuCharTest, FirstItemWhoseTextHoldsTheMnemonicExecutes) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    menu.AppendMenu(MF_STRING, 1, QStringLiteral("&Open"));
    menu.AppendMenu(MF_STRING, 2, QStringLiteral("Save &&Exit"));
    menu.AppendMenu(MF_SEPARATOR, 0, QString());
    menu.AppendMenu(MF_STRING, 3, QStringLiteral("E&xit"));
    menu.AppendMenu(MF_STRING, 4, QStringLiteral("&Options"));
    const MenuCharCase& test = GetParam();
    EXPECT_EQ(CNewMenu::HandleMenuChar(test.character, 0, menu.menu()), test.expected);
}

constexpr std::intptr_t execute(int position) {
    return (2 << 16) | position;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, HandleMenuCharTest,
    ::testing::Values(MenuCharCase{"FirstOfTwoSharingAMnemonic", QChar('o'), execute(0)},
                      MenuCharCase{"UpperCaseIsLowered", QChar('O'), execute(0)},
                      MenuCharCase{"AfterASeparator", QChar('x'), execute(3)},
                      MenuCharCase{"DoubledAmpersandAsItStands", QChar('e'), execute(1)},
                      MenuCharCase{"AmpersandFindsTheDoubledOne", QChar('&'), execute(1)},
                      MenuCharCase{"NoMatch", QChar('q'), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandleMenuChar, AnswersZeroForAMenuOfAnotherKind) {
    QMenu plain;
    plain.addAction(QStringLiteral("&Open"));
    EXPECT_EQ(CNewMenu::HandleMenuChar(QChar('o'), 0, &plain), 0);
}

TEST_F(CNewMenuTest, DeletingAPopupDestroysItsObjectAndRemovingKeepsIt) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);
    CNewMenu* state = menu.GetSubMenu(0);
    CNewMenu* status = state->GetSubMenu(0);
    CNewMenu* functions = state->FindSubMenu(QStringLiteral("기능(&F)"));
    ASSERT_NE(functions, nullptr);
    const QPointer<QMenu> statusMenu = status->menu();
    const QPointer<QMenu> functionMenu = functions->menu();
    const QPointer<QMenu> memoMenu = functions->GetSubMenu(0)->menu();
    const QPointer<CNewMenuItemData> functionData =
        CNewMenuItemData::ofAction(functionMenu->menuAction());
    const std::size_t entries = state->itemData().size();

    EXPECT_EQ(state->DeleteMenu(2, MF_BYPOSITION), 1);
    EXPECT_TRUE(functionMenu.isNull());
    EXPECT_TRUE(memoMenu.isNull());
    EXPECT_TRUE(functionData.isNull());
    EXPECT_EQ(state->FindSubMenu(QStringLiteral("기능(&F)")), nullptr);
    EXPECT_EQ(state->itemData().size(), entries - 1);

    EXPECT_EQ(state->RemoveMenu(0, MF_BYPOSITION), 1);
    ASSERT_FALSE(statusMenu.isNull());
    EXPECT_EQ(CNewMenu::FromHandle(statusMenu), status);
    EXPECT_EQ(state->GetSubMenu(0), nullptr);
    EXPECT_EQ(state->itemData().size(), entries - 2);
    EXPECT_EQ(state->GetMenuItemCount(), int(entries - 2));
    // The removed popup is the caller's now and still works.
    EXPECT_EQ(status->AppendMenu(MF_STRING, 777, QStringLiteral("더")), 1);
    EXPECT_NE(status->FindItemData(32838), nullptr);
    menu.DestroyMenuData();
    EXPECT_FALSE(statusMenu.isNull());
    delete status;
    EXPECT_TRUE(statusMenu.isNull());
}

TEST_F(CNewMenuTest, DeleteByCommandThatIsNowhereAnswersZero) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);
    EXPECT_EQ(menu.DeleteMenu(12345, MF_BYCOMMAND), 0);
    EXPECT_EQ(menu.RemoveMenu(12345, MF_BYCOMMAND), 0);
    EXPECT_EQ(menu.DeleteMenu(99, MF_BYPOSITION), 0);
}

TEST_F(CNewMenuTest, RemoveSeparatorNearRemovesByMode) {
    struct Case {
        int mode;
        std::vector<std::uintptr_t> left;
    };
    const std::vector<Case> cases{{0, {0, 0, 2}}, {1, {1, 0, 2}}, {2, {0, 1, 2}}, {3, {1, 2}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        CNewMenu menu;
        ASSERT_EQ(menu.CreatePopupMenu(), 1);
        menu.AppendMenu(MF_SEPARATOR, 0, QString());
        menu.AppendMenu(MF_STRING, 1, QStringLiteral("가운데"));
        menu.AppendMenu(MF_SEPARATOR, 0, QString());
        menu.AppendMenu(MF_STRING, 2, QStringLiteral("끝"));
        EXPECT_EQ(menu.RemoveSeparatorNear(QStringLiteral("가운데"), test.mode), 1);
        EXPECT_EQ(commandsOf(*menu.menu()), test.left);
        EXPECT_EQ(menu.itemData().size(), test.left.size());
    }
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    EXPECT_EQ(menu.RemoveSeparatorNear(QStringLiteral("없음"), 0), -1);
}

struct ShiftCase {
    const char* name;
    bool ntBased;
    int major;
    int minor;
    bool shifts;

    friend void PrintTo(const ShiftCase& test, std::ostream* out) { *out << test.name; }
};

class WindowCommandShiftTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(WindowCommandShiftTest, ShiftsWhileOpenOnCodeSevenOnly) {
    const ShiftCase& test = GetParam();
    MenuSystemValues values = programMenuSystemValues();
    values.ntBased = test.ntBased;
    values.majorVersion = test.major;
    values.minorVersion = test.minor;
    MenuSystemValuesScope scope(values);
    ASSERT_EQ(GetOsVersionCode() == 7, test.shifts);

    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    menu.AppendMenu(MF_STRING, SC_RESTORE, QStringLiteral("이전 크기로(&R)"));
    menu.AppendMenu(MF_STRING, SC_MINIMIZE, QStringLiteral("최소화(&N)"));
    menu.AppendMenu(MF_SEPARATOR, 0, QString());
    menu.AppendMenu(MF_STRING, SC_CLOSE, QStringLiteral("닫기(&C)\tAlt+F4"));
    const std::vector<std::uintptr_t> closed{SC_RESTORE, SC_MINIMIZE, 0, SC_CLOSE};
    const std::vector<std::uintptr_t> open{SC_RESTORE + 1, SC_MINIMIZE + 1, 0, SC_CLOSE + 1};

    CNewMenu::HandleInitMenuPopup({}, menu.menu());
    EXPECT_EQ(commandsOf(*menu.menu()), test.shifts ? open : closed);
    EXPECT_EQ(CNewMenu::TakeRecordedMenu(), menu.menu());
    EXPECT_EQ(CNewMenu::TakeRecordedMenu(), nullptr);
    menu.OnPopupClosed();
    EXPECT_EQ(commandsOf(*menu.menu()), closed);
}

INSTANTIATE_TEST_SUITE_P(Systems, WindowCommandShiftTest,
                         ::testing::Values(ShiftCase{"Code7", true, 5, 1, true},
                                           ShiftCase{"Code7Later", true, 10, 0, true},
                                           ShiftCase{"Code6", true, 5, 0, false},
                                           ShiftCase{"NotNt", false, 4, 90, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CNewMenuTest, OpenPopupsAreCountedOnTheParent) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);
    CNewMenu* state = menu.GetSubMenu(0);
    CNewMenu* status = state->GetSubMenu(0);
    const platform::WindowHandle owner(77);

    CNewMenu::HandleInitMenuPopup(owner, state->menu());
    EXPECT_EQ(state->ownerWindow(), owner);
    EXPECT_EQ(menu.openPopups(), 1);
    CNewMenu::HandleInitMenuPopup(owner, status->menu());
    EXPECT_EQ(state->openPopups(), 1);
    status->OnPopupClosed();
    EXPECT_EQ(state->openPopups(), 0);
    // A menu bar forgets every open popup when one closes.
    CNewMenu::HandleInitMenuPopup(owner, state->menu());
    state->OnPopupClosed();
    EXPECT_EQ(menu.openPopups(), 0);
}

TEST_F(CNewMenuTest, DeletingAnItemFreesItsData) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);
    CNewMenu* state = menu.GetSubMenu(0);
    std::vector<QPointer<CNewMenuItemData>> all;
    for (CNewMenuItemData* data : state->itemData())
        all.emplace_back(data);
    for (CNewMenuItemData* data : state->GetSubMenu(0)->itemData())
        all.emplace_back(data);
    const QPointer<CNewMenuItemData> exit = state->FindItemData(32777);
    ASSERT_FALSE(exit.isNull());

    EXPECT_EQ(state->DeleteMenu(32777, MF_BYCOMMAND), 1);
    EXPECT_TRUE(exit.isNull());

    // An item deleted by a plain call takes its data along.
    const QPointer<CNewMenuItemData> folder = state->FindItemData(kFolderCommand);
    delete folder->action();
    EXPECT_TRUE(folder.isNull());
    CNewMenu::HandleInitMenuPopup({}, state->menu());
    for (CNewMenuItemData* data : state->itemData())
        EXPECT_NE(data, nullptr);

    menu.DestroyMenuData();
    for (const QPointer<CNewMenuItemData>& data : all)
        EXPECT_TRUE(data.isNull());
}

TEST_F(CNewMenuTest, AppendPopupSharesTheCheckMarksAndBelongsToItsParent) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    CNewMenu* child = menu.AppendPopup(QStringLiteral("하위(&S)"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parentMenu(), menu.menu());
    EXPECT_EQ(menu.GetSubMenu(0), child);
    EXPECT_EQ(menu.FindSubMenu(QStringLiteral("하위(&S)")), child);
    EXPECT_EQ(child->AppendMenu(MF_STRING, 5, QStringLiteral("안")), 1);
    EXPECT_EQ(menu.FindItemData(5), child->itemData()[0]);
    const QPointer<QMenu> childMenu = child->menu();
    menu.DestroyMenuData();
    EXPECT_TRUE(childMenu.isNull());
}

TEST_F(CNewMenuTest, DrawingEntryPointsDoNothingWithoutATheme) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    menu.AppendMenu(MF_STRING, 1, QStringLiteral("하나"));
    CMenuTheme::SetCurrentTheme(nullptr);
    MenuMeasureItemRecord measure{menu.itemData()[0], menu.menu()};
    MenuDrawItemRecord draw;
    draw.itemData = menu.itemData()[0];
    EXPECT_EQ(menu.MeasureItem(measure), 0);
    EXPECT_EQ(menu.DrawItem(draw), 0);
    EXPECT_EQ(menu.DrawTitleItem(draw, false), 0);
    EXPECT_EQ(measure.itemWidth, 0);

    theme.makeCurrent();
    EXPECT_EQ(menu.MeasureItem(measure), 1);
    EXPECT_EQ(measure.itemWidth, CountingTheme::kWidth);
    EXPECT_EQ(menu.DrawTitleItem(draw, true), 1);
    ASSERT_EQ(theme.titles.size(), 1u);
    EXPECT_TRUE(theme.titles[0].bar);
}

TEST_F(CNewMenuTest, BarFlagFollowsWhereTheItemSits) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);  // a bar: popup flag 0
    CNewMenu* state = menu.GetSubMenu(0);
    CNewMenu* status = state->GetSubMenu(0);

    // The bar's popup item is measured and drawn as a bar item.
    MenuMeasureItemRecord barItem{menu.itemData()[0], menu.menu()};
    EXPECT_EQ(state->MeasureItem(barItem), 1);
    MenuDrawItemRecord barDraw;
    barDraw.itemData = menu.itemData()[0];
    EXPECT_EQ(menu.DrawItem(barDraw), 1);
    // A popup item inside a popup goes to the menu that holds it.
    MenuMeasureItemRecord inner{state->itemData()[0], state->menu()};
    EXPECT_EQ(status->MeasureItem(inner), 1);
    MenuDrawItemRecord innerDraw;
    innerDraw.itemData = state->itemData()[0];
    EXPECT_EQ(state->DrawItem(innerDraw), 1);

    ASSERT_EQ(theme.measured.size(), 2u);
    EXPECT_EQ(theme.measured[0].menu, state);
    EXPECT_TRUE(theme.measured[0].bar);
    EXPECT_EQ(theme.measured[1].menu, state);
    EXPECT_FALSE(theme.measured[1].bar);
    ASSERT_EQ(theme.drawn.size(), 2u);
    EXPECT_TRUE(theme.drawn[0].bar);
    EXPECT_FALSE(theme.drawn[1].bar);
}

TEST_F(CNewMenuTest, MeasureRequestsOutsideTheStyleReachTheHoldingMenu) {
    CNewMenu menu;
    ASSERT_EQ(menu.LoadMenu(kPresenceMenu), 1);
    MenuMeasureItemRecord record{menu.FindItemData(32838), nullptr};
    // Nothing is tracked: no menu answers.
    EXPECT_EQ(CNewMenu::HandleMeasureItem(record), 0);
    CNewMenu* state = menu.GetSubMenu(0);
    MenuMeasureItemRecord popupItem{state->itemData()[0], state->menu()};
    EXPECT_EQ(CNewMenu::HandleMeasureItem(popupItem), 1);
    EXPECT_EQ(popupItem.itemWidth, CountingTheme::kWidth);
}

TEST_F(CNewMenuTest, SettingsAnswerTheirPreviousValues) {
    EXPECT_EQ(CNewMenu::SetGlobalOption(0), 1);
    EXPECT_EQ(CNewMenu::GetGlobalOption(), 0);
    EXPECT_EQ(CNewMenu::SetHighlightDisabled(0), 1);
    EXPECT_EQ(CNewMenu::GetHighlightDisabled(), 0);

    const SkinLogFont initial = CNewMenu::GetTitleFont();
    EXPECT_EQ(initial.lfHeight, 16);
    EXPECT_EQ(initial.lfWidth, 0);
    EXPECT_EQ(initial.lfWeight, 700);
    EXPECT_EQ(initial.lfFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(initial.lfOutPrecision, 0);
    SkinLogFont other = initial;
    other.lfHeight = 20;
    CNewMenu::SetTitleFont(other);
    EXPECT_EQ(CNewMenu::GetTitleFont(), other);

    CNewMenu menu;
    EXPECT_EQ(menu.SetItemOption(0), 1);
    EXPECT_EQ(menu.SetItemOption(1), 0);
    EXPECT_EQ(menu.SetBitmapBackground(SkinRgb(255, 0, 255)), 0xFF000000u);
    EXPECT_EQ(menu.GetBitmapBackground(), SkinRgb(255, 0, 255));
    menu.SetBitmapBackground(0xFF000000u);
    EXPECT_EQ(menu.GetBitmapBackground(), menuSysColor(MenuSysColor::ButtonFace));
    EXPECT_EQ(menu.iconSize(), QSize(16, 15));
    menu.SetIconSize(20, 20);
    EXPECT_EQ(menu.iconSize(), QSize(20, 20));

    // Process-wide: put back what the other tests start from.
    CNewMenu::SetGlobalOption(1);
    CNewMenu::SetHighlightDisabled(1);
    CNewMenu::SetTitleFont(initial);
}

TEST_F(CNewMenuTest, ModifyMenuKeepsTheItemsDataAndTakesTheNewContent) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    menu.AppendMenu(MF_STRING, 10, QStringLiteral("하나"));
    menu.AppendMenu(MF_STRING, 11, QStringLiteral("둘"));
    const QPointer<CNewMenuItemData> second = menu.itemData()[1];

    EXPECT_EQ(menu.ModifyMenu(1, MF_BYPOSITION | MF_GRAYED, 12, QStringLiteral("셋")), 1);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(menu.itemData()[1], second);
    EXPECT_EQ(second->command, 12u);
    EXPECT_EQ(second->text, QStringLiteral("셋"));
    EXPECT_TRUE(second->menuFlags & MF_OWNERDRAW);
    EXPECT_FALSE(menu.menu()->actions().at(1)->isEnabled());
    EXPECT_EQ(menu.FindItemData(11), nullptr);

    // By command, into a popup: the popup's object gets this menu as parent.
    CNewMenu child;
    ASSERT_EQ(child.CreatePopupMenu(), 1);
    child.AppendMenu(MF_STRING, 20, QStringLiteral("안쪽"));
    const auto handle = reinterpret_cast<std::uintptr_t>(child.menu());
    EXPECT_EQ(menu.ModifyMenu(10, MF_BYCOMMAND | MF_POPUP, handle, QStringLiteral("하위")), 1);
    EXPECT_EQ(menu.GetSubMenu(0), &child);
    EXPECT_EQ(child.parentMenu(), menu.menu());
    EXPECT_EQ(menu.itemData()[0]->command, handle);
    EXPECT_EQ(menu.FindSubMenu(QStringLiteral("하위")), &child);
    EXPECT_EQ(menu.FindItemData(20), child.itemData()[0]);
    EXPECT_EQ(menu.GetMenuItemCount(), 2);

    // A bitmap item keeps an empty text.
    QPixmap bitmap(8, 8);
    bitmap.fill(Qt::red);
    EXPECT_EQ(menu.ModifyMenu(1, MF_BYPOSITION, 13, bitmap), 1);
    EXPECT_TRUE(menu.itemData()[1]->text.isEmpty());
    EXPECT_TRUE(menu.itemData()[1]->menuFlags & MF_BITMAP);
    EXPECT_FALSE(menu.menu()->actions().at(1)->icon().isNull());

    EXPECT_EQ(menu.ModifyMenu(9, MF_BYPOSITION, 14, QStringLiteral("x")), 0);
    EXPECT_EQ(menu.ModifyMenu(999, MF_BYCOMMAND, 14, QStringLiteral("x")), 0);
    // A number that names no menu is never taken for one.
    EXPECT_EQ(menu.ModifyMenu(1, MF_BYPOSITION | MF_POPUP, 0x1234, QStringLiteral("x")), 0);
    menu.RemoveMenu(0, MF_BYPOSITION);  // the child lives on the stack
}

TEST_F(CNewMenuTest, InsertMenuByPositionPutsTheEntryAtTheSameIndex) {
    CNewMenu menu;
    ASSERT_EQ(menu.CreatePopupMenu(), 1);
    menu.AppendMenu(MF_STRING, 1, QStringLiteral("가"));
    menu.AppendMenu(MF_STRING, 3, QStringLiteral("다"));
    EXPECT_EQ(menu.InsertMenu(1, MF_BYPOSITION, 2, QStringLiteral("나")), 1);
    EXPECT_EQ(menu.InsertMenu(-1, MF_BYPOSITION, 4, QStringLiteral("라")), 1);
    EXPECT_EQ(menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR | MF_CHECKED, 0, QString()), 1);
    EXPECT_EQ(menu.InsertMenu(77, MF_BYCOMMAND, 5, QStringLiteral("마")), 0);
    const std::vector<std::uintptr_t> expected{0, 1, 2, 3, 4};
    EXPECT_EQ(commandsOf(*menu.menu()), expected);
    const std::vector<CNewMenuItemData*> data = menu.itemData();
    ASSERT_EQ(data.size(), expected.size());
    for (std::size_t position = 0; position < data.size(); ++position)
        EXPECT_EQ(data[position]->command, expected[position]) << position;
    EXPECT_EQ(data[0]->menuFlags, MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW);
    EXPECT_EQ(data[2]->text, QStringLiteral("나"));
}

TEST_F(CNewMenuTest, EraseMenuBackgroundFillsWithTheMenuColour) {
    MenuSystemValues values = programMenuSystemValues();
    values.setColor(MenuSysColor::Menu, SkinRgb(10, 200, 30));
    values.ntBased = false;
    MenuSystemValuesScope scope(values);
    CNewMenu menu;
    QWidget window;
    window.resize(30, 20);
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    EXPECT_EQ(menu.EraseMenuBackground(&window, painter), 1);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(29, 19), QColor(10, 200, 30));
}

TEST_F(CNewMenuTest, TitleFontFromAFontObject) {
    const SkinLogFont initial = CNewMenu::GetTitleFont();
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(18);
    font.setBold(true);
    font.setItalic(true);
    CNewMenu::SetTitleFont(font);
    const SkinLogFont taken = CNewMenu::GetTitleFont();
    EXPECT_EQ(taken.lfHeight, -18);
    EXPECT_EQ(taken.lfWeight, 700);
    EXPECT_EQ(taken.lfItalic, 1);
    EXPECT_EQ(taken.lfFaceName, QStringLiteral("Noto Sans CJK KR"));
    CNewMenu::SetTitleFont(initial);
}

}  // namespace
