#include <QStringList>

#include <gtest/gtest.h>

#include "client/contacts/UserTreeRules.h"
#include "core/CDBEmulator.h"

using namespace usertree;

namespace {

_tagTreeData entry(int state, const QString& order, const QString& name = QString(),
                   char kind = 0) {
    _tagTreeData data;
    data.nState = state;
    data.strSortOrder = order;
    data.strName = name;
    data.chKind = kind;
    return data;
}

TEST(UserTreeRulesTest, ImagesFoldBackAndSayWhatAnItemIs) {
    struct Case {
        int image;
        int folded;
        bool user;
        bool group;
    };
    const Case cases[] = {
        {0, 0, true, false},    {5, 5, true, false},    {6, 6, false, true},
        {7, 7, false, true},    {8, 0, true, false},    {13, 5, true, false},
        {14, 14, false, false}, {28, 28, false, false}, {-1, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(foldUserImage(c.image), c.folded);
        EXPECT_EQ(isUserImage(c.image), c.user);
        EXPECT_EQ(isGroupImage(c.image), c.group);
    }
    EXPECT_EQ(storedUserImage(3, 1), 11);
    EXPECT_EQ(storedUserImage(3, 0), 3);
    EXPECT_EQ(storedUserImage(3, 2), 3);
}

TEST(UserTreeRulesTest, LabelFollowsThePresentationMethod) {
    struct Case {
        QString nick;
        int method;
        QString label;
    };
    const Case cases[] = {
        {"", 0, "홍길동"},
        {"", 1, "홍길동"},
        {"", 3, "홍길동"},
        {"길동이", 0, "홍길동"},
        {"길동이", 1, "홍길동 (길동이)"},
        {"길동이", 2, "길동이 (홍길동)"},
        {"길동이", 3, "길동이"},
        {"길동이", 4, "홍길동"},
        {"길동이", -1, "홍길동"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(userLabel("홍길동", c.nick, c.method), c.label);
    }
}

TEST(UserTreeRulesTest, CompareByOrderPutsUsersFirstThenOwnDepartmentThenFavourites) {
    const _tagTreeData user10 = entry(1, "10");
    const _tagTreeData user20 = entry(0, "20");
    const _tagTreeData userSame = entry(3, "10");
    const _tagTreeData group5 = entry(6, "5", "영업부");
    const _tagTreeData groupOpen1 = entry(7, "1", "개발부");
    const _tagTreeData own = entry(6, "99", "내부서");
    const _tagTreeData favourite = entry(6, "50", "즐겨찾기", 'F');
    const _tagTreeData textOrder = entry(1, "  7abc");
    struct Case {
        const _tagTreeData* first;
        const _tagTreeData* second;
        int answer;
    };
    const Case cases[] = {
        {&group5, &user10, 1},    {&user10, &group5, 0},     {&groupOpen1, &user20, 1},
        {&user20, &user10, 1},    {&user10, &user20, 0},     {&user10, &userSame, 0},
        {&userSame, &user10, 0},  {&own, &group5, 0},        {&group5, &own, 1},
        {&own, &own, 0},          {&favourite, &group5, 0},  {&group5, &favourite, 1},
        {&favourite, &own, 1},    {&group5, &groupOpen1, 1}, {&groupOpen1, &group5, 0},
        {&textOrder, &user10, 0}, {&user10, &textOrder, 1},  {nullptr, &user10, 0},
        {&user10, nullptr, 1},    {nullptr, nullptr, 0},     {&group5, nullptr, 1},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(compareByOrder(c.first, c.second), c.answer);
    }
}

TEST(UserTreeRulesTest, CompareOnlineFirstPutsOfflineUsersAfterPresentOnes) {
    const _tagTreeData offline1 = entry(0, "1");
    const _tagTreeData online9 = entry(1, "9");
    const _tagTreeData busy5 = entry(5, "5");
    const _tagTreeData offline2 = entry(0, "2");
    const _tagTreeData group0 = entry(6, "0", "영업부");
    struct Case {
        const _tagTreeData* first;
        const _tagTreeData* second;
        int answer;
    };
    const Case cases[] = {
        {&offline1, &online9, 1},  {&online9, &offline1, 0}, {&offline1, &busy5, 1},
        {&online9, &busy5, 1},     {&busy5, &online9, 0},    {&offline2, &offline1, 1},
        {&offline1, &offline2, 0}, {&group0, &offline1, 1},  {&offline1, &group0, 0},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(compareOnlineFirst(c.first, c.second), c.answer);
    }
    EXPECT_EQ(comparatorForMethod(1), &compareOnlineFirst);
    EXPECT_EQ(comparatorForMethod(0), &compareByOrder);
    EXPECT_EQ(comparatorForMethod(7), &compareByOrder);
}

TEST(UserTreeRulesTest, PhoneToolTipByState) {
    const QString expected[] = {"전화없음", "통화가능", "통화중", "통화중", "", ""};
    for (int state = 0; state < 6; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(phoneToolTipText(state), expected[state]);
    }
}

class UserToolTipTextTest : public ::testing::Test {
protected:
    void SetUp() override { CDBEmulator::Instance().Clear(); }
    void TearDown() override { CDBEmulator::Instance().Clear(); }

    static UserToolTipSource source() {
        UserToolTipSource s;
        s.userId = "hong";
        s.name = "홍길동#과장#a3#a4#a5#a6#a7#a8";
        s.departmentName = "영업부#d2#d3#d4#d5#d6#d7#d8";
        s.presence = 2;
        return s;
    }
};

TEST_F(UserToolTipTextTest, FixedLayoutsWhenTheIndexIsNotInUse) {
    UserToolTipSource s = source();
    s.name = "홍길동";
    EXPECT_EQ(userToolTipText(s), "이  름: 홍길동\r\n(자리 비움)");
    s.nickName = "길동이";
    EXPECT_EQ(userToolTipText(s), "이  름: 홍길동\r\n대화명: 길동이\r\n(자리 비움)");
    // The index is in use only with "Y" and a non-empty layout.
    s.tooltipIndex = "아이디|1";
    s.tooltipIndexUse = "y";
    EXPECT_EQ(userToolTipText(s), "이  름: 홍길동\r\n대화명: 길동이\r\n(자리 비움)");
    s.tooltipIndex.clear();
    s.tooltipIndexUse = "Y";
    EXPECT_EQ(userToolTipText(s), "이  름: 홍길동\r\n대화명: 길동이\r\n(자리 비움)");
}

TEST_F(UserToolTipTextTest, ConfiguredLayoutTakesItsLinesFromTheIndexPieces) {
    struct Case {
        QString index;
        QString nick;
        QString text;
    };
    const Case cases[] = {
        {"아이디|1#이름|2#직위|3", "", "아이디: hong\r\n이름: 홍길동\r\n직위: 과장\r\n(자리 비움)"},
        {"대화명|0#부서|10#끝|17", "길동이",
         "대화명: 길동이\r\n부서: 영업부\r\n끝: d8\r\n(자리 비움)"},
        // A piece without "|" has no label and takes its index from the whole piece.
        {"9", "", ": a8\r\n(자리 비움)"},
        // The nickname line needs a nickname; indexes past 17 give no line.
        {"대화명|0#아무|18#아이디|1#", "", "아이디: hong\r\n(자리 비움)"},
        // Empty pieces inside are kept and read as index 0.
        {"아이디|1##직위|3", "길동이", "아이디: hong\r\n: 길동이\r\n직위: 과장\r\n(자리 비움)"},
        {"아무|99", "", "(자리 비움)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index.toStdString());
        UserToolTipSource s = source();
        s.tooltipIndexUse = "Y";
        s.tooltipIndex = c.index;
        s.nickName = c.nick;
        EXPECT_EQ(userToolTipText(s), c.text);
    }
}

TEST(UserTreeRulesTest, SpotsOfAnItem) {
    const QRect text(40, 20, 60, 18);
    EXPECT_EQ(spotOf(text, QPoint(40, 20)), ItemSpot::Text);
    EXPECT_EQ(spotOf(text, QPoint(99, 37)), ItemSpot::Text);
    EXPECT_EQ(spotOf(text, QPoint(100, 20)), ItemSpot::PhoneSquare);
    EXPECT_EQ(spotOf(text, QPoint(115, 35)), ItemSpot::PhoneSquare);
    EXPECT_EQ(spotOf(text, QPoint(116, 20)), ItemSpot::Elsewhere);
    EXPECT_EQ(spotOf(text, QPoint(100, 36)), ItemSpot::Elsewhere);
    EXPECT_EQ(spotOf(text, QPoint(39, 25)), ItemSpot::Elsewhere);
}

TEST(UserTreeRulesTest, ClickDecisions) {
    ClickFacts user;
    user.hasItem = true;
    user.hasData = true;
    user.selected = true;
    ClickFacts group = user;
    group.isGroup = true;
    group.hasChildren = true;

    struct Case {
        const char* what;
        ClickFacts facts;
        ClickAction action;
    };
    auto with = [](ClickFacts f, auto change) {
        change(f);
        return f;
    };
    const Case cases[] = {
        {"no item", ClickFacts{}, ClickAction::None},
        {"available, own phone free",
         with(user, [](ClickFacts& f) { f.onPhoneSquare = true, f.phoneState = 1; }),
         ClickAction::CallOfficePhone},
        {"available, own phone busy",
         with(user,
              [](ClickFacts& f) { f.onPhoneSquare = true, f.phoneState = 1, f.ownPhoneState = 3; }),
         ClickAction::TransferToOfficePhone},
        {"unavailable with normal phones",
         with(user,
              [](ClickFacts& f) {
                  f.onPhoneSquare = true, f.phoneState = 4, f.supportNormalPhone = true;
              }),
         ClickAction::CallOfficePhone},
        {"unavailable without normal phones",
         with(user, [](ClickFacts& f) { f.onPhoneSquare = true, f.phoneState = 4; }),
         ClickAction::Select},
        {"busy phone", with(user, [](ClickFacts& f) { f.onPhoneSquare = true, f.phoneState = 2; }),
         ClickAction::Select},
        {"phone square without data",
         with(user,
              [](ClickFacts& f) { f.onPhoneSquare = true, f.phoneState = 1, f.hasData = false; }),
         ClickAction::Select},
        {"available, not on the square", with(user, [](ClickFacts& f) { f.phoneState = 1; }),
         ClickAction::Select},
        {"closed group", group, ClickAction::ExpandGroup},
        {"open group", with(group, [](ClickFacts& f) { f.expanded = true; }),
         ClickAction::CollapseGroup},
        {"closed empty group", with(group, [](ClickFacts& f) { f.hasChildren = false; }),
         ClickAction::Select},
        {"group on its phone square",
         with(group, [](ClickFacts& f) { f.onPhoneSquare = true, f.phoneState = 0; }),
         ClickAction::ExpandGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decideClick(c.facts), c.action);
    }
}

TEST(UserTreeRulesTest, DragScrollsNearTheTopAndBottomEdges) {
    const QRect client(100, 200, 150, 300);  // bottom edge at y 500
    struct Case {
        QPoint cursor;
        int step;
    };
    const Case cases[] = {
        {{150, 200}, -1}, {{150, 210}, -1}, {{150, 190}, -1}, {{150, 211}, 0},
        {{150, 489}, 0},  {{150, 490}, 1},  {{150, 510}, 1},  {{150, 511}, 0},
        {{100, 205}, -1}, {{250, 495}, 1},  {{99, 205}, 0},   {{251, 495}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor.y());
        EXPECT_EQ(dragScrollStep(client, c.cursor), c.step);
    }
    const FileDragScroll corner = fileDragScroll(QRect(0, 0, 100, 100), QPoint(5, 95));
    EXPECT_EQ(corner.vertical, 1);
    EXPECT_EQ(corner.horizontal, -1);
    const FileDragScroll middle = fileDragScroll(QRect(0, 0, 100, 100), QPoint(50, 50));
    EXPECT_EQ(middle.vertical, 0);
    EXPECT_EQ(middle.horizontal, 0);
    const FileDragScroll topRight = fileDragScroll(QRect(0, 0, 100, 100), QPoint(90, 10));
    EXPECT_EQ(topRight.vertical, -1);
    EXPECT_EQ(topRight.horizontal, 1);
}

}  // namespace
