#include <gtest/gtest.h>

#include "launcher/UpdateVersion.h"

namespace {

struct VersionCase {
    const char* recorded;
    const char* listed;
    bool updateNeeded;
};

class UpdateVersionCases : public ::testing::TestWithParam<VersionCase> {};

TEST_P(UpdateVersionCases, DecideWhetherTheListedVersionIsNewer) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(IsUpdateNeeded(QString::fromLatin1(c.recorded), QString::fromLatin1(c.listed)),
              c.updateNeeded)
        << "recorded " << c.recorded << ", listed " << c.listed;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, UpdateVersionCases,
    ::testing::Values(VersionCase{"1.0.17", "1.0.17", false}, VersionCase{"1.0.16", "1.0.17", true},
                      // Numbers, not texts: 9 is less than 17.
                      VersionCase{"1.0.9", "1.0.17", true}, VersionCase{"1.0.17", "1.0.9", false},
                      // A newer recorded version is kept (no downgrade).
                      VersionCase{"2.0.0", "1.5.0", false}, VersionCase{"1.5.1", "1.5.0", false},
                      VersionCase{"3", "4", true}, VersionCase{"2.1", "2.1", false},
                      // A different number of pieces always means an update.
                      VersionCase{"1.2", "1.2.0", true}, VersionCase{"9.9.9", "1.0", true},
                      // Leading zeros are the same number.
                      VersionCase{"1.05", "1.5", false},
                      // Runs longer than any machine integer still compare as numbers.
                      VersionCase{"1.99999999999999999999", "1.100000000000000000000", true},
                      VersionCase{"1.100000000000000000000", "1.99999999999999999999", false},
                      // The placeholder version: equal to itself, older than any number.
                      VersionCase{"-1.-1.-1", "-1.-1.-1", false},
                      VersionCase{"1.0.0", "-1.-1.-1", false},
                      VersionCase{"-1.-1.-1", "1.0.0", true},
                      // A recorded text that is no number reads as 0; a trailing dot adds no piece.
                      VersionCase{"1.a", "1.1", true}, VersionCase{"1.2.", "1.2", false}));

}  // namespace
