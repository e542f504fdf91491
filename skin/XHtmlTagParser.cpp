#include "skin/XHtmlTagParser.h"

#include <QLatin1StringView>

namespace {

struct SimpleTag {
    QLatin1StringView text;
    XHtmlTag tag;
};

const SimpleTag kSimpleTags[] = {
    {QLatin1StringView("<B>"), XHtmlTag::BoldOn},
    {QLatin1StringView("</B>"), XHtmlTag::BoldOff},
    {QLatin1StringView("<I>"), XHtmlTag::ItalicOn},
    {QLatin1StringView("</I>"), XHtmlTag::ItalicOff},
    {QLatin1StringView("<U>"), XHtmlTag::UnderlineOn},
    {QLatin1StringView("</U>"), XHtmlTag::UnderlineOff},
    {QLatin1StringView("<STRIKE>"), XHtmlTag::StrikeOutOn},
    {QLatin1StringView("</STRIKE>"), XHtmlTag::StrikeOutOff},
    {QLatin1StringView("<CENTER>"), XHtmlTag::CenterOn},
    {QLatin1StringView("</CENTER>"), XHtmlTag::CenterOff},
    {QLatin1StringView("<SUB>"), XHtmlTag::SubscriptOn},
    {QLatin1StringView("</SUB>"), XHtmlTag::SubscriptOff},
    {QLatin1StringView("<SUP>"), XHtmlTag::SuperscriptOn},
    {QLatin1StringView("</SUP>"), XHtmlTag::SuperscriptOff},
    {QLatin1StringView("<BIG>"), XHtmlTag::Bigger},
    {QLatin1StringView("</SMALL>"), XHtmlTag::Bigger},
    {QLatin1StringView("<SMALL>"), XHtmlTag::Smaller},
    {QLatin1StringView("</BIG>"), XHtmlTag::Smaller},
    {QLatin1StringView("</FONT>"), XHtmlTag::FontOff},
    {QLatin1StringView("<CODE>"), XHtmlTag::CodeOn},
    {QLatin1StringView("</CODE>"), XHtmlTag::CodeOff},
    {QLatin1StringView("</A>"), XHtmlTag::LinkOff},
    {QLatin1StringView("<BR>"), XHtmlTag::LineBreak},
};

struct CharEntity {
    QLatin1StringView text;
    char16_t character;
};

const CharEntity kCharEntities[] = {
    {QLatin1StringView("&amp;"), u'&'},         {QLatin1StringView("&bull;"), u'\u2022'},
    {QLatin1StringView("&cent;"), u'\u00A2'},   {QLatin1StringView("&copy;"), u'\u00A9'},
    {QLatin1StringView("&deg;"), u'\u00B0'},    {QLatin1StringView("&euro;"), u'\u20AC'},
    {QLatin1StringView("&frac12;"), u'\u00BD'}, {QLatin1StringView("&frac14;"), u'\u00BC'},
    {QLatin1StringView("&gt;"), u'>'},          {QLatin1StringView("&iquest;"), u'\u00BF'},
    {QLatin1StringView("&lt;"), u'<'},          {QLatin1StringView("&micro;"), u'\u00B5'},
    {QLatin1StringView("&middot;"), u'\u00B7'}, {QLatin1StringView("&nbsp;"), u'\u00A0'},
    {QLatin1StringView("&para;"), u'\u00B6'},   {QLatin1StringView("&plusmn;"), u'\u00B1'},
    {QLatin1StringView("&pound;"), u'\u00A3'},  {QLatin1StringView("&quot;"), u'"'},
    {QLatin1StringView("&reg;"), u'\u00AE'},    {QLatin1StringView("&sect;"), u'\u00A7'},
    {QLatin1StringView("&sup1;"), u'\u00B9'},   {QLatin1StringView("&sup2;"), u'\u00B2'},
    {QLatin1StringView("&times;"), u'\u00D7'},  {QLatin1StringView("&trade;"), u'\u2122'},
};

// A width or size far beyond any window; keeps the arithmetic of a hostile
// text from overflowing.
constexpr int kNumberLimit = 10000;

bool StartsWith(QStringView text, QLatin1StringView head) {
    return text.startsWith(head, Qt::CaseInsensitive);
}

// The leading decimal number, as the C library reads one, kept within the limit.
int LeadingNumber(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    int value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = qMin(value * 10 + (text[at].unicode() - u'0'), kNumberLimit);
    return negative ? -value : value;
}

bool IsBlankChar(QChar c) {
    return c == u' ' || c == u'\t';
}

// FONT attributes: name="value", separated by blanks. An attribute that is
// not known is skipped to the next blank; a value without its closing quote
// ends the scan.
void ReadFontAttributes(QStringView attributes, XHtmlToken& token) {
    static const QLatin1StringView kColor("COLOR=\""), kBackground("BGCOLOR=\""), kFace("FACE=\""),
        kSize("SIZE=\"");
    qsizetype at = 0;
    while (at < attributes.size()) {
        while (at < attributes.size() && IsBlankChar(attributes[at]))
            ++at;
        const QStringView rest = attributes.mid(at);
        if (rest.isEmpty())
            break;
        std::optional<QString>* target = nullptr;
        qsizetype nameLength = 0;
        bool isSize = false;
        if (StartsWith(rest, kColor))
            target = &token.color, nameLength = kColor.size();
        else if (StartsWith(rest, kBackground))
            target = &token.backgroundColor, nameLength = kBackground.size();
        else if (StartsWith(rest, kFace))
            target = &token.face, nameLength = kFace.size();
        else if (StartsWith(rest, kSize))
            isSize = true, nameLength = kSize.size();
        if (nameLength == 0) {
            const qsizetype blank = rest.indexOf(u' ');
            if (blank < 0)
                break;
            at += blank;
            continue;
        }
        const qsizetype closingQuote = rest.indexOf(u'"', nameLength);
        if (closingQuote < 0)
            break;
        const QStringView value = rest.mid(nameLength, closingQuote - nameLength);
        if (isSize)
            token.size = LeadingNumber(value);
        else
            *target = value.toString();
        at += closingQuote + 1;
    }
}

std::optional<int> ReadRuleWidth(QStringView attributes) {
    const qsizetype at = attributes.indexOf(QLatin1StringView("SIZE="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return qMax(0, LeadingNumber(attributes.mid(at + 5)));
}

XHtmlToken TextRun(QStringView text) {
    XHtmlToken token;
    if (text.startsWith(u'<')) {
        token.length = 1;
    } else {
        const qsizetype nextTag = text.indexOf(u'<', 1);
        token.length = nextTag < 0 ? text.size() : nextTag;
    }
    token.text = ReplaceCharEntities(text.left(token.length));
    return token;
}

}  // namespace

XHtmlToken NextHtmlToken(QStringView text) {
    return NextHtmlToken(text, text.indexOf(u'>', 1));
}

XHtmlToken NextHtmlToken(QStringView text, qsizetype nextClosing) {
    for (const SimpleTag& simple : kSimpleTags) {
        if (StartsWith(text, simple.text)) {
            XHtmlToken token;
            token.tag = simple.tag;
            token.length = simple.text.size();
            return token;
        }
    }
    static const QLatin1StringView kFont("<FONT"), kLink("<A HREF="), kRule("<HR");
    for (QLatin1StringView head : {kFont, kLink, kRule}) {
        if (!StartsWith(text, head))
            continue;
        // No head holds a ">", so the first one after the head's first
        // character closes the tag.
        const qsizetype closing = nextClosing;
        if (closing < 0)
            break;
        XHtmlToken token;
        token.length = closing + 1;
        const QStringView attributes = text.mid(head.size(), closing - head.size());
        if (head == kFont) {
            token.tag = XHtmlTag::FontOn;
            ReadFontAttributes(attributes, token);
        } else if (head == kLink) {
            // The address sits between the quotes of HREF="...": from the tenth
            // character to the one before ">". A tag too short for that (a
            // text from a server may hold "<A HREF=>") has an empty address.
            token.tag = XHtmlTag::LinkOn;
            constexpr qsizetype kAddressStart = 9;
            token.text =
                text.mid(kAddressStart, qMax<qsizetype>(0, closing - 1 - kAddressStart)).toString();
        } else {
            token.tag = XHtmlTag::Rule;
            token.ruleWidth = ReadRuleWidth(attributes);
        }
        return token;
    }
    return TextRun(text);
}

QString ReplaceCharEntities(QStringView text) {
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype ampersand = text.indexOf(u'&', at);
        if (ampersand < 0) {
            result += text.mid(at);
            break;
        }
        result += text.mid(at, ampersand - at);
        at = ampersand + 1;
        QChar replacement = u'&';
        for (const CharEntity& entity : kCharEntities) {
            if (text.mid(ampersand).startsWith(entity.text)) {
                replacement = entity.character;
                at = ampersand + entity.text.size();
                break;
            }
        }
        result += replacement;
    }
    return result;
}
