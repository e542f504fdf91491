#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "skin/XHtmlTagParser.h"
#include "skin/XHtmlTokenReader.h"

namespace {

struct TagCase {
    const char16_t* text;
    XHtmlTag tag;
    qsizetype length;
};

class XHtmlTagTable : public testing::TestWithParam<TagCase> {};

TEST_P(XHtmlTagTable, RecognisesTheTagAtTheHead) {
    const TagCase& c = GetParam();
    const XHtmlToken token = NextHtmlToken(QString::fromUtf16(c.text));
    EXPECT_EQ(token.tag, c.tag) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(token.length, c.length) << QString::fromUtf16(c.text).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tags, XHtmlTagTable,
    testing::Values(
        TagCase{u"<B>x", XHtmlTag::BoldOn, 3}, TagCase{u"</b>x", XHtmlTag::BoldOff, 4},
        TagCase{u"<i>", XHtmlTag::ItalicOn, 3}, TagCase{u"</I>", XHtmlTag::ItalicOff, 4},
        TagCase{u"<U>", XHtmlTag::UnderlineOn, 3}, TagCase{u"</U>", XHtmlTag::UnderlineOff, 4},
        TagCase{u"<Strike>", XHtmlTag::StrikeOutOn, 8},
        TagCase{u"</STRIKE>", XHtmlTag::StrikeOutOff, 9},
        TagCase{u"<CENTER>", XHtmlTag::CenterOn, 8}, TagCase{u"</center>", XHtmlTag::CenterOff, 9},
        TagCase{u"<SUB>", XHtmlTag::SubscriptOn, 5}, TagCase{u"</SUB>", XHtmlTag::SubscriptOff, 6},
        TagCase{u"<SUP>", XHtmlTag::SuperscriptOn, 5},
        TagCase{u"</SUP>", XHtmlTag::SuperscriptOff, 6}, TagCase{u"<BIG>", XHtmlTag::Bigger, 5},
        TagCase{u"</SMALL>", XHtmlTag::Bigger, 8}, TagCase{u"<SMALL>", XHtmlTag::Smaller, 7},
        TagCase{u"</BIG>", XHtmlTag::Smaller, 6},
        TagCase{u"<FONT COLOR=\"Red\">a", XHtmlTag::FontOn, 18},
        TagCase{u"</FONT>", XHtmlTag::FontOff, 7}, TagCase{u"<CODE>", XHtmlTag::CodeOn, 6},
        TagCase{u"</CODE>", XHtmlTag::CodeOff, 7},
        TagCase{u"<A HREF=\"x\">y", XHtmlTag::LinkOn, 12}, TagCase{u"</A>", XHtmlTag::LinkOff, 4},
        TagCase{u"<HR>", XHtmlTag::Rule, 4}, TagCase{u"<hr size=4>", XHtmlTag::Rule, 11},
        TagCase{u"<BR>", XHtmlTag::LineBreak, 4},
        // Not tags: drawn as text, an unknown "<" alone.
        TagCase{u"<P>text", XHtmlTag::Text, 1}, TagCase{u"<B", XHtmlTag::Text, 1},
        TagCase{u"<FONT COLOR=\"Red\"", XHtmlTag::Text, 1},
        TagCase{u"<A HREF=\"x\"", XHtmlTag::Text, 1}, TagCase{u"plain <B>", XHtmlTag::Text, 6},
        TagCase{u"to the end", XHtmlTag::Text, 10}));

TEST(XHtmlTagParser, FontAttributes) {
    const XHtmlToken token =
        NextHtmlToken(u"<FONT color=\"Red\" BGCOLOR=\"#00FF00\" face=\"돋움\" SIZE=\"3\">");
    ASSERT_EQ(token.tag, XHtmlTag::FontOn);
    EXPECT_EQ(token.color, QStringLiteral("Red"));
    EXPECT_EQ(token.backgroundColor, QStringLiteral("#00FF00"));
    EXPECT_EQ(token.face, QStringLiteral("돋움"));
    EXPECT_EQ(token.size, 3);
}

TEST(XHtmlTagParser, UnknownFontAttributesAreSkippedToTheNextBlank) {
    const XHtmlToken token = NextHtmlToken(u"<FONT STYLE=\"a b\" X COLOR=\"Blue\">");
    EXPECT_EQ(token.color, QStringLiteral("Blue"));
}

TEST(XHtmlTagParser, AnUnclosedValueEndsTheAttributeScan) {
    const XHtmlToken token = NextHtmlToken(u"<FONT SIZE=\"2\" COLOR=\"Red FACE=\"x\">");
    EXPECT_EQ(token.size, 2);
    EXPECT_FALSE(token.face.has_value());
    // The value runs to the next quote, so the colour swallows "FACE=".
    EXPECT_EQ(token.color, QStringLiteral("Red FACE="));
    const XHtmlToken unclosed = NextHtmlToken(u"<FONT SIZE=\"2\" COLOR=\"Red>");
    EXPECT_EQ(unclosed.size, 2);
    EXPECT_FALSE(unclosed.color.has_value());
}

TEST(XHtmlTagParser, LinkAddressSitsBetweenTheQuotes) {
    struct Case {
        const char16_t* text;
        const char16_t* url;
    };
    for (const Case& c :
         {Case{u"<A HREF=\"https://example.org/a\">", u"https://example.org/a"},
          Case{u"<a href=\"mailto:x@example.org\">", u"mailto:x@example.org"},
          Case{u"<A HREF=\"\">", u""},
          // Shorter than the quoted form: an empty address, still a link.
          Case{u"<A HREF=>", u""}, Case{u"<A HREF=\">", u""}, Case{u"<A HREF=x>", u""}}) {
        const XHtmlToken token = NextHtmlToken(QString::fromUtf16(c.text));
        EXPECT_EQ(token.tag, XHtmlTag::LinkOn) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(token.text, QString::fromUtf16(c.url))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(XHtmlTagParser, RuleWidth) {
    EXPECT_EQ(NextHtmlToken(u"<HR SIZE=4>").ruleWidth, 4);
    EXPECT_EQ(NextHtmlToken(u"<HR>").ruleWidth, std::nullopt);
    EXPECT_EQ(NextHtmlToken(u"<HR SIZE=-3>").ruleWidth, 0);
    EXPECT_EQ(NextHtmlToken(u"<HR SIZE=99999999999>").ruleWidth, 10000);
}

TEST(XHtmlTagParser, EntitiesBecomeTheirOwnCharacters) {
    struct Case {
        const char16_t* text;
        const char16_t* shown;
    };
    for (const Case& c : {
             Case{u"&lt;B&gt;", u"<B>"},
             Case{u"a &amp; b", u"a & b"},
             Case{u"&amp;lt;", u"&lt;"},
             Case{u"&bull;가", u"\u2022가"},
             Case{u"&trade;나&copy;다", u"\u2122나\u00A9다"},
             Case{u"&euro;&pound;&cent;&deg;&micro;&middot;&para;&plusmn;&sect;",
                  u"\u20AC\u00A3\u00A2\u00B0\u00B5\u00B7\u00B6\u00B1\u00A7"},
             Case{u"&frac12;&frac14;&iquest;&quot;&reg;&sup1;&sup2;&times;",
                  u"\u00BD\u00BC\u00BF\"\u00AE\u00B9\u00B2\u00D7"},
             Case{u"a&nbsp;b", u"a\u00A0b"},
             // Exact case only; an unknown entity stays as written.
             Case{u"&AMP; &foo; &", u"&AMP; &foo; &"},
         }) {
        EXPECT_EQ(ReplaceCharEntities(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(XHtmlTagParser, EntitiesInARunAreNotTags) {
    const XHtmlToken token = NextHtmlToken(u"&lt;B&gt;bold?</B>");
    EXPECT_EQ(token.tag, XHtmlTag::Text);
    EXPECT_EQ(token.text, QStringLiteral("<B>bold?"));
    EXPECT_EQ(token.length, 14);
}

// The reader looks for each ">" once; its tokens are those read one by one
// from the head of what is left, wherever tags are left open.
TEST(XHtmlTokenReader, ReadsTheTokensOfTheHeadOfEachRest) {
    for (const char16_t* text : {
             u"",
             u"plain",
             u"<FONT <FONT COLOR=\"Red\">a",
             u"<FONT<FONT<FONT",
             u"<HR<BR>b<HR SIZE=3",
             u"<A HREF=\"https://example.org\"",
             u"a>b<B>c</B>>d",
             u"<<<>>><A HREF=\"x\">y</A>",
             u"&lt;FONT&gt;<FONT COLOR=\"Blue\">z</FONT><FONT",
         }) {
        const QString source = QString::fromUtf16(text);
        std::vector<std::pair<XHtmlTag, QString>> expected;
        for (qsizetype at = 0; at < source.size();) {
            const XHtmlToken token = NextHtmlToken(QStringView(source).mid(at));
            expected.emplace_back(token.tag, source.mid(at, token.length) + u'|' + token.text +
                                                 u'|' + token.color.value_or(QString()));
            at += token.length;
        }
        std::vector<std::pair<XHtmlTag, QString>> read;
        XHtmlTokenReader reader(source);
        qsizetype at = 0;
        while (!reader.AtEnd()) {
            const XHtmlToken token = reader.Next();
            read.emplace_back(token.tag, source.mid(at, token.length) + u'|' + token.text + u'|' +
                                             token.color.value_or(QString()));
            at += token.length;
        }
        EXPECT_EQ(read, expected) << source.toStdString();
        EXPECT_EQ(at, source.size());
    }
}

}  // namespace
