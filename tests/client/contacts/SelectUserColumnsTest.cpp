#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/contacts/SelectUserColumns.h"
#include "core/CDBEmulator.h"

namespace {

// A layout as "header/width/code" per column, then the id column's index.
std::string describe(const SelectUserLayout& layout) {
    std::string text = layout.configured ? "configured:" : "default:";
    for (const SelectUserColumn& column : layout.columns)
        text += " " + column.header.toStdString() + "/" + std::to_string(column.width) + "/" +
                std::to_string(column.code);
    return text + " id=" + std::to_string(layout.idColumn);
}

TEST(SelectUserColumnsTest, TheServerSettingsChooseTheColumns) {
    struct Case {
        const char* inUse;
        const char* index;
        const char* layout;
    };
    const Case cases[] = {
        {"N", "이름|2|80", "default: 이름/150/0 부서/160/0 아이디/0/0 id=2"},
        {"y", "이름|2|80", "default: 이름/150/0 부서/160/0 아이디/0/0 id=2"},
        {"Y ", "이름|2|80", "default: 이름/150/0 부서/160/0 아이디/0/0 id=2"},
        {"Y", "", "default: 이름/150/0 부서/160/0 아이디/0/0 id=2"},
        {"Y", "이름|2|80", "configured: 아이디/0/0 이름/80/2 id=0"},
        // No "|", no header or no width: no column; a code that is no
        // number is 0; the width is read as far as it is a number.
        {"Y", "a|1|10#b|x|20#|3|5#c|4|#d#e|5|30|junk#f|9",
         "configured: 아이디/0/0 a/10/1 b/20/0 e/30/5 id=0"},
        {"Y", "#", "configured: 아이디/0/0 id=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inUse) + " / " + c.index);
        EXPECT_EQ(
            describe(selectUserLayout(QString::fromUtf8(c.inUse), QString::fromUtf8(c.index))),
            c.layout);
    }
}

TEST(SelectUserColumnsTest, EachCodeShowsItsPartOfTheUser) {
    const QStringList details =
        selectUserDetailParts(QStringLiteral("김가람:kg#과장:01#부서3#내선#메일#휴대#칠#팔"));
    ASSERT_EQ(details.size(), 8);
    const struct {
        int code;
        const char* value;
    } cases[] = {{1, "kim"},  {2, "김가람"}, {3, "과장"}, {4, "개발부"}, {5, "내선"}, {6, "메일"},
                 {7, "휴대"}, {8, "칠"},     {9, "팔"},   {0, ""},       {10, ""},    {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(
            selectUserColumnValue(c.code, QStringLiteral("kim"), details, QStringLiteral("개발부"))
                .toStdString(),
            c.value);
    }
    EXPECT_EQ(selectUserDetailParts(QString()), QStringList(8)) << "an empty text has empty parts";
}

TEST(SelectUserColumnsTest, TheTextForAnotherProgramHasThreeFieldsPerUserWithoutSeparators) {
    EXPECT_EQ(pickedUsersText({}), QString());
    const std::vector<PickedUser> users = {
        {QStringLiteral("김:가;람"), QStringLiteral("k;i:m"), QStringLiteral("개발;부:")},
        {QStringLiteral("이보람"), QStringLiteral("lee"), QString()},
    };
    EXPECT_EQ(pickedUsersText(users).toStdString(), "김가람:kim:개발부;이보람:lee:;");
}

TEST(SelectUserColumnsTest, TheDepartmentNameIsTheFirstPartOfTheParentsNameText) {
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.Clear();
    directory.SetFetchPause([](std::chrono::milliseconds) {});
    directory.AddOrganization("D1", "0", "", "7", "개발부:dev#본부", "1");
    directory.AddOrganization("u1", "D1", "", "1", "일번", "1");
    directory.AddOrganization("u0", "0", "", "1", "영번", "1");
    directory.AddOrganization("uz", "ZERO", "", "1", "제로", "1");
    directory.AddOrganization("ux", "DX", "", "1", "부서없음", "1");
    const struct {
        const char* user;
        const char* department;
    } cases[] = {{"u1", "개발부"}, {"u0", ""}, {"uz", ""}, {"ux", ""}, {"nobody", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(selectUserDepartmentName(QString::fromUtf8(c.user)).toStdString(), c.department);
    }
    directory.SetFetchPause(nullptr);
    directory.Clear();
}

}  // namespace
