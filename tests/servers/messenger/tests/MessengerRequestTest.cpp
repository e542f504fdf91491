// What the messenger server double answers a logged-in raw client: "UDT",
// "USR", "USEARCH" and "Con", with window ids echoed as they came.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

struct RequestCase {
    const char* name;
    QByteArray request;
    QByteArray answer;  // everything the server sends for it
};

void PrintTo(const RequestCase& value, std::ostream* out) {
    *out << value.name;
}

using MessengerRequestOrderTest = ServerTest;

class MessengerRequestTest : public ServerTest,
                             public ::testing::WithParamInterface<RequestCase> {};

TEST_P(MessengerRequestTest, AnswersExactly) {
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    say(client, 0, GetParam().request);
    expectNext(client, GetParam().answer);
    expectNothingMore(client, 0);
}

const QByteArray kLeeRow = "\tlee\tD2\t\t0\t" + wire("이영희#대리") + "\t2\t\t\f";
const QByteArray kKimRow =
    "\tkim\tD1\t10.1.1.1\t1\t" + wire("김철수#과장") + "\t1\t10\t" + wire("별명") + "\f";
const QByteArray kD2Row = "\tD2\tD1\t\t6\t" + wire("개발팀") + "\t2\t\t\f";

INSTANTIATE_TEST_SUITE_P(
    Requests, MessengerRequestTest,
    ::testing::Values(
        RequestCase{"UdtKnownUser", "UDT\tkim\tlee\f", "Organization" + kLeeRow},
        RequestCase{"UdtOwnEntryShowsTheLiveAddress", "UDT\tkim\tkim\f", "Organization" + kKimRow},
        RequestCase{"UdtUnknownUser", "UDT\tkim\tnobody\f", ""},
        RequestCase{"UdtOnBehalfOfAnother", "UDT\tlee\tlee\f", ""},
        RequestCase{"UdtTooShort", "UDT\tlee\f", ""},
        RequestCase{
            "UsrDepartmentForTheTree", "USR\tD1\tGRP\f",
            "WOrganization" + kD2Row + "WOrganization" + kKimRow + "OrganizationSubEnd\tD1\tGRP\f"},
        RequestCase{"UsrDepartmentForMyFolders", "USR\tD2\tGRP_MF\f",
                    "WOrganization" + kLeeRow + "OrganizationSubEnd\tD2\tGRP_MF\f"},
        RequestCase{"UsrDepartmentForAWindow", "USR\tD2\tGRP4294967295\f",
                    "WOrganization" + kLeeRow + "OrganizationSubEnd\tD2\tGRP4294967295\f"},
        RequestCase{"UsrUserForAWindow", "USR\tlee\t4294967295\f",
                    "UOrganization" + kLeeRow + "OrganizationSubEnd\tlee\t4294967295\f"},
        RequestCase{"UsrDepartmentEntryForAWindow", "USR\tD2\t00123\f",
                    "UOrganization" + kD2Row + "UOrganization" + kLeeRow +
                        "OrganizationSubEnd\tD2\t00123\f"},
        RequestCase{"UsrUnknownDepartment", "USR\tD9\tGRP\f", "OrganizationSubEnd\tD9\tGRP\f"},
        RequestCase{"UsrUnknownTag", "USR\tD1\tGRPX\f", ""},
        RequestCase{"UsrTagThatIsNoWindow", "USR\tD1\t12a\f", ""},
        RequestCase{"SearchByName", "USEARCH\t0\t" + wire("영희") + "\t555\f",
                    "SOrganization" + kLeeRow + "OrganizationSearchEnd\t555\f"},
        RequestCase{"SearchByNameSkipsPositions", "USEARCH\t0\t" + wire("과장") + "\t1\f",
                    "OrganizationSearchEnd\t1\f"},
        RequestCase{"SearchByDepartment", "USEARCH\t1\t" + wire("본사") + "\t4294967295\f",
                    "SOrganization" + kKimRow + "OrganizationSearchEnd\t4294967295\f"},
        RequestCase{"SearchLeavesHiddenUsersOut", "USEARCH\t0\t" + wire("숨김") + "\t7\f",
                    "OrganizationSearchEnd\t7\f"},
        RequestCase{"SearchOfAnUnknownKind", "USEARCH\t2\t" + wire("김") + "\t7\f",
                    "OrganizationSearchEnd\t7\f"},
        RequestCase{"SearchForNothing", "USEARCH\t0\t\t7\f", "OrganizationSearchEnd\t7\f"},
        RequestCase{"KeepAlive", "Con\t101010\f", "nop\f"},
        RequestCase{"UnknownRequest", "APD\tlee\f", ""}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST_F(MessengerRequestOrderTest, RequestsPackedIntoOneWriteAreAnsweredInOrder) {
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    say(client, 0, "Con\t1\fUDT\tkim\tlee\fCon\t2\f");
    expectNext(client, "nop\f");
    expectNext(client, "Organization" + kLeeRow);
    expectNext(client, "nop\f");
}

TEST_F(MessengerRequestOrderTest, ARequestMayArriveInPieces) {
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    for (const char* piece : {"UD", "T\tkim", "\tl", "ee", "\f"})
        say(client, 0, piece);
    expectNext(client, "Organization" + kLeeRow);
    expectNothingMore(client, 0);
}

}  // namespace
}  // namespace messengerserver::test
