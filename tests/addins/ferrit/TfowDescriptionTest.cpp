// The file list handed to the transfer-progress control, and its numbers.
#include <cstdint>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "addins/ferrit/TfowDescription.h"

namespace {

struct DescriptionCase {
    const char* description;
    std::vector<TfowDescriptionEntry> expected;
};

void PrintTo(const DescriptionCase& c, std::ostream* os) {
    *os << '"' << c.description << '"';
}

class TfowDescriptionGrammar : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(TfowDescriptionGrammar, GivesTheWellFormedEntriesInOrder) {
    const DescriptionCase& c = GetParam();
    const std::vector<TfowDescriptionEntry> entries =
        ParseTfowDescription(QString::fromUtf8(c.description));
    ASSERT_EQ(entries.size(), c.expected.size()) << c.description;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].fileName, c.expected[i].fileName) << c.description << " #" << i;
        EXPECT_EQ(entries[i].size, c.expected[i].size) << c.description << " #" << i;
        EXPECT_EQ(entries[i].sequenceIndex, c.expected[i].sequenceIndex)
            << c.description << " #" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TfowDescriptionGrammar,
    ::testing::Values(DescriptionCase{"a.txt:100:7", {{"a.txt", 100, 7}}},
                      DescriptionCase{"a.txt:2048:1::b.txt:1048576:2",
                                      {{"a.txt", 2048, 1}, {"b.txt", 1048576, 2}}},
                      // The last entry has one field.
                      DescriptionCase{"a.txt:2048:1::::b.txt", {{"a.txt", 2048, 1}}},
                      DescriptionCase{"::a.txt:5:1::", {{"a.txt", 5, 1}}}, DescriptionCase{"", {}},
                      DescriptionCase{"::::", {}},
                      // An empty last field is not counted; an empty middle one is.
                      DescriptionCase{"a.txt:5:", {}}, DescriptionCase{"a.txt::1", {}},
                      DescriptionCase{":5:1", {{"", 5, 1}}}, DescriptionCase{"a.txt:5:1:9", {}},
                      DescriptionCase{"a.txt:5", {}},
                      // A third colon after "::" leaves an entry of four fields.
                      DescriptionCase{"a.txt:5:1:::b.txt:6:2", {{"a.txt", 5, 1}}},
                      DescriptionCase{"a.txt:x:-3", {{"a.txt", 0, -3}}},
                      DescriptionCase{"a.txt: 12kb: +4z", {{"a.txt", 12, 4}}},
                      DescriptionCase{"big.iso:3000000000:2147483647",
                                      {{"big.iso", 3000000000ULL, 2147483647}}},
                      DescriptionCase{"보고서.hwp:10:0", {{"보고서.hwp", 10, 0}}}));

TEST(TfowDescriptionNumbers, ReadLikeTheRunTimeAndStopAtTheLimits) {
    EXPECT_EQ(ReadTfowUnsigned(QStringLiteral("  \t42abc")), 42u);
    EXPECT_EQ(ReadTfowUnsigned(QStringLiteral("abc")), 0u);
    EXPECT_EQ(ReadTfowUnsigned(QStringLiteral("18446744073709551615")),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ReadTfowUnsigned(QStringLiteral("99999999999999999999999")),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ReadTfowSigned(QStringLiteral(" -17x")), -17);
    EXPECT_EQ(ReadTfowSigned(QStringLiteral("-")), 0);
    EXPECT_EQ(ReadTfowSigned(QStringLiteral("-2147483648")), std::numeric_limits<int>::min());
    EXPECT_EQ(ReadTfowSigned(QStringLiteral("99999999999")), std::numeric_limits<int>::max());
    EXPECT_EQ(ReadTfowSigned(QStringLiteral("-99999999999")), std::numeric_limits<int>::min());
}

}  // namespace
