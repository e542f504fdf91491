// The user picker on a directory filled in the process: what it shows, how
// its trees and list follow the directory, its searches as far as the
// request, and its answers to a window of this program.

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "client/contacts/CSelectUserDialog.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Cp949Codec.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/contacts/BuddyTreeFixture.h"
#include "tests/client/contacts/SelectUserTestSupport.h"

namespace {

using namespace pickertest;

const char* const kLoading = "불러들이는 중...";

class CSelectUserDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        platform::setPrompt(&prompt);
        CSelectUserDialog::SetStatusImageList(numberedStateImages());

        // Top level: D1 (sort 2), D2 under "ZERO" (sort 1), D3 (sort 3);
        // D11 below D1.
        directory.AddOrganization("D1", "0", "", "7", "개발부#본부", "2");
        directory.AddOrganization("D2", "ZERO", "", "6", "영업부", "1");
        directory.AddOrganization("D3", "0", "", "6", "지원부", "3");
        directory.AddOrganization("D11", "D1", "", "6", "서버팀", "1");
        // The last digit of the phone field is the detail number.
        user("me", "D1", 1, "나:me#사원", "5", "10");
        user("a", "D1", 1, "김가람:kg#과장:01#개발부#내선 1", "30", "10");
        user("b", "D1", 0, "이보람", "10", "10");
        user("c", "D1", 2, "최;세미:cs#대리", "20", "11");
        user("s", "D11", 4, "서버인", "1", "10");
        user("t0", "0", 1, "최고인", "1", "10");
        user("tz", "ZERO", 1, "최고수", "2", "10");

        buddytest::addFolder("1", "0", "내부서");
        buddytest::addFolder("17", "0", "동료");
        buddytest::addMember("s", "17");
        buddytest::addMember("b", "17");
        directory.AddMyFolder("ghost", "17", "유령", "1");
        buddytest::addFolder("M2", "0", "프로젝트");
        buddytest::addFolder("M3", "M2", "이전");
        buddytest::addMember("a", "M3");
        buddytest::addFavoriteFolder("F1", "자주 연락");
        buddytest::addFavoriteUser("tz", "F1");
        buddytest::addFavoriteUser("a", "F1");
    }

    void TearDown() override {
        delete picker.data();
        CSelectUserDialog::SetStatusImageList({});
        platform::setPrompt(nullptr);
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
    }

    static void user(const char* id, const char* parent, int state, const char* name,
                     const char* order, const char* phone) {
        CDBEmulator::Instance().AddOrganization(id, parent, "", QString::number(state),
                                                QString::fromUtf8(name), order, phone, "");
    }

    SelectUserDialogRequest request(bool forOtherProgram = false) const {
        SelectUserDialogRequest made;
        made.target = opener.registration.handle();
        made.titleSuffix = QStringLiteral("내목록");
        made.answerFlag = forOtherProgram ? 0 : 1;
        made.forOtherProgram = forOtherProgram;
        made.parent = parent;
        made.configFilePath = configPath;
        return made;
    }

    CSelectUserDialog& open(bool forOtherProgram = false) {
        CSelectUserDialog* shown = OpenSelectUserDialog(picker, request(forOtherProgram));
        EXPECT_TRUE(shown);
        EXPECT_EQ(shown, picker.data());
        return *picker;
    }

    QTreeWidgetItem* organization(const char* label) {
        return findItem(picker->OrganizationTree(), QString::fromUtf8(label));
    }
    QTreeWidgetItem* group(const char* label) {
        return findItem(picker->MyListTree(), QString::fromUtf8(label));
    }

    // The packet worker's answer to a department request.
    void departmentAnswer(const char* id) {
        _tagTreeData entry;
        ASSERT_TRUE(CDBEmulator::Instance().GetUserInfoAtOrganization(id, entry));
        picker->handleMessage(UM_SEARCH_USER_RESULT_PICKER,
                              reinterpret_cast<std::uintptr_t>(&entry), 0);
    }

    // A department selected and its answer handled.
    void listDepartment(const char* label, const char* id) {
        QTreeWidgetItem* item = organization(label);
        ASSERT_TRUE(item);
        picker->OrganizationTree().setCurrentItem(item);
        ASSERT_NO_FATAL_FAILURE(departmentAnswer(id));
    }

    Lines listIds() const {
        Lines ids;
        const QTreeWidget& list = picker->UserList();
        const int idColumn = picker->Layout().idColumn;
        for (int index = 0; index < list.topLevelItemCount(); ++index)
            ids.push_back(list.topLevelItem(index)->text(idColumn).toStdString());
        return ids;
    }

    void search(const char* word) {
        picker->SearchEdit().setText(QString::fromUtf8(word));
        picker->OnSearch();
    }

    QTemporaryDir dir;
    QString configPath = dir.filePath(QStringLiteral("Messenger.Config"));
    platform::ScriptedPrompt prompt;
    PickedUsersWindow opener;
    QWidget* parent = nullptr;
    QPointer<CSelectUserDialog> picker;
    // For the tests whose searches must go out.
    SilentServerLink link;
};

TEST_F(CSelectUserDialogTest, OpensSkinnedShownAndEmptyWithTheDefaultColumns) {
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
    CSelectUserDialog& shown = open();
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 1);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(shown.isModal());
    EXPECT_TRUE(shown.IsSkinApplied());
    EXPECT_TRUE(shown.AreControlsInitialized());
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("사용자 선택 >> 내목록"));
    ASSERT_EQ(shown.Tabs().count(), 2);
    EXPECT_EQ(shown.Tabs().tabText(0), QStringLiteral("조직도"));
    EXPECT_EQ(shown.Tabs().tabText(1), QStringLiteral("내목록"));
    EXPECT_EQ(shown.Tabs().currentIndex(), 0);
    EXPECT_TRUE(shown.OrganizationTree().isVisible());
    EXPECT_FALSE(shown.MyListTree().isVisible());
    EXPECT_EQ(shown.OrganizationTree().geometry(), shown.MyListTree().geometry());

    ASSERT_EQ(shown.SearchKind().count(), 2) << "no search by id";
    EXPECT_EQ(shown.SearchKind().itemText(0), QStringLiteral("이름"));
    EXPECT_EQ(shown.SearchKind().itemData(0).toInt(), 0);
    EXPECT_EQ(shown.SearchKind().itemText(1), QStringLiteral("부서"));
    EXPECT_EQ(shown.SearchKind().itemData(1).toInt(), 1);
    EXPECT_EQ(shown.SearchKind().currentIndex(), 0);

    const QTreeWidget& list = shown.UserList();
    ASSERT_EQ(list.columnCount(), 3);
    const QTreeWidgetItem* header = list.headerItem();
    EXPECT_EQ(header->text(0), QStringLiteral("이름"));
    EXPECT_EQ(header->text(1), QStringLiteral("부서"));
    EXPECT_EQ(header->text(2), QStringLiteral("아이디"));
    EXPECT_EQ(list.columnWidth(0), 150);
    EXPECT_EQ(list.columnWidth(1), 160);
    EXPECT_EQ(list.columnWidth(2), 0);
    EXPECT_EQ(list.header()->sectionResizeMode(2), QHeaderView::Fixed)
        << "the id column cannot be widened";
    EXPECT_EQ(list.header()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(list.topLevelItemCount(), 0);

    EXPECT_FALSE(shown.SearchButton().isEnabled());
    EXPECT_FALSE(shown.AddUserButton().isEnabled());
    EXPECT_FALSE(shown.SelectAllButton().isEnabled());
    EXPECT_TRUE(shown.CloseButton().isEnabled());
    shown.SearchEdit().setText(QStringLiteral("가"));
    EXPECT_TRUE(shown.SearchButton().isEnabled());
    shown.SearchEdit().clear();
    EXPECT_FALSE(shown.SearchButton().isEnabled());

    delete picker.data();
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
}

TEST_F(CSelectUserDialogTest, TheSkinNameComesFromTheSettingsAndAMissingSkinFileDiscardsThePicker) {
    struct Case {
        const char* skinName;  // nullptr: no setting
        bool opens;
    };
    const Case cases[] = {{nullptr, true}, {"", true}, {"01", true}, {"NoSuchSkin", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skinName ? c.skinName : "(none)");
        QFile::remove(configPath);
        if (c.skinName)
            CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", c.skinName);
        const qsizetype boxes = prompt.requests().size();
        CSelectUserDialog* shown = OpenSelectUserDialog(picker, request());
        EXPECT_EQ(shown != nullptr, c.opens);
        EXPECT_EQ(!picker.isNull(), c.opens);
        if (c.opens) {
            EXPECT_EQ(prompt.requests().size(), boxes);
            delete picker.data();
        } else {
            ASSERT_EQ(prompt.requests().size(), boxes + 1);
            const platform::PromptRequest box = prompt.requests().last();
            EXPECT_EQ(box.caption, QStringLiteral("스킨 초기화 오류"));
            EXPECT_TRUE(
                box.text.startsWith(QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n")));
            EXPECT_GT(box.text.size(),
                      QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n").size())
                << "the skin library's error follows";
            EXPECT_EQ(box.icon, platform::PromptIcon::Error);
        }
        EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
    }
}

// The skin error box belongs to the window the opener names, else to the
// picker's parent.
TEST_F(CSelectUserDialogTest, TheSkinErrorBoxBelongsToTheNamedOwnerElseToTheParent) {
    QWidget parentWindow;
    QObject opener;
    struct Case {
        const char* name;
        QWidget* parent;
        QObject* boxOwner;
        QObject* expected;
    };
    const Case cases[] = {
        {"parent only", &parentWindow, nullptr, &parentWindow},
        {"owner named, no parent", nullptr, &opener, &opener},
        {"owner named beside a parent", &parentWindow, &opener, &opener},
        {"neither", nullptr, nullptr, nullptr},
    };
    CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", "NoSuchSkin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectUserDialogRequest made = request(true);
        made.parent = c.parent;
        made.boxOwner = c.boxOwner;
        const qsizetype boxes = prompt.requests().size();
        EXPECT_EQ(OpenSelectUserDialog(picker, made), nullptr);
        ASSERT_EQ(prompt.requests().size(), boxes + 1);
        EXPECT_EQ(prompt.requests().last().owner, c.expected);
    }
}

TEST_F(CSelectUserDialogTest,
       TheOrganisationTreeShowsTopDepartmentsInSortOrderEachWaitingForItsRows) {
    open();
    EXPECT_EQ(treeLines(picker->OrganizationTree()),
              Lines({"영업부@6", "  불러들이는 중...@6", "개발부 본부@6", "  불러들이는 중...@6",
                     "지원부@6", "  불러들이는 중...@6"}))
        << "labels as FormatUserDisplayName makes them; parent ZERO counts as the top";
    EXPECT_EQ(organization("개발부 본부")->text(0),
              FormatUserDisplayName(QStringLiteral("개발부#본부")));
    EXPECT_TRUE(picker->OrganizationTree().selectedItems().isEmpty());
}

TEST_F(CSelectUserDialogTest,
       ExpandingWaitsForTheAnswerThenPutsTheSubDepartmentsInPlaceOfThePlaceholder) {
    open();
    QTreeWidgetItem* development = organization("개발부 본부");
    development->setExpanded(true);
    EXPECT_EQ(toLines(picker->PendingDepartments()), Lines{"D1"});
    EXPECT_EQ(imageIndex(development->icon(0)), 7);
    ASSERT_EQ(development->childCount(), 1);
    EXPECT_EQ(development->child(0)->text(0), QString::fromUtf8(kLoading));

    departmentAnswer("D2");  // nobody asked for it
    EXPECT_EQ(organization("영업부")->childCount(), 1)
        << "an answer nobody waits for inserts nothing";
    departmentAnswer("D1");
    EXPECT_TRUE(picker->PendingDepartments().isEmpty());
    ASSERT_EQ(development->childCount(), 1);
    EXPECT_EQ(development->child(0)->text(0), QStringLiteral("서버팀"));
    EXPECT_EQ(development->child(0)->child(0)->text(0), QString::fromUtf8(kLoading));
    departmentAnswer("D1");
    EXPECT_EQ(development->childCount(), 1) << "a second answer adds nothing";

    development->setExpanded(false);
    EXPECT_EQ(imageIndex(development->icon(0)), 6);
    EXPECT_EQ(toLines(picker->PendingDepartments()), Lines{"D1"}) << "collapsing asks again";

    QTreeWidgetItem* empty = organization("지원부");
    empty->setExpanded(true);
    ASSERT_EQ(empty->childCount(), 1);
    departmentAnswer("D3");
    EXPECT_EQ(empty->childCount(), 0) << "a department without sub-departments ends with none";

    picker->handleMessage(UM_SEARCH_USER_RESULT_PICKER, 0, 0);
    EXPECT_EQ(toLines(picker->PendingDepartments()), Lines{"D1"}) << "no entry: only a refresh";
}

TEST_F(CSelectUserDialogTest, ADepartmentsAnswerListsItsUsersBySortKeyWithDepartmentAndStateIcon) {
    open();
    QTreeWidgetItem* development = organization("개발부 본부");
    picker->OrganizationTree().setCurrentItem(development);
    EXPECT_EQ(picker->UserList().topLevelItemCount(), 0) << "the list waits for the answer";
    departmentAnswer("D1");
    EXPECT_EQ(rows(picker->UserList()), Lines({"나 사원|개발부|me", "이보람|개발부|b",
                                               "최;세미 대리|개발부|c", "김가람 과장|개발부|a"}))
        << "the names as the search tab shows them; departments and sub-departments are no rows";
    const QTreeWidget& list = picker->UserList();
    EXPECT_EQ(imageIndex(list.topLevelItem(1)->icon(0)), 0);
    EXPECT_EQ(imageIndex(list.topLevelItem(2)->icon(0)), 2 + 8) << "the second icon set";
    EXPECT_EQ(imageIndex(list.topLevelItem(3)->icon(0)), 1);
    EXPECT_TRUE(picker->SelectAllButton().isEnabled());
    EXPECT_FALSE(picker->AddUserButton().isEnabled());
    selectRows(picker->UserList(), {1});
    EXPECT_TRUE(picker->AddUserButton().isEnabled());
    picker->UserList().clearSelection();
    picker->OnSelectAll();
    EXPECT_EQ(picker->UserList().selectedItems().size(), 4);
    EXPECT_TRUE(picker->AddUserButton().isEnabled());
}

TEST_F(CSelectUserDialogTest, ACellCutShortByItsColumnShowsItsWholeTextAsATip) {
    user("a", "D1", 1, "김가람가람가람가람가람가람가람:kg#수석연구위원:01#개발부#내선 1", "30",
         "10");
    open();
    listDepartment("개발부 본부", "D1");
    QTreeWidget& list = picker->UserList();
    const auto tipAt = [&](int row, int column) {
        // A tip goes after a short while.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        const QRect cell = list.visualRect(list.model()->index(row, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        list.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString longName = list.topLevelItem(3)->text(0);
    ASSERT_GT(list.fontMetrics().horizontalAdvance(longName), list.columnWidth(0));
    EXPECT_EQ(tipAt(3, 0), longName);
    EXPECT_EQ(tipAt(1, 0), QString()) << "a name that fits shows no tip";
    EXPECT_EQ(tipAt(1, 1), QString());
    list.setColumnWidth(1, 10);
    EXPECT_EQ(tipAt(1, 1), list.topLevelItem(1)->text(1));
    QToolTip::hideText();
}

TEST_F(CSelectUserDialogTest, TheOwnGroupsComeFirstWithTheOwnDepartmentThenFavouritesThenTheRest) {
    open();
    EXPECT_EQ(treeLines(picker->MyListTree()),
              Lines({"내부서@6", "자주 연락@6", "동료@6", "프로젝트@6", "  이전@6"}));
    picker->Tabs().setCurrentIndex(1);
    EXPECT_FALSE(picker->OrganizationTree().isVisible());
    EXPECT_TRUE(picker->MyListTree().isVisible());

    struct Case {
        const char* group;
        Lines ids;
    };
    const Case cases[] = {
        {"동료", {"s", "b"}},               // ghost is not in the directory
        {"내부서", {"me", "b", "c", "a"}},  // the own department's members
        {"자주 연락", {"tz", "a"}},         // favourites
        {"이전", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        picker->MyListTree().setCurrentItem(group(c.group));
        EXPECT_EQ(listIds(), c.ids);
    }
    picker->Tabs().setCurrentIndex(0);
    EXPECT_TRUE(picker->OrganizationTree().isVisible());
    EXPECT_EQ(picker->UserList().topLevelItemCount(), 0) << "no department selected";
    picker->Tabs().setCurrentIndex(1);
    EXPECT_EQ(listIds(), (Lines{"a"})) << "the group's selection stays";
}

TEST_F(CSelectUserDialogTest, ReopeningRebuildsTheTreesEmptiesTheListAndKeepsTabTargetAndPlace) {
    open();
    picker->Tabs().setCurrentIndex(1);
    picker->MyListTree().setCurrentItem(group("동료"));
    ASSERT_EQ(picker->UserList().topLevelItemCount(), 2);
    picker->move(123, 145);
    const QPoint place = picker->pos();
    picker->SearchEdit().setText(QStringLiteral("검색어"));
    picker->CloseButton().click();
    ASSERT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("사용자 선택_HIDE"));
    EXPECT_EQ(picker->UserList().topLevelItemCount(), 0);
    EXPECT_TRUE(picker->SearchEdit().text().isEmpty());

    buddytest::addFolder("M9", "0", "새 그룹");
    CSelectUserDialog* before = picker.data();
    SelectUserDialogRequest again = request();
    again.titleSuffix = QStringLiteral("다른");
    EXPECT_EQ(OpenSelectUserDialog(picker, again), before);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("사용자 선택 >> 내목록"));
    EXPECT_EQ(picker->pos(), place);
    EXPECT_EQ(picker->Tabs().currentIndex(), 1);
    EXPECT_TRUE(group("새 그룹"));
    EXPECT_TRUE(picker->MyListTree().selectedItems().isEmpty());
    EXPECT_EQ(picker->UserList().topLevelItemCount(), 0);
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 1);
}

TEST_F(CSelectUserDialogTest, TheCloseBoxAndWmCloseOnlyHideThePicker) {
    open();
    picker->close();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->isVisible());
    open();
    platform::sendMessage(picker->handle(), platform::WM_CLOSE);
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(CSelectUserDialogTest, EnterAnywhereSearchesAndEscapeDoesNothing) {
    open();
    QWidget* const places[] = {&picker->UserList(), &picker->OrganizationTree(),
                               &picker->SearchEdit(), &picker->SearchKind()};
    for (QWidget* place : places) {
        const qsizetype boxes = prompt.requests().size();
        QTest::keyClick(place, Qt::Key_Return);
        ASSERT_EQ(prompt.requests().size(), boxes + 1) << place->metaObject()->className();
        EXPECT_EQ(prompt.requests().last().text, QStringLiteral("검색어를 입력하여 주세요!"));
    }
    QTest::keyClick(&picker->UserList(), Qt::Key_Escape);
    QTest::keyClick(picker.data(), Qt::Key_Escape);
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(CSelectUserDialogTest, AWordShorterThanTwoCharactersIsRefusedWithABox) {
    struct Case {
        const char* word;
        const char* box;  // nullptr: the search goes out
    };
    const Case cases[] = {
        {"", "검색어를 입력하여 주세요!"},
        {"가", "검색어는 최소 두자 이상이어야 합니다."},
        {"a", "검색어는 최소 두자 이상이어야 합니다."},
        {" ", "검색어는 최소 두자 이상이어야 합니다."},
        {"가나", nullptr},
        {"ab", nullptr},
        {" 가", nullptr},  // as typed, not trimmed
    };
    ASSERT_TRUE(link.connect());
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const qsizetype boxes = prompt.requests().size();
        search(c.word);
        if (c.box) {
            ASSERT_EQ(prompt.requests().size(), boxes + 1);
            const platform::PromptRequest box = prompt.requests().last();
            EXPECT_EQ(box.text, QString::fromUtf8(c.box));
            EXPECT_EQ(box.caption, QStringLiteral("Tessaly"));
            EXPECT_EQ(box.icon, platform::PromptIcon::Information);
            EXPECT_FALSE(picker->IsSearchPending());
            EXPECT_TRUE(picker->SearchEdit().isEnabled());
        } else {
            EXPECT_EQ(prompt.requests().size(), boxes);
            EXPECT_TRUE(picker->IsSearchPending());
            EXPECT_FALSE(picker->SearchEdit().isEnabled());
            EXPECT_FALSE(picker->SearchKind().isEnabled());
            EXPECT_FALSE(picker->SearchButton().isEnabled());
            EXPECT_EQ(picker->UserList().viewport()->cursor().shape(), Qt::WaitCursor);
            picker->handleMessage(UM_SEARCH_USER_DONE, 0, 0);
            EXPECT_FALSE(picker->IsSearchPending());
            EXPECT_TRUE(picker->SearchEdit().isEnabled());
            EXPECT_EQ(picker->UserList().viewport()->cursor().shape(), Qt::ArrowCursor);
        }
    }
}

TEST_F(CSelectUserDialogTest, TheSearchEndListsWhatTheDirectoryNowHoldsForTheKindAndWord) {
    ASSERT_TRUE(link.connect());
    open();
    listDepartment("개발부 본부", "D1");
    search("최고");
    EXPECT_EQ(picker->UserList().topLevelItemCount(), 0) << "the list empties at the start";
    picker->handleMessage(UM_SEARCH_USER_DONE, 0, 0);
    EXPECT_EQ(rows(picker->UserList()), Lines({"최고인||t0", "최고수||tz"}))
        << "users at the top of the organisation have no department";

    picker->SearchKind().setCurrentIndex(1);
    search("개발");
    picker->handleMessage(UM_SEARCH_USER_DONE, 0, 0);
    EXPECT_EQ(listIds(), (Lines{"s", "me", "b", "c", "a"})) << "users at any depth below";

    search("없는이름");
    picker->handleMessage(UM_SEARCH_USER_DONE, 0, 0);
    EXPECT_EQ(picker->UserList().topLevelItemCount(), 0);
}

TEST_F(CSelectUserDialogTest, ATreeSelectionCancelsAPendingSearchWhoseEndThenOnlyEnablesTheSearch) {
    ASSERT_TRUE(link.connect());
    open();
    search("최고");
    ASSERT_TRUE(picker->IsSearchPending());
    listDepartment("개발부 본부", "D1");
    EXPECT_FALSE(picker->IsSearchPending());
    EXPECT_TRUE(picker->SearchEdit().isEnabled());
    const Lines departmentRows = rows(picker->UserList());
    ASSERT_EQ(departmentRows.size(), 4);
    picker->handleMessage(UM_SEARCH_USER_DONE, 0, 0);
    EXPECT_EQ(rows(picker->UserList()), departmentRows);
    EXPECT_TRUE(picker->SearchEdit().isEnabled());
    EXPECT_TRUE(picker->SearchButton().isEnabled());
}

TEST_F(CSelectUserDialogTest, APresenceChangeRedrawsOnlyTheRowIcons) {
    open();
    listDepartment("개발부 본부", "D1");
    const Lines before = rows(picker->UserList());
    CDBEmulator::Instance().SetUserState("b", 3, QString());
    CDBEmulator::Instance().SetUserState("c", 5, QString());
    ASSERT_TRUE(platform::postMessage(picker->handle(), UM_USER_STATUS_CHANGED, 0, 0));
    QCoreApplication::processEvents();
    const QTreeWidget& list = picker->UserList();
    EXPECT_EQ(imageIndex(list.topLevelItem(1)->icon(0)), 3);
    EXPECT_EQ(imageIndex(list.topLevelItem(2)->icon(0)), 5 + 8);
    EXPECT_EQ(rows(list), before);
}

TEST_F(CSelectUserDialogTest, AddingHandsTheSelectedIdsInListOrderAndStaysOpen) {
    open();
    listDepartment("개발부 본부", "D1");
    selectRows(picker->UserList(), {3, 0, 2});
    picker->AddUserButton().click();
    ASSERT_EQ(opener.answers.size(), 1u);
    EXPECT_EQ(toLines(opener.answers[0].ids), (Lines{"me", "c", "a"})) << "top first";
    EXPECT_EQ(opener.answers[0].flag, 1);
    EXPECT_TRUE(opener.copies.empty());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->UserList().selectedItems().size(), 3) << "the selection stays";

    QTreeWidgetItem* row = picker->UserList().topLevelItem(1);
    const QRect cell = picker->UserList().visualItemRect(row);
    // Through the window, as the system delivers a double-click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.data()));
    const QPoint at = picker->UserList().viewport()->mapTo(picker.data(), cell.center());
    QTest::mouseDClick(picker->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_EQ(opener.answers.size(), 2u) << "a double-click adds too";
    EXPECT_EQ(toLines(opener.answers[1].ids), Lines{"b"});

    picker->UserList().clearSelection();
    picker->OnAddUser();
    ASSERT_EQ(opener.answers.size(), 3u) << "the answer goes out with nothing selected";
    EXPECT_TRUE(opener.answers[2].ids.isEmpty());
}

TEST_F(CSelectUserDialogTest,
       AnAnswerToAnotherWindowFollowsSetOwnerWindowAndAGoneTargetGetsNothing) {
    open();
    listDepartment("개발부 본부", "D1");
    selectRows(picker->UserList(), {1});
    PickedUsersWindow other;
    picker->SetOwnerWindow(other.registration.handle());
    EXPECT_EQ(picker->OwnerWindow(), other.registration.handle());
    picker->OnAddUser();
    EXPECT_TRUE(opener.answers.empty());
    ASSERT_EQ(other.answers.size(), 1u);
    other.registration = platform::WindowRegistration();
    picker->OnAddUser();
    EXPECT_EQ(other.answers.size(), 1u);
}

// Another program splits the text at ':' and ';' and reads name, id and
// department, whatever columns the list shows.
TEST_F(CSelectUserDialogTest,
       AnotherProgramGetsNameIdAndDepartmentPerUserWithoutSeparatorsInFields) {
    struct Case {
        const char* inUse;
        const char* index;
    };
    const Case cases[] = {{"N", ""}, {"Y", "이름|2|80#아이디|1|60#부서|4|90"}};
    CDBEmulator::Instance().ModifyOrganization("D1", "0", "개;발부:1#본부", "2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("SELECTUSER_INDEX_USE:") +
                                                     c.inUse);
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("SELECTUSER_INDEX:") +
                                                     QString::fromUtf8(c.index));
        ASSERT_EQ(CDBEmulator::Instance().GetConfigurationInfo("SELECTUSER_INDEX_USE"), c.inUse);
        delete picker.data();
        opener.copies.clear();
        opener.senders.clear();
        open(true);
        EXPECT_EQ(picker->Layout().configured, std::string_view(c.inUse) == "Y");
        picker->OrganizationTree().setCurrentItem(picker->OrganizationTree().topLevelItem(1));
        ASSERT_NO_FATAL_FAILURE(departmentAnswer("D1"));
        ASSERT_EQ(picker->UserList().topLevelItemCount(), 4);
        selectRows(picker->UserList(), {3, 0, 2});
        picker->OnAddUser();
        EXPECT_TRUE(opener.answers.empty());
        ASSERT_EQ(opener.copies.size(), 1u);
        EXPECT_EQ(opener.copies[0].code, CD_PICKED_USERS);
        EXPECT_EQ(opener.senders[0], std::uintptr_t(picker->handle().value()));
        const QString expected =
            FormatUserDisplayName(QStringLiteral("나:me#사원")) + QStringLiteral(":me:개발부;") +
            FormatUserDisplayName(QStringLiteral("최;세미:cs#대리")).remove(u';') +
            QStringLiteral(":c:개발부;") + FormatUserDisplayName(QStringLiteral("김가람:kg#과장")) +
            QStringLiteral(":a:개발부;");
        EXPECT_EQ(QString::fromUtf8(opener.copies[0].data),
                  QString::fromUtf8(platform::Cp949Codec::encode(expected)));
        EXPECT_EQ(opener.copies[0].data, platform::Cp949Codec::encode(expected))
            << "code page 949, no closing zero";
        EXPECT_FALSE(opener.copies[0].data.endsWith('\0'));

        picker->UserList().clearSelection();
        picker->OnAddUser();
        ASSERT_EQ(opener.copies.size(), 2u);
        EXPECT_TRUE(opener.copies[1].data.isEmpty());
    }
}

TEST_F(CSelectUserDialogTest, TheConfiguredColumnsShowTheValuesTheirCodesName) {
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.AddConfigurationInfo(QStringLiteral("SELECTUSER_INDEX_USE:Y"));
    directory.AddConfigurationInfo(
        QStringLiteral("SELECTUSER_INDEX:이름|2|80#|3|50#직위|3|60#빈폭|4|#부서|4|90#내선|5|70#"
                       "기타|12|40"));
    open();
    const QTreeWidget& list = picker->UserList();
    QStringList headers;
    QList<int> widths;
    for (int column = 0; column < list.columnCount(); ++column) {
        headers.append(list.headerItem()->text(column));
        widths.append(list.columnWidth(column));
    }
    EXPECT_EQ(toLines(headers), (Lines{"아이디", "이름", "직위", "부서", "내선", "기타"}))
        << "items without a header or width make no column";
    EXPECT_EQ(widths, (QList<int>{0, 80, 60, 90, 70, 40}));
    EXPECT_EQ(list.header()->sectionResizeMode(0), QHeaderView::Fixed);
    listDepartment("개발부 본부", "D1");
    EXPECT_EQ(rows(list), Lines({"me|나|사원|개발부||", "b|이보람||개발부||",
                                 "c|최;세미|대리|개발부||", "a|김가람|과장|개발부|내선 1|"}))
        << "the id first; each value under its own header";
}

TEST_F(CSelectUserDialogTest, APickerIsCentredOverItsParentAndOneForAnotherProgramSitsLeftOfIt) {
    QWidget requester;
    requester.setGeometry(900, 300, 200, 500);
    requester.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&requester));
    parent = &requester;
    open();
    EXPECT_EQ(picker->frameGeometry().center(), requester.frameGeometry().center());
    delete picker.data();
    open(true);
    const QRect frame = picker->frameGeometry();
    EXPECT_EQ(frame.right() + 1, requester.frameGeometry().left());
    EXPECT_EQ(frame.bottom(), requester.frameGeometry().bottom());
    delete picker.data();
    parent = nullptr;
}

}  // namespace
