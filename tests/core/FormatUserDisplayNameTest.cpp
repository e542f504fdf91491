#include <gtest/gtest.h>

#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"

namespace {

class DisplayName : public ::testing::Test {
protected:
    void SetUp() override { CDBEmulator::Instance().Clear(); }
    void TearDown() override { CDBEmulator::Instance().Clear(); }
    void configure(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            CDBEmulator::Instance().AddConfigurationInfo(line);
    }
};

struct SplitCase {
    const char* text;
    int result;
    const char* parts[8];
};

TEST_F(DisplayName, SplitUserDetail) {
    const SplitCase cases[] = {
        {"Kim:x#Manager:y#p3:z#p4#p5#p6#p7#p8#p9",
         1,
         {"Kim", "Manager", "p3:z", "p4", "p5", "p6", "p7", "p8"}},
        {"Kim", 1, {"Kim", "", "", "", "", "", "", ""}},
        {"Kim##p3", 1, {"Kim", "", "p3", "", "", "", "", ""}},
        {"Kim#Manager#", 1, {"Kim", "Manager", "", "", "", "", "", ""}},
        {"#Manager", 0, {"", "Manager", "", "", "", "", "", ""}},
        {":suffix#Manager", 0, {"", "Manager", "", "", "", "", "", ""}},
        {"홍길동:1#과장", 1, {"홍길동", "과장", "", "", "", "", "", ""}},
    };
    for (const SplitCase& c : cases) {
        QString parts[8] = {"old", "old", "old", "old", "old", "old", "old", "old"};
        EXPECT_EQ(SplitUserDetail(QString::fromUtf8(c.text), parts[0], parts[1], parts[2], parts[3],
                                  parts[4], parts[5], parts[6], parts[7]),
                  c.result)
            << c.text;
        for (int part = 0; part < 8; ++part)
            EXPECT_EQ(parts[part], QString::fromUtf8(c.parts[part]))
                << c.text << " part " << part + 1;
    }
}

TEST_F(DisplayName, EmptyTextLeavesTheOutputsAlone) {
    QString p[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    EXPECT_EQ(SplitUserDetail("", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 0);
    EXPECT_EQ(p[0], "a");
    EXPECT_EQ(p[7], "h");
    EXPECT_EQ(FormatUserDisplayName(""), "");
}

TEST_F(DisplayName, ShorterSplitters) {
    const QString text = "Kim#Manager#p3#p4#p5#p6#p7#p8";
    QString p1, p2, p3, p4, p5, p6, p7;
    EXPECT_EQ(GetUserDetail(text, p1, p2, p3, p4, p5, p6, p7), 1);
    EXPECT_EQ(p7, "p7");
    QString q1, q2, q3, q4;
    EXPECT_EQ(GetUserDetailParts(text, q1, q2, q3, q4), 1);
    EXPECT_EQ(q4, "p4");
    QString r1, r2, r3, r4, r5;
    EXPECT_EQ(GetUserDetailParts(text, r1, r2, r3, r4, r5), 1);
    EXPECT_EQ(r5, "p5");
    QString s1, s2, s3, s4, s5, s6;
    EXPECT_EQ(GetUserDetailParts(text, s1, s2, s3, s4, s5, s6), 1);
    EXPECT_EQ(s6, "p6");
    QString name;
    EXPECT_EQ(GetUserDetailName("Kim:1#Manager", name), 1);
    EXPECT_EQ(name, "Kim");
    EXPECT_EQ(GetUserDetailName("#Manager", name), 0);
    EXPECT_EQ(name, "");
}

struct LabelCase {
    const char* name;
    std::initializer_list<const char*> config;
    const char* text;
    const char* label;
};

TEST_F(DisplayName, Labels) {
    const LabelCase cases[] = {
        {"position shown by default", {}, "Kim:1#Manager:2#Sales", "Kim Manager"},
        {"position hidden", {"USE_POSITION:N"}, "Kim:1#Manager:2", "Kim"},
        {"position shown for other values", {"USE_POSITION:n"}, "Kim#Manager", "Kim Manager"},
        {"no position part", {}, "Kim", "Kim"},
        {"detail of part 3",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:4", "USE_DETAIL_INFO_DELIMITER:, "},
         "Kim#Manager#Sales",
         "Kim Manager (Sales)"},
        {"delimiter after a part that is not the last index",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:4|5", "USE_DETAIL_INFO_DELIMITER:, "},
         "Kim#Manager#Sales",
         "Kim Manager (Sales, )"},
        {"two parts",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:5|4", "USE_DETAIL_INFO_DELIMITER:/"},
         "Kim#Manager#Sales#Seoul",
         "Kim Manager (Seoul/Sales)"},
        {"index 2 selects the name",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:2", "USE_DETAIL_INFO_DELIMITER:/"},
         "Kim#Manager",
         "Kim Manager (Kim)"},
        {"indexes outside 2 to 9 add nothing",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:1|10|x", "USE_DETAIL_INFO_DELIMITER:/"},
         "Kim#Manager#a#b#c#d#e#f",
         "Kim Manager"},
        {"index 9 selects part 8",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:9", "USE_DETAIL_INFO_DELIMITER:/"},
         "Kim#Manager#a#b#c#d#e#f",
         "Kim Manager (f)"},
        {"detail off unless Y",
         {"USE_DETAIL_INFO:y", "USE_DETAIL_INFO_INDEX:4"},
         "Kim#Manager#Sales",
         "Kim Manager"},
        {"parts 2, 3, 5 and 7 empty: no suffix",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:2|5|7|9", "USE_DETAIL_INFO_DELIMITER:/"},
         "Kim###p4##p6##p8",
         "Kim"},
        {"part 5 alone opens the suffix",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:5|6", "USE_DETAIL_INFO_DELIMITER:/"},
         "Kim###p4#p5",
         "Kim (p4/p5)"},
        {"selected parts all empty",
         {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:5"},
         "Kim#Manager",
         "Kim Manager"},
        {"hidden position with detail",
         {"USE_POSITION:N", "USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:3"},
         "Kim#Manager",
         "Kim (Manager)"},
        {"empty name", {}, "#Manager", ""},
        {"position only", {"USE_DETAIL_INFO:Y", "USE_DETAIL_INFO_INDEX:3"}, "#Manager", ""},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDBEmulator::Instance().Clear();
        configure(c.config);
        EXPECT_EQ(FormatUserDisplayName(c.text, 0), c.label);
        EXPECT_EQ(FormatUserDisplayName(c.text, 1), c.label);
    }
}

}  // namespace
