#include <QStringListModel>

#include <gtest/gtest.h>

#include "skin/ComboCompletionRule.h"

namespace {

struct CompletionCase {
    const char* name;
    QStringList items;
    const char16_t* typed;
    int start;
    int end;
    int index;
    const char16_t* text;
    int selectionStart;
    int selectionEnd;
};

class ComboCompletionRuleTable : public testing::TestWithParam<CompletionCase> {};

TEST_P(ComboCompletionRuleTable, CompletesAsTheListAllows) {
    const CompletionCase& c = GetParam();
    const QStringListModel model(c.items);
    const ComboCompletion result =
        CompleteComboText(model, 0, QString::fromUtf16(c.typed), c.start, c.end);
    EXPECT_EQ(result.index, c.index);
    EXPECT_EQ(result.text, QString::fromUtf16(c.text));
    EXPECT_EQ(result.selectionStart, c.selectionStart);
    EXPECT_EQ(result.selectionEnd, c.selectionEnd);
}

const QStringList kFruit{QStringLiteral("apple"), QStringLiteral("Apricot")};

INSTANTIATE_TEST_SUITE_P(
    Cases, ComboCompletionRuleTable,
    testing::Values(
        CompletionCase{"OneLetter", kFruit, u"a", 1, 1, 0, u"apple", 1, 5},
        CompletionCase{"ThreeLetters", kFruit, u"app", 3, 3, 0, u"apple", 3, 5},
        CompletionCase{"WholeItem", kFruit, u"apple", 5, 5, 0, u"apple", 5, 5},
        CompletionCase{"OtherCaseOnly", kFruit, u"apr", 3, 3, -1, u"apr", 3, 3},
        CompletionCase{"ExactCaseFurtherDown", kFruit, u"Ap", 2, 2, 1, u"Apricot", 2, 7},
        CompletionCase{"ExactCaseAfterOtherCases",
                       {QStringLiteral("ABC"), QStringLiteral("Abc"), QStringLiteral("abcd")},
                       u"abc",
                       3,
                       3,
                       2,
                       u"abcd",
                       3,
                       4},
        CompletionCase{"NoItem", kFruit, u"pear", 4, 4, -1, u"pear", 4, 4},
        CompletionCase{"EmptyList", {}, u"a", 1, 1, -1, u"a", 1, 1},
        CompletionCase{"TypingInside", kFruit, u"aple", 1, 1, -1, u"aple", 1, 1},
        CompletionCase{"TypingInsideAMatch", kFruit, u"appl", 2, 2, 0, u"apple", 2, 2},
        CompletionCase{"NoSelection", kFruit, u"ap", -1, -1, 0, u"apple", 2, 5},
        CompletionCase{"Korean",
                       {QStringLiteral("가나다"), QStringLiteral("가라")},
                       u"가라",
                       2,
                       2,
                       1,
                       u"가라",
                       2,
                       2}),
    [](const testing::TestParamInfo<CompletionCase>& info) { return info.param.name; });

}  // namespace
