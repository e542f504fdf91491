// The word a search sends and the two-character rule it must pass.
#include <QString>

#include <gtest/gtest.h>

#include "client/contacts/SearchWordRule.h"

namespace {

struct WordCase {
    const char* name;
    QString typed;
    QString sent;
    int characters;
    bool longEnough;
};

class SearchWordRuleTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(SearchWordRuleTest, SendsTheTrimmedWordAndCountsCodePageCharacters) {
    const WordCase& c = GetParam();
    const QString sent = search_word::wordToSend(c.typed);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(search_word::codePageCharacterCount(sent), c.characters);
    EXPECT_EQ(search_word::isLongEnough(sent), c.longEnough);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SearchWordRuleTest,
    ::testing::Values(
        // Blanks go before tabs: a blank after the tabs stays.
        WordCase{"BlankTabBlank", QStringLiteral(" \t ab"), QStringLiteral(" ab"), 3, true},
        WordCase{"TabBeforeBlanks", QStringLiteral("\t  ab"), QStringLiteral("  ab"), 4, true},
        WordCase{"TabsAndFormFeedsInside", QStringLiteral("ab\tcd\f"), QStringLiteral("abcd"), 4,
                 true},
        WordCase{"AFormFeedFirst", QStringLiteral("\fab"), QStringLiteral("ab"), 2, true},
        // What is left after the tab is taken out is too short.
        WordCase{"LetterAndTab", QStringLiteral("a\t"), QStringLiteral("a"), 1, false},
        WordCase{"OneSyllable", QStringLiteral("가"), QStringLiteral("가"), 1, false},
        WordCase{"OneSyllableAfterBlanks", QStringLiteral("  가"), QStringLiteral("가"), 1, false},
        WordCase{"LetterAndBlank", QStringLiteral("a "), QStringLiteral("a "), 2, true},
        WordCase{"TwoSyllables", QStringLiteral("가나"), QStringLiteral("가나"), 2, true},
        WordCase{"OneLetter", QStringLiteral("a"), QStringLiteral("a"), 1, false},
        // Two UTF-16 units, one character the code page sends as one "?".
        WordCase{"OneCharacterOutsideTheBasicPlane", QString::fromUcs4(U"\U0001F600", 1),
                 QString::fromUcs4(U"\U0001F600", 1), 1, false},
        WordCase{"Nothing", QString(), QString(), 0, false},
        WordCase{"OnlyBlanksAndTabs", QStringLiteral("  \t\t"), QString(), 0, false}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return info.param.name; });

}  // namespace
