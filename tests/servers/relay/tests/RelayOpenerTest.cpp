// The relay's reading of openers: every form it accepts, with what it takes
// from it, and the near misses it must not take.

#include <gtest/gtest.h>

#include "platform/Cp949Codec.h"
#include "tests/servers/relay/RelayOpener.h"

namespace relayserver::test {
namespace {

using Kind = RelayOpener::Kind;

struct UnterminatedCase {
    const char* bytes;
    Kind kind;
    quint64 number;
    const char* user;
    const char* key;
    const char* name;
};

class UnterminatedOpenerTest : public ::testing::TestWithParam<UnterminatedCase> {};

TEST_P(UnterminatedOpenerTest, TakesTheFields) {
    const UnterminatedCase& c = GetParam();
    const RelayOpener opener = RelayOpener::parseUnterminated(c.bytes);
    EXPECT_EQ(opener.kind, c.kind);
    EXPECT_EQ(opener.number, c.number);
    EXPECT_EQ(opener.user, QString::fromUtf8(c.user));
    EXPECT_EQ(opener.key, QString::fromUtf8(c.key));
    EXPECT_EQ(opener.name, QString::fromUtf8(c.name));
    EXPECT_FALSE(opener.due);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UnterminatedOpenerTest,
    ::testing::Values(
        UnterminatedCase{"putf\tbob\t4096", Kind::StoreFiles, 4096, "bob", "", ""},
        UnterminatedCase{"putm\tbob\t10", Kind::StoreNote, 10, "bob", "", ""},
        // Totals past 32 bits are read as they come.
        UnterminatedCase{"putf\tbob\t5000000000", Kind::StoreFiles, 5000000000ull, "bob", "", ""},
        UnterminatedCase{"putP\tkim\t2500", Kind::PictureUpperP, 2500, "kim", "", ""},
        UnterminatedCase{"putp\tkim\t0", Kind::PictureLowerP, 0, "kim", "", ""},
        UnterminatedCase{"PUTA\tg-1\ta.txt", Kind::PutAttachment, 0, "", "g-1", "a.txt"},
        UnterminatedCase{"GETA\tg-1\ta b.txt", Kind::GetAttachment, 0, "", "g-1", "a b.txt"},
        UnterminatedCase{"RCVCHKabc\t48", Kind::Receipt, 48, "abc", "", ""},
        UnterminatedCase{"get kim", Kind::GetStored, 0, "kim", "", ""}));

TEST(RelayOpenerTest, ReadsTheReservationTime) {
    const RelayOpener opener = RelayOpener::parseUnterminated("putm\tbob\t10\t2026\t3\t9\t14\t5");
    ASSERT_EQ(opener.kind, Kind::StoreNote);
    ASSERT_TRUE(opener.due);
    EXPECT_EQ(*opener.due, QDateTime(QDate(2026, 3, 9), QTime(14, 5)));
}

TEST(RelayOpenerTest, ReadsNamesInCodePage949) {
    const QString name = QString::fromUtf8("보고서.hwp");
    const RelayOpener opener =
        RelayOpener::parseUnterminated("GETA\tkey\t" + platform::Cp949Codec::encode(name));
    EXPECT_EQ(opener.kind, Kind::GetAttachment);
    EXPECT_EQ(opener.name, name);
}

class RefusedUnterminatedOpenerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedUnterminatedOpenerTest, IsUnknown) {
    EXPECT_EQ(RelayOpener::parseUnterminated(GetParam()).kind, Kind::Unknown) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    NearMisses, RefusedUnterminatedOpenerTest,
    ::testing::Values("", "putf", "putf\tbob", "putf\tbob\t", "putf\t\t10", "putf\tbob\t1x",
                      "putf\tbob\t-1", "putf\tbob\t10\t", "putf\tbob\t10\t2026\t3\t9\t14",
                      "putf\tbob\t10\t2026\t13\t9\t14\t5", "putf\tbob\t10\t2026\t2\t30\t14\t5",
                      "putf\tbob\t99999999999999999999", "PUTF\tbob\t10", "putP\tkim",
                      "putP\tkim\t1\t2", "PUTA\tkey", "PUTA\t\tname", "GETA\tkey\t", "RCVCHK\t48",
                      "RCVCHKabc", "RCVCHKabc\t", "RCVCHKabc\t4\t8", "get", "get ", "get  kim",
                      "get\tkim", "getkim", "get kim\tx", "hi", "putf\tbob\t10\f",
                      "unknown\tword"));

TEST(RelayOpenerTest, ReadsTheTerminatedOpeners) {
    EXPECT_EQ(RelayOpener::parseTerminated("hi").kind, Kind::Hi);
    const RelayOpener hello = RelayOpener::parseTerminated("hello\t4294967295");
    EXPECT_EQ(hello.kind, Kind::Hello);
    EXPECT_EQ(hello.number, 4294967295u);
    for (const char* miss : {"hi\tx", "hello", "hello\t", "hello\t4294967296", "hello\t1\t2",
                             "hello\tx1", "Hi", "get kim"})
        EXPECT_EQ(RelayOpener::parseTerminated(miss).kind, Kind::Unknown) << miss;
}

}  // namespace
}  // namespace relayserver::test
