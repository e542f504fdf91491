#include <map>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "launcher/CCmdLineParser.h"

namespace {

using Switches = std::map<QString, QString>;

Switches switchesOf(const CCmdLineParser& parser) {
    return Switches(parser.begin(), parser.end());
}

struct TextCase {
    const char* name;
    QString commandLine;
    Switches expected;
};

class CCmdLineParserText : public testing::TestWithParam<TextCase> {};

TEST_P(CCmdLineParserText, FindsTheSwitchesOfTheGrammar) {
    const TextCase& testCase = GetParam();
    EXPECT_EQ(switchesOf(CCmdLineParser(testCase.commandLine)), testCase.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CCmdLineParserText,
    testing::Values(
        TextCase{"MixedForms",
                 QStringLiteral("-a -b:1 /c:\"x y\" /d"),
                 {{"a", ""}, {"b", "1"}, {"c", "x y"}, {"d", ""}}},
        TextCase{"ColonAtTheVeryEnd", QStringLiteral("/k:"), {{"k", ""}}},
        TextCase{"FirstValueKept", QStringLiteral("/k:v /k:w"), {{"k", "v"}}},
        TextCase{"FirstValueKeptAcrossLetterCase", QStringLiteral("/Key:v /KEY:w"), {{"key", "v"}}},
        TextCase{"KeysLowerCasedValuesKeepCase",
                 QStringLiteral("/RunMode:uAc -VERSION:1.0.5"),
                 {{"runmode", "uAc"}, {"version", "1.0.5"}}},
        TextCase{"QuotedArgumentHoldsTokens",
                 QStringLiteral("/Version:1.0.5 /Argument:\"/arg:kim /arg:pw\""),
                 {{"version", "1.0.5"}, {"argument", "/arg:kim /arg:pw"}}},
        TextCase{"ProgramPathStartsKeys",
                 QStringLiteral("\"/opt/my-app/launcher\" /RunMode:UAC"),
                 {{"opt/my-app/launcher\"", ""}, {"runmode", "UAC"}}},
        TextCase{"UnclosedQuoteTakesTheRest", QStringLiteral("/a:\"x y /b:2"), {{"a", "x y /b:2"}}},
        TextCase{"UnquotedValueToTheEnd", QStringLiteral("/a:xyz"), {{"a", "xyz"}}},
        TextCase{"LoneSlashAtTheEnd", QStringLiteral("word /"), {}},
        TextCase{"NoSwitchAtAll", QStringLiteral("just words"), {}},
        TextCase{"EmptyText", QString(), {}},
        TextCase{"EmptyKeysDropped", QStringLiteral("/ -:v /k"), {{"k", ""}}},
        TextCase{"ValueAfterQuoteGoesOnAfterIt",
                 QStringLiteral("/a:\"q\"/b:2"),
                 {{"a", "q"}, {"b", "2"}}},
        TextCase{"DashInsideValueIsNotAKey", QStringLiteral("/a:x-y"), {{"a", "x-y"}}},
        TextCase{"EmptyQuotedValue", QStringLiteral("/a:\"\" /b"), {{"a", ""}, {"b", ""}}}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(CCmdLineParser, CaseSensitiveKeepsKeysAsWritten) {
    const CCmdLineParser parser(QStringLiteral("/RunMode:UAC /runmode:x"), true);
    EXPECT_EQ(switchesOf(parser), (Switches{{"RunMode", "UAC"}, {"runmode", "x"}}));
    EXPECT_TRUE(parser.IsSet(QStringLiteral("RunMode")));
    EXPECT_FALSE(parser.IsSet(QStringLiteral("RUNMODE")));
}

TEST(CCmdLineParser, LooksUpKeysWithoutRegardToCase) {
    const CCmdLineParser parser(QStringLiteral("/RunMode:UAC /Empty: /Flag"));
    EXPECT_TRUE(parser.IsSet(QStringLiteral("RUNMODE")));
    EXPECT_TRUE(parser.HasValue(QStringLiteral("runmode")));
    EXPECT_EQ(parser.ValueOf(QStringLiteral("RunMode")), QStringLiteral("UAC"));

    EXPECT_TRUE(parser.IsSet(QStringLiteral("empty")));
    EXPECT_FALSE(parser.HasValue(QStringLiteral("empty")));
    EXPECT_EQ(parser.ValueOf(QStringLiteral("Empty")), QString());
    EXPECT_TRUE(parser.IsSet(QStringLiteral("flag")));

    EXPECT_FALSE(parser.IsSet(QStringLiteral("missing")));
    EXPECT_FALSE(parser.HasValue(QStringLiteral("missing")));
    EXPECT_EQ(parser.ValueOf(QStringLiteral("missing")), std::nullopt);
}

TEST(CCmdLineParser, TryValueCopiesOnlyWhenTheKeyOccurs) {
    const CCmdLineParser parser(QStringLiteral("/a:1 /b"));
    QString value = QStringLiteral("untouched");
    EXPECT_FALSE(parser.TryValue(QStringLiteral("c"), value));
    EXPECT_EQ(value, QStringLiteral("untouched"));
    EXPECT_TRUE(parser.TryValue(QStringLiteral("A"), value));
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_TRUE(parser.TryValue(QStringLiteral("b"), value));
    EXPECT_EQ(value, QString());
}

TEST(CCmdLineParser, IteratesInKeyOrder) {
    const CCmdLineParser parser(QStringLiteral("/zeta:1 /alpha:2 /Mid:3"));
    QStringList keys;
    for (const auto& [key, value] : parser)
        keys.append(key);
    EXPECT_EQ(keys, (QStringList{"alpha", "mid", "zeta"}));
}

struct ArgvCase {
    const char* name;
    QStringList arguments;
    Switches expected;
};

class CCmdLineParserArgv : public testing::TestWithParam<ArgvCase> {};

TEST_P(CCmdLineParserArgv, TakesEachElementAsOneSwitch) {
    const ArgvCase& testCase = GetParam();
    EXPECT_EQ(switchesOf(CCmdLineParser::FromArguments(testCase.arguments)), testCase.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CCmdLineParserArgv,
    testing::Values(
        ArgvCase{"ValueKeepsBlanksAndQuotes",
                 {"/Argument:/arg:kim /arg:pa \"ss", "-RunMode:UAC"},
                 {{"argument", "/arg:kim /arg:pa \"ss"}, {"runmode", "UAC"}}},
        ArgvCase{"ValueIsTheRestAfterTheFirstColon",
                 {"/Argument:/arg:http://host:8080/x"},
                 {{"argument", "/arg:http://host:8080/x"}}},
        ArgvCase{"WithoutColonEmptyValue", {"/flag", "/Empty:"}, {{"flag", ""}, {"empty", ""}}},
        ArgvCase{"FirstValueKept", {"/k:v", "/K:w"}, {{"k", "v"}}},
        ArgvCase{"NonSwitchesSkipped", {"word", "", "/a:1", "x/b:2"}, {{"a", "1"}}},
        ArgvCase{"EmptyKeysDropped", {"/", "/:v", "-"}, {}}),
    [](const testing::TestParamInfo<ArgvCase>& info) { return std::string(info.param.name); });

TEST(CCmdLineParser, ArgvFormCanBeCaseSensitive) {
    const CCmdLineParser parser =
        CCmdLineParser::FromArguments({QStringLiteral("/RunMode:UAC")}, true);
    EXPECT_TRUE(parser.IsCaseSensitive());
    EXPECT_EQ(parser.ValueOf(QStringLiteral("RunMode")), QStringLiteral("UAC"));
    EXPECT_FALSE(parser.IsSet(QStringLiteral("runmode")));
}

}  // namespace
