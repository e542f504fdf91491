#include "platform/rtf/RtfDocumentBuilder.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/FontUnits.h"
#include "platform/rtf/RtfCodePage.h"

namespace platform::rtf {
namespace {

// Each format is built once; a text with more than this many starts over.
constexpr size_t kMaxCachedFormats = 4096;

// QTextCursor::insertText starts a paragraph at a line end, a paragraph
// separator or a frame mark; in the text of a run they would add paragraphs
// that no paragraph mark brought. A line end (CR, LF or both) stays a line
// break within the paragraph, a frame mark is no character.
constexpr char16_t kFrameStart = 0xFDD0;  // Qt's marks of a frame's start and end
constexpr char16_t kFrameEnd = 0xFDD1;

bool startsAParagraph(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == kFrameStart ||
           c == kFrameEnd;
}

// 1 when the unit starts a paragraph: a sum of compares with no branch.
unsigned startsAParagraphUnit(char16_t c) {
    return unsigned(c == u'\r') | unsigned(c == u'\n') | unsigned(c == QChar::ParagraphSeparator) |
           unsigned(char16_t(c - kFrameStart) <= kFrameEnd - kFrameStart);
}

// Whether any character would start a paragraph: a run of text is looked
// through once, and the marks are rare, so the text is looked through in
// blocks without stopping early within one, which the compiler turns into
// comparing many characters at once.
bool holdsAParagraphStart(const QString& text) {
    constexpr qsizetype kBlock = 32;
    const auto* at = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = at + text.size();
    unsigned found = 0;
    for (; end - at >= kBlock && found == 0; at += kBlock) {
        for (qsizetype i = 0; i < kBlock; ++i)
            found |= startsAParagraphUnit(at[i]);
    }
    for (; at < end && found == 0; ++at)
        found |= startsAParagraphUnit(*at);
    return found != 0;
}

void keepInOneParagraph(QString& text) {
    if (!holdsAParagraphStart(text))
        return;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!startsAParagraph(c)) {
            kept.append(c);
        } else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            kept.append(QChar(QChar::LineSeparator));
        } else {
            kept.append(QChar(QChar::ReplacementCharacter));
        }
    }
    text = kept;
}

}  // namespace

size_t CharStateHash::operator()(const CharState& s) const noexcept {
    size_t h = size_t(s.font) * 0x9E3779B97F4A7C15ull;
    for (const int part :
         {s.halfPoints, s.foreground, s.background, s.link, s.doubleByteFont,
          s.doubleByteHalfPoints, int(s.underline), int(s.verticalAlignment),
          int(s.bold) | int(s.italic) << 1 | int(s.strike) << 2 | int(s.hidden) << 3 |
              int(s.doubleByte) << 4 | int(s.doubleByteBold) << 5 | int(s.doubleByteItalic) << 6})
        h = (h ^ size_t(unsigned(part))) * 0x100000001B3ull;
    return h;
}

RtfDocumentBuilder::RtfDocumentBuilder(RtfContent& content, const RtfTables& tables)
    : content_(content), tables_(tables) {}

void RtfDocumentBuilder::appendText(const CharState& chars, QStringView characters,
                                    QByteArrayView bytes) {
    prepareRun(chars);
    if (runCodePage_ < 0 || tablesChanged())
        runCodePage_ = codePageOf(runState_);
    if (runCodePage_ != pendingCodePage_) {
        decodePending(false);
        pendingCodePage_ = runCodePage_;
    }
    // Nothing waits before the characters, so they go where the bytes would
    // have been decoded to: the bytes all end where a character does.
    Q_ASSERT(characters.isEmpty() || pendingBytes_.isEmpty());
    runText_.append(characters);
    pendingBytes_.append(bytes);
}

int RtfDocumentBuilder::codePageOf(const CharState& chars) {
    const int font = fontOf(chars);
    if (codePageOfFont_ < 0 || font != codePageFont_ ||
        tables_.generation() != codePageGeneration_) {
        codePageFont_ = font;
        codePageGeneration_ = tables_.generation();
        codePageOfFont_ = tables_.codePage(font);
    }
    return codePageOfFont_;
}

void RtfDocumentBuilder::appendCharacter(const CharState& chars, QChar character) {
    prepareRun(chars);
    decodePending(false);
    runText_.append(character);
}

void RtfDocumentBuilder::prepareRun(const CharState& chars) {
    startParagraphIfPending();
    if (chars == runState_)
        return;
    flushRun(true);
    runState_ = chars;
    runCodePage_ = -1;
}

void RtfDocumentBuilder::decodePending(bool keepIncompleteTail) {
    if (pendingBytes_.isEmpty())
        return;
    const int tail = keepIncompleteTail ? incompleteTail(pendingBytes_, pendingCodePage_) : 0;
    if (tail == 0) {
        // Mostly all of them: decoded where they are, the room kept.
        runText_.append(decodeCodePage(pendingBytes_, pendingCodePage_));
        pendingBytes_.truncate(0);
        return;
    }
    runText_.append(
        decodeCodePage(pendingBytes_.first(pendingBytes_.size() - tail), pendingCodePage_));
    pendingBytes_.remove(0, pendingBytes_.size() - tail);
}

void RtfDocumentBuilder::flushRun(bool keepIncompleteTail) {
    decodePending(keepIncompleteTail);
    if (runText_.isEmpty())
        return;
    keepInOneParagraph(runText_);
    content_.addText(std::exchange(runText_, QString()), formatFor(runState_));
}

void RtfDocumentBuilder::startParagraphIfPending() {
    if (!paragraphPending_)
        return;
    paragraphPending_ = false;
    flushRun(false);
    content_.addParagraphBreak(formatFor(runState_));
}

void RtfDocumentBuilder::endParagraph(const ParagraphState& paragraph) {
    startParagraphIfPending();
    flushRun(false);
    content_.addParagraphFormat(paragraph);
    paragraphPending_ = true;
}

void RtfDocumentBuilder::finish(const ParagraphState& last) {
    flushRun(false);
    if (!paragraphPending_)
        content_.addParagraphFormat(last);
}

void RtfDocumentBuilder::insertPicture(const QImage& image, QSize shown) {
    startParagraphIfPending();
    flushRun(false);
    content_.addPicture(image, shown);
}

int RtfDocumentBuilder::addLink(const QString& target) {
    links_.append(target);
    return int(links_.size());
}

bool RtfDocumentBuilder::tablesChanged() {
    if (formatsGeneration_ == tables_.generation())
        return false;
    formats_.clear();
    formatsGeneration_ = tables_.generation();
    return true;
}

namespace {

// What a character format is made of. Texts of one conversation come with
// the same few formats, so the last formats made are kept for the thread:
// a kept format is the very one the document has already, and needs no
// comparing of properties when text goes in with it.
struct FormatParts {
    QStringList families;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment verticalAlignment = QTextCharFormat::AlignNormal;
    std::optional<QColor> foreground;
    std::optional<QColor> background;
    std::optional<QString> link;

    bool operator==(const FormatParts&) const = default;
};

QTextCharFormat formatOf(const FormatParts& parts) {
    QTextCharFormat format;
    if (!parts.families.isEmpty())
        format.setFontFamilies(parts.families);
    if (parts.halfPoints > 0)
        format.setFontPointSize(pointsFromHalfPoints(parts.halfPoints));
    if (parts.bold)
        format.setFontWeight(QFont::Bold);
    if (parts.italic)
        format.setFontItalic(true);
    if (parts.underline != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(parts.underline);
    if (parts.strike)
        format.setFontStrikeOut(true);
    if (parts.verticalAlignment != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(parts.verticalAlignment);
    if (parts.foreground)
        format.setForeground(*parts.foreground);
    if (parts.background)
        format.setBackground(*parts.background);
    if (parts.link) {
        format.setAnchor(true);
        format.setAnchorHref(*parts.link);
    }
    return format;
}

QTextCharFormat keptFormatOf(const FormatParts& parts) {
    constexpr std::size_t kKept = 16;
    thread_local std::vector<std::pair<FormatParts, QTextCharFormat>> kept;
    thread_local std::size_t next = 0;
    for (const auto& [keptParts, format] : kept) {
        if (keptParts == parts)
            return format;
    }
    QTextCharFormat format = formatOf(parts);
    if (kept.size() < kKept) {
        kept.emplace_back(parts, format);
    } else {
        kept[next] = {parts, format};
        next = (next + 1) % kKept;
    }
    return format;
}

}  // namespace

int RtfDocumentBuilder::formatFor(const CharState& chars) {
    tablesChanged();
    if (const auto cached = formats_.find(chars); cached != formats_.end())
        return cached->second;
    FormatParts parts;
    parts.families = tables_.families(fontOf(chars));
    parts.halfPoints = chars.doubleByte && chars.doubleByteHalfPoints > 0
                           ? chars.doubleByteHalfPoints
                           : chars.halfPoints;
    parts.bold = chars.bold || (chars.doubleByte && chars.doubleByteBold);
    parts.italic = chars.italic || (chars.doubleByte && chars.doubleByteItalic);
    parts.underline = chars.underline;
    parts.strike = chars.strike;
    parts.verticalAlignment = chars.verticalAlignment;
    parts.foreground = tables_.color(chars.foreground);
    parts.background = tables_.color(chars.background);
    if (chars.link > 0 && chars.link <= links_.size())
        parts.link = links_[chars.link - 1];
    if (formats_.size() >= kMaxCachedFormats)
        formats_.clear();
    const int number = content_.addFormat(keptFormatOf(parts));
    formats_.emplace(chars, number);
    return number;
}

int RtfDocumentBuilder::fontOf(const CharState& chars) const {
    if (chars.doubleByte && chars.doubleByteFont >= 0)
        return chars.doubleByteFont;
    return chars.font >= 0 ? chars.font : tables_.defaultFont();
}

}  // namespace platform::rtf
