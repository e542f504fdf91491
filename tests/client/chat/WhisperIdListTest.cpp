// The ids of a chat's "WhisperJoin" and "WhisperInvite" texts.
#include <gtest/gtest.h>

#include "client/chat/WhisperIdList.h"

namespace {

struct IdListCase {
    const char* text;
    QStringList ids;
};

TEST(ReadWhisperIdList, BlanksEndIdsAndTabsAndFormFeedsAreDropped) {
    const IdListCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"kimmj", {"kimmj"}},
        // Peers put a blank after every id.
        {"kimmj leesy ", {"kimmj", "leesy"}},
        {"kimmj  leesy", {"kimmj", "leesy"}},
        {" kimmj", {"kimmj"}},
        // A TAB is no separator: the two ids read as one.
        {"kimmj\tleesy ", {"kimmjleesy"}},
        {"kim\fmj leesy\f", {"kimmj", "leesy"}},
        {"\t \f ", {}},
        // Duplicates stay; the view skips ids that already take part.
        {"a a b", {"a", "a", "b"}},
        {"박지훈 chosw", {"박지훈", "chosw"}},
    };
    for (const IdListCase& c : cases) {
        EXPECT_EQ(ReadWhisperIdList(QString::fromUtf8(c.text)), c.ids) << "'" << c.text << "'";
    }
}

TEST(ReadWhisperIdList, OtherWhitespaceBelongsToTheId) {
    EXPECT_EQ(ReadWhisperIdList(u"a\r\nb c"), (QStringList{"a\r\nb", "c"}));
}

}  // namespace
