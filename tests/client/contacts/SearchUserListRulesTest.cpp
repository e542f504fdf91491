#include <QStringList>

#include <gtest/gtest.h>

#include "client/contacts/ContactMenus.h"
#include "client/contacts/ContactViewSupport.h"
#include "client/contacts/SearchUserListRules.h"

namespace {

// The lines of the menu every composition starts from, with one selected
// online row, the own presence online and no options: the sort pop-up is
// gone and the chat commands are in.
const QStringList kOneRowMenu = {
    "32986   [grayed ownerdraw]",
    "32984   [grayed ownerdraw]",
    "-",
    "33043 지난 대화 내용 보기(&H)",
    "-",
    "32902 대화 하기(&W)\tCtrl+W",
    "32990 화상 대화(&S)\tCtrl+S",
    "32991 음성 대화(&K)\tCtrl+K",
    "32903 쪽지 전송(&M)\tCtrl+M",
    "32904 파일 전송(&F)\tCtrl+F",
    "-",
    "33015 원격 제어 요청하기(&O)\tCtrl+O",
    "-",
    "32905 내목록에 추가(&L)\tCtrl+L",
    "32906 사용자 정보 보기(&U)\tCtrl+U",
};

QStringList describe(const SearchListMenuFacts& facts) {
    return describeMenuItems(composeSearchListMenu(facts));
}

SearchListMenuFacts oneOnlineRow() {
    SearchListMenuFacts facts;
    facts.selectedCount = 1;
    facts.singleSelectedId = QStringLiteral("hong");
    facts.ownPresence = 1;
    return facts;
}

// kOneRowMenu with the greyed commands marked and the picture rows (and
// their separator) left out when asked.
QStringList expected(std::initializer_list<int> greyed, bool pictureRows) {
    QStringList lines = kOneRowMenu;
    if (!pictureRows)
        lines = lines.mid(3);
    for (QString& line : lines) {
        for (const int command : greyed) {
            if (line.startsWith(QString::number(command) + u' '))
                line += QStringLiteral(" [grayed]");
        }
    }
    return lines;
}

class SearchListMenuTest : public ::testing::Test {
protected:
    void SetUp() override { registerContactMenus(); }
};

}  // namespace

TEST(SearchUserRowRules, ImageIsPresencePlusTheIconSetOfTheDetailNumber) {
    struct Case {
        int presence;
        int detail;
        int image;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 1},
                                           {0, 0, 0},
                                           {1, 1, 9},
                                           {0, 1, 8},
                                           {1, 2, 17},
                                           {0, 2, 16},
                                           {5, 7, 21},
                                           {3, -1, 19}}) {
        EXPECT_EQ(searchRowImage(c.presence, c.detail), c.image)
            << "presence " << c.presence << " detail " << c.detail;
    }
}

TEST(SearchUserRowRules, PhoneStateTexts) {
    struct Case {
        int state;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{1, "통화가능"},
                                           {2, "거는중"},
                                           {3, "통화중"},
                                           {0, "전화없음"},
                                           {4, "전화없음"},
                                           {-1, "전화없음"}}) {
        EXPECT_EQ(searchPhoneStateText(c.state), QString::fromUtf8(c.text)) << c.state;
    }
}

TEST(SearchUserRowRules, DepartmentIsTheParentsFirstNamePartUnlessThereIsNoParent) {
    struct Case {
        const char* parentId;
        const char* parentName;
        const char* department;
    };
    for (const Case& c : std::vector<Case>{{"", "개발팀#x", ""},
                                           {"0", "개발팀#x", ""},
                                           {"ZERO", "개발팀#x", ""},
                                           {"D1", "개발팀#연구소#본사", "개발팀"},
                                           {"D2", "영업팀", "영업팀"},
                                           {"zero", "소문자#x", "소문자"},
                                           {"D3", "", ""}}) {
        EXPECT_EQ(
            searchDepartmentText(QString::fromUtf8(c.parentId), QString::fromUtf8(c.parentName)),
            QString::fromUtf8(c.department))
            << c.parentId;
    }
}

TEST(SearchUserRowRules, RowOfAFoundEntry) {
    _tagTreeData entry;
    entry.strID = QStringLiteral("kim");
    entry.strParentID = QStringLiteral("D1");
    entry.strName = QStringLiteral("김철수#과장");
    entry.nState = 0;
    entry.nDetail = 2;
    const SearchUserRow row = searchRowOf(entry, 3, QStringLiteral("개발팀#연구소"));
    EXPECT_EQ(row.id, "kim");
    EXPECT_FALSE(row.displayName.isEmpty());
    EXPECT_EQ(row.phoneText, "통화중");
    EXPECT_EQ(row.department, "개발팀");
    EXPECT_EQ(row.image, 16);
    EXPECT_EQ(row.presence, 0) << "the presence is kept apart from the image";
}

TEST(SearchUserDropRules, WindowsThatTakeUsers) {
    struct Case {
        const char* name;
        std::vector<DropWindowFacts> chain;
        SearchDropTarget target;
        int agentAt;
    };
    const QString agent = QStringLiteral("Ondrel Agent");
    const std::vector<Case> cases = {
        {"no window", {}, SearchDropTarget::None, -1},
        {"user list", {{"UserList", ""}}, SearchDropTarget::UserList, -1},
        {"chat view", {{"Tessaly_WhisperView", "X"}, {"", agent}}, SearchDropTarget::UserList, -1},
        {"title of an ancestor only", {{"", ""}, {"UserList", ""}}, SearchDropTarget::None, -1},
        {"title in other case", {{"userlist", ""}}, SearchDropTarget::None, -1},
        {"agent itself", {{"전화", agent}}, SearchDropTarget::CallAgent, 0},
        {"inside the agent, past an unreadable class",
         {{"", ""}, {"", ""}, {"", agent}},
         SearchDropTarget::CallAgent,
         2},
        {"other program", {{"메모장", "Notepad"}}, SearchDropTarget::None, -1},
    };
    for (const Case& c : cases) {
        int agentAt = 99;
        EXPECT_EQ(searchDropTargetOf(c.chain, &agentAt), c.target) << c.name;
        EXPECT_EQ(agentAt, c.agentAt) << c.name;
    }
}

TEST(SearchUserDropRules, CallIdTextCarriesTheIdAndTheFirstNamePart) {
    EXPECT_EQ(contactview::callIdText(QStringLiteral("hong"), QStringLiteral("홍길동#부장#개발팀")),
              "CALL_ID:hong:홍길동");
    EXPECT_EQ(contactview::callIdText(QStringLiteral("x"), QString()), "CALL_ID:x:");
}

TEST_F(SearchListMenuTest, OneOnlineRowKeepsThePictureRowsAndEveryCommand) {
    EXPECT_EQ(describe(oneOnlineRow()), expected({}, true));
    EXPECT_TRUE(searchListMenuHasPictureRows(oneOnlineRow()));
}

TEST_F(SearchListMenuTest, SelectionAndPresenceGreyTheirCommands) {
    struct Case {
        const char* name;
        int selected;
        bool offline;
        QString id;
        int ownPresence;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"two rows", 2, false, {}, 1, expected({33043, 32990, 32991, 33015, 32906}, false)},
        {"two rows, one offline",
         2,
         true,
         {},
         1,
         expected({33043, 32902, 32990, 32991, 33015, 32906}, false)},
        {"one offline row", 1, true, "hong", 1, expected({32902, 32990, 32991, 33015}, true)},
        {"own presence offline", 1, false, "hong", 0, expected({32902, 32990, 32991, 33015}, true)},
        {"one row without id", 1, false, "", 1, expected({}, false)},
        {"no row",
         0,
         false,
         {},
         1,
         expected({33043, 32902, 32990, 32991, 33015, 32903, 32904, 32905, 32906}, false)},
    };
    for (const Case& c : cases) {
        SearchListMenuFacts facts;
        facts.selectedCount = c.selected;
        facts.selectionHasOffline = c.offline;
        facts.singleSelectedId = c.id;
        facts.ownPresence = c.ownPresence;
        EXPECT_EQ(describe(facts), c.lines) << c.name;
    }
}

TEST_F(SearchListMenuTest, SmsAddsItsCommandBeforeAddingToTheBuddyList) {
    SearchListMenuFacts facts = oneOnlineRow();
    facts.useSms = true;
    QStringList lines = expected({}, true);
    lines.insert(13, "33028 문자(SMS) 보내기(&P)\tCtrl+P");
    lines.insert(14, "-");
    EXPECT_EQ(describe(facts), lines);

    facts.selectedCount = 0;
    facts.singleSelectedId.clear();
    const QStringList none = describe(facts);
    EXPECT_TRUE(none.contains("33028 문자(SMS) 보내기(&P)\tCtrl+P [grayed]"))
        << none.join('\n').toStdString();
}

TEST_F(SearchListMenuTest, PhoneSubMenusWithTheConfiguredLabel) {
    SearchListMenuFacts facts = oneOnlineRow();
    facts.useUc = true;
    QStringList lines = expected({}, true);
    lines.insert(13, "> 전화 걸기(&C)\tCtrl+C");
    lines.insert(14, "  33046 일반 전화");
    lines.insert(15, "  33047 휴대 전화");
    lines.insert(16, "> 통화 전달(&T)\tCtrl+T");
    lines.insert(17, "  33048 일반 전화");
    lines.insert(18, "-");
    EXPECT_EQ(describe(facts), lines);

    facts.phoneLabel = QStringLiteral("내선 전화");
    lines[14] = "  33046 내선 전화";
    lines[17] = "  33048 내선 전화";
    EXPECT_EQ(describe(facts), lines);
}

TEST_F(SearchListMenuTest, HiddenUserInformationLeavesItsCommandOut) {
    SearchListMenuFacts facts = oneOnlineRow();
    facts.hideUserInfo = true;
    QStringList lines = expected({}, true);
    lines.removeLast();
    EXPECT_EQ(describe(facts), lines);
}

TEST_F(SearchListMenuTest, EveryOptionTogetherWithNoSelection) {
    SearchListMenuFacts facts;
    facts.ownPresence = 1;
    facts.useSms = true;
    facts.useUc = true;
    facts.hideUserInfo = true;
    const QStringList lines = {
        "33043 지난 대화 내용 보기(&H) [grayed]",
        "-",
        "32902 대화 하기(&W)\tCtrl+W [grayed]",
        "32990 화상 대화(&S)\tCtrl+S [grayed]",
        "32991 음성 대화(&K)\tCtrl+K [grayed]",
        "32903 쪽지 전송(&M)\tCtrl+M [grayed]",
        "32904 파일 전송(&F)\tCtrl+F [grayed]",
        "-",
        "33015 원격 제어 요청하기(&O)\tCtrl+O [grayed]",
        "-",
        "33028 문자(SMS) 보내기(&P)\tCtrl+P [grayed]",
        "-",
        "> 전화 걸기(&C)\tCtrl+C",
        "  33046 일반 전화",
        "  33047 휴대 전화",
        "> 통화 전달(&T)\tCtrl+T",
        "  33048 일반 전화",
        "-",
        "32905 내목록에 추가(&L)\tCtrl+L [grayed]",
    };
    EXPECT_EQ(describe(facts), lines);
}
