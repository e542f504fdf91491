#pragma once
// The tag language of the HTML static, apart from any drawing: the token at
// the head of a text (a tag, or a run of text up to the next "<"), the
// attributes of FONT and HR tags, and the character entities, which become
// their own characters. Tags are recognised without regard to case; a tag
// without its closing ">" is not a tag, and neither is any tag not listed
// here: both are shown as text.
//
// Pure functions; any thread.

#include <optional>

#include <QString>
#include <QStringView>

enum class XHtmlTag {
    Text,
    BoldOn,
    BoldOff,
    ItalicOn,
    ItalicOff,
    UnderlineOn,
    UnderlineOff,
    StrikeOutOn,
    StrikeOutOff,
    CenterOn,
    CenterOff,
    SubscriptOn,
    SubscriptOff,
    SuperscriptOn,
    SuperscriptOff,
    Bigger,
    Smaller,
    FontOn,
    FontOff,
    CodeOn,
    CodeOff,
    LinkOn,
    LinkOff,
    Rule,
    LineBreak,
};

struct XHtmlToken {
    XHtmlTag tag = XHtmlTag::Text;
    // Characters of the source text the token takes up.
    qsizetype length = 0;
    // Text: the run with its entities replaced. LinkOn: the link's address.
    QString text;
    // FontOn: the attributes present in the tag.
    std::optional<QString> color;
    std::optional<QString> backgroundColor;
    std::optional<QString> face;
    std::optional<int> size;
    // Rule: the width its SIZE attribute gives.
    std::optional<int> ruleWidth;
};

// The token at the head of text; text must not be empty. nextClosing is the
// index in text of the first ">" after its first character, or -1 when
// there is none; a reader of a whole text (XHtmlTokenReader) finds each ">"
// once instead of once for every tag that is left open.
XHtmlToken NextHtmlToken(QStringView text, qsizetype nextClosing);
// The same, looking for the ">" itself: for a single token.
XHtmlToken NextHtmlToken(QStringView text);

// The text with every character entity ("&amp;", "&bull;", ...; exact case)
// replaced by its character. "&nbsp;" becomes a no-break space, which draws
// as a blank but does not end a word.
QString ReplaceCharEntities(QStringView text);
