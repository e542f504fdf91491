// A group message reaches the users it names: the members of departments
// with or without their sub-departments and the users named, each once,
// never the sender; the record goes out as it came.

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/servers/messenger/GroupMessageAudience.h"
#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

constexpr char kTreeOrganisation[] =
    "[departments]\n"
    "D1\t0\t7\t1\t본사\n"
    "D2\tD1\t6\t2\t개발팀\n"
    "D3\tD2\t6\t3\t플랫폼파트\n"
    "D4\t0\t7\t4\t지사\n"
    "[users]\n"
    "boss\tD1\tpw\t1\t1\t\t\t대표\n"
    "ann\tD1\tpw\t1\t2\t\t\t안나\n"
    "dev\tD2\tpw\t1\t1\t\t\t개발자\n"
    "deep\tD3\tpw\t1\t1\t\t\t깊은\n"
    "far\tD4\tpw\t1\t1\t\t\t먼곳\n"
    "top\t0\tpw\t1\t1\t\t\t맨위\n"
    "hid\tHIDDEN\tpw\t1\t1\t\t\t숨김\n";

struct AudienceCase {
    const char* name;
    const char* withSub;
    const char* withoutSub;
    const char* users;
    QStringList expected;
};

void PrintTo(const AudienceCase& value, std::ostream* out) {
    *out << value.name;
}

class GroupMessageAudienceTest : public ::testing::TestWithParam<AudienceCase> {};

TEST_P(GroupMessageAudienceTest, NamesEveryMemberOnceWithoutTheSender) {
    QString error;
    const std::optional<Organisation> organisation =
        OrganisationFile::parse(kTreeOrganisation, &error);
    ASSERT_TRUE(organisation) << error.toStdString();
    const AudienceCase& c = GetParam();
    EXPECT_EQ(groupMessageAudience(*organisation, QStringLiteral("ann"),
                                   QString::fromUtf8(c.withSub), QString::fromUtf8(c.withoutSub),
                                   QString::fromUtf8(c.users)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupMessageAudienceTest,
    ::testing::Values(
        AudienceCase{"department_with_sub_departments_depth_first", "D1", "", "",
                     {"boss", "dev", "deep"}},
        AudienceCase{"department_alone", "", "D1", "", {"boss"}},
        AudienceCase{"middle_department_with_its_own", "D2", "", "", {"dev", "deep"}},
        AudienceCase{"users_in_list_order", "", "", "far;top;hid", {"far", "top", "hid"}},
        AudienceCase{"each_user_once", "D2", "D2;D3", "deep;dev;far;far", {"dev", "deep", "far"}},
        AudienceCase{"the_sender_never", "", "D1", "ann", {"boss"}},
        AudienceCase{"unknown_and_top_ids_skipped", "D9;0;ZERO", "HIDDEN", "nobody;;", {}},
        AudienceCase{"nothing_named", "", "", "", {}}),
    [](const ::testing::TestParamInfo<AudienceCase>& info) { return info.param.name; });

class MessengerGroupMessageTest : public TwoUserServerTest {
protected:
    // kim (of D1) sends; what lee (of D2, below D1) hears next.
    void kimSends(const QByteArray& fields) { say(kim_, 0, "GMSG\t" + fields + "\f"); }
};

TEST_F(MessengerGroupMessageTest, OnlineMembersHearTheRecordAsItCame) {
    logInBoth();
    const QByteArray record = "AAAAAAAAAAAAAAAAAAAAAA==BBBBBBBBBBBBBBBBBBBBBB==";
    kimSends("D1\t\t\t" + record);
    expectNext(lee_, "SYSTEM\tGMSG\t" + record + "\f");
    // D1 alone holds kim, the sender, only.
    kimSends("\tD1\t\tONE==");
    kimSends("\tD2\t\tTWO==");
    expectNext(lee_, "SYSTEM\tGMSG\tTWO==\f");
    kimSends("D1;D2\tD2\tlee;kim;lee\tTHREE==");
    expectNext(lee_, "SYSTEM\tGMSG\tTHREE==\f");
    expectNothingMore(lee_, 1);
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerGroupMessageTest, MembersWithoutASessionGetNothing) {
    logIn(kim_, 0, "kim\tpw1", "10.1.1.1");
    kimSends("D1\t\tlee\tLOST==");
    logIn(lee_, 1, "lee\tpw2", "10.2.2.2");
    expectNothingMore(lee_, 1);
}

}  // namespace
}  // namespace messengerserver::test
