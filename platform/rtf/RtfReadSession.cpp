#include "platform/rtf/RtfReadSession.h"

#include <algorithm>
#include <atomic>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>

#include "platform/FontFaces.h"
#include "platform/FontUnits.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfControlWords.h"

namespace platform::rtf {
namespace {

constexpr int kTwipsPerPixel = 15;
// Rich edit's own bounds: indents within 22 inches, sizes up to 1638 points.
constexpr int kMaxIndentTwips = 31680;
constexpr int kMaxHalfPoints = 3276;
constexpr qsizetype kMaxFieldInstruction = 4096;
constexpr qsizetype kMaxFaceNameBytes = 256;
// Each format is built once; a text with more than this many starts over.
constexpr size_t kMaxCachedFormats = 4096;

// A toggle word: \b and \b1 switch on, \b0 off.
bool toggle(const Token& token) {
    return !token.hasParameter || token.parameter != 0;
}

int clampedIndent(int twips) {
    return std::clamp(twips, -kMaxIndentTwips, kMaxIndentTwips);
}

QTextCharFormat::UnderlineStyle underlineStyleOf(QByteArrayView name) {
    if (name == "uld")
        return QTextCharFormat::DotLine;
    if (name == "uldash" || name == "ulthdash" || name == "ulldash")
        return QTextCharFormat::DashUnderline;
    if (name == "uldashd")
        return QTextCharFormat::DashDotLine;
    if (name == "uldashdd")
        return QTextCharFormat::DashDotDotLine;
    if (name == "ulwave" || name == "ulhwave" || name == "ululdbwave")
        return QTextCharFormat::WaveUnderline;
    if (name == "ulthd")
        return QTextCharFormat::DotLine;
    return QTextCharFormat::SingleUnderline;
}

// The http or https target of a HYPERLINK field instruction; empty for any
// other instruction or target.
QString hyperlinkTarget(const QByteArray& instruction) {
    const QByteArray text = instruction.trimmed();
    if (!text.startsWith("HYPERLINK"))
        return {};
    QByteArray target;
    const qsizetype open = text.indexOf('"');
    if (open >= 0) {
        const qsizetype close = text.indexOf('"', open + 1);
        target = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    } else {
        const QList<QByteArray> parts = text.simplified().split(' ');
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (!parts[i].startsWith('\\')) {
                target = parts[i];
                break;
            }
        }
    }
    const QUrl url(QString::fromUtf8(target.trimmed()), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString();
}

QUrl uniquePictureName(QTextDocument* document) {
    static std::atomic<quint64> counter{0};
    for (;;) {
        const QUrl name(QStringLiteral("rtf-picture:%1").arg(++counter));
        if (!document->resource(QTextDocument::ImageResource, name).isValid())
            return name;
    }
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

RtfReadSession::RtfReadSession(const RtfLimits& limits, QTextCursor& cursor)
    : limits_(limits), cursor_(cursor) {}

int RtfReadSession::run(QByteArrayView input) {
    RtfTokenizer tokenizer(input);
    hostParagraphHasText_ = cursor_.block().length() > 1;
    groups_.reserve(size_t(limits_.maxGroupDepth) + 1);
    for (Token token = tokenizer.next(); token.kind != TokenKind::End && !finished_;
         token = tokenizer.next()) {
        if (token.kind == TokenKind::GroupOpen) {
            openGroup();
            continue;
        }
        if (token.kind == TokenKind::GroupClose) {
            closeGroup();
            continue;
        }
        if (groups_.empty())
            continue;
        if (groups_.back().destination == Destination::Skip)
            continue;
        if (skipRemaining_ > 0 && token.kind != TokenKind::Text &&
            token.kind != TokenKind::HexBytes) {
            // A skipped fallback character after \uN.
            --skipRemaining_;
            continue;
        }
        switch (token.kind) {
            case TokenKind::ControlWord:
                controlWord(token);
                break;
            case TokenKind::ControlSymbol:
                controlSymbol(token.symbol);
                break;
            case TokenKind::HexBytes:
                textBytes(token.bytes, true);
                break;
            case TokenKind::Text:
                textBytes(token.bytes, false);
                break;
            case TokenKind::Binary:
                binary(token.bytes);
                break;
            default:
                break;
        }
        if (token.kind != TokenKind::ControlSymbol || token.symbol != '*')
            starPending_ = false;
    }
    // A text cut short closes its open groups.
    while (!groups_.empty())
        closeGroup();
    flushRun(false);
    if (!paragraphPending_)
        applyParagraphFormat(finalParagraph_);
    return picturesDropped_;
}

void RtfReadSession::openGroup() {
    skipRemaining_ = 0;
    starPending_ = false;
    if (finished_)
        return;
    // The caller has checked the nesting; this only keeps the stack bounded
    // should the two ever disagree.
    if (int(groups_.size()) >= limits_.maxGroupDepth) {
        finished_ = true;
        return;
    }
    GroupState state = groups_.empty() ? GroupState{} : groups_.back();
    state.ownsField = state.ownsPicture = state.ownsFontEntry = false;
    if (state.destination == Destination::ListNumbering)
        state.destination = Destination::Skip;
    groups_.push_back(state);
}

void RtfReadSession::closeGroup() {
    skipRemaining_ = 0;
    starPending_ = false;
    if (groups_.empty())
        return;
    const GroupState closing = groups_.back();
    groups_.pop_back();
    if (closing.ownsPicture)
        finishPicture();
    if (closing.ownsFontEntry)
        commitFontEntry();
    if (closing.ownsField && !fieldInstructions_.empty())
        fieldInstructions_.pop_back();
    if (closing.destination == Destination::ListNumbering && !groups_.empty())
        groups_.back().paragraph.list = closing.paragraph.list;
    if (groups_.empty()) {
        finalParagraph_ = closing.paragraph;
        finished_ = true;
    }
}

void RtfReadSession::controlWord(const Token& token) {
    const bool starred = starPending_;
    const std::optional<Word> word = lookUpWord(token);
    if (word && (destinationWord(*word, starred) || characterWord(*word, token) ||
                 paragraphWord(*word, token) || pictureWord(*word, token)))
        return;
    // An unknown word after \* opens a destination this reader does not
    // know: the whole group goes.
    if (starred)
        groups_.back().destination = Destination::Skip;
}

bool RtfReadSession::destinationWord(Word word, bool starred) {
    GroupState& group = groups_.back();
    switch (word) {
        case Word::SkippedDestination:
            group.destination = Destination::Skip;
            return true;
        case Word::Fonttbl:
            group.destination = Destination::FontTable;
            return true;
        case Word::Colortbl:
            group.destination = Destination::ColorTable;
            colors_.clear();
            colorGiven_ = false;
            red_ = green_ = blue_ = 0;
            return true;
        case Word::Field:
            if (group.destination == Destination::Text)
                startField();
            return true;
        case Word::Fldinst:
            group.destination =
                fieldInstructions_.empty() ? Destination::Skip : Destination::FieldInstruction;
            return true;
        case Word::Fldrslt:
            if (group.destination == Destination::Text)
                startFieldResult();
            return true;
        case Word::Pict:
            if (group.destination == Destination::Text ||
                group.destination == Destination::ObjectResult)
                startPicture();
            else
                group.destination = Destination::Skip;
            return true;
        case Word::Object:
            group.destination = Destination::Object;
            return true;
        case Word::Result:
            if (group.destination == Destination::Object)
                group.destination = Destination::ObjectResult;
            return true;
        case Word::Shppict:
            return true;
        case Word::Pn:
            if (group.destination == Destination::Text && starred)
                group.destination = Destination::ListNumbering;
            return true;
        default:
            return false;
    }
}

bool RtfReadSession::characterWord(Word word, const Token& token) {
    GroupState& group = groups_.back();
    CharState& chars = group.chars;
    const int value = token.parameter;
    switch (word) {
        case Word::Ansicpg:
            ansiCodePage_ = supportedCodePage(value);
            runCodePage_ = -1;
            return true;
        case Word::Deff:
            defaultFont_ = value;
            return true;
        case Word::Uc:
            group.unicodeSkip = std::max(0, value);
            return true;
        case Word::U:
            if (token.hasParameter)
                unicodeCharacter(value);
            return true;
        case Word::Plain:
            chars = CharState{.link = chars.link};
            return true;
        case Word::F:
            if (group.destination == Destination::FontTable) {
                if (fontEntryIndex_ >= 0)
                    commitFontEntry();
                fontEntryIndex_ = value;
                fontEntryCharset_ = kCharsetDefault;
                group.ownsFontEntry = true;
            } else {
                chars.font = value;
            }
            return true;
        case Word::Loch:
        case Word::Hich:
            chars.doubleByte = false;
            return true;
        case Word::Dbch:
            chars.doubleByte = true;
            return true;
        case Word::Af:
            if (chars.doubleByte)
                chars.doubleByteFont = value;
            return true;
        case Word::Afs:
            if (chars.doubleByte)
                chars.doubleByteHalfPoints = value > 0 ? std::min(value, kMaxHalfPoints) : 0;
            return true;
        case Word::Ab:
            if (chars.doubleByte)
                chars.doubleByteBold = toggle(token);
            return true;
        case Word::Ai:
            if (chars.doubleByte)
                chars.doubleByteItalic = toggle(token);
            return true;
        case Word::Fcharset:
            if (group.destination == Destination::FontTable)
                fontEntryCharset_ = value;
            return true;
        case Word::Fs:
            chars.halfPoints = value > 0 ? std::min(value, kMaxHalfPoints) : 0;
            return true;
        case Word::B:
            chars.bold = toggle(token);
            return true;
        case Word::I:
            chars.italic = toggle(token);
            return true;
        case Word::Ul:
            chars.underline =
                toggle(token) ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
            return true;
        case Word::UlStyle:
            chars.underline =
                toggle(token) ? underlineStyleOf(token.name) : QTextCharFormat::NoUnderline;
            return true;
        case Word::Ulnone:
            chars.underline = QTextCharFormat::NoUnderline;
            return true;
        case Word::Strike:
            chars.strike = toggle(token);
            return true;
        case Word::Cf:
            chars.foreground = std::max(0, value);
            return true;
        case Word::Cb:
        case Word::Highlight:
            chars.background = std::max(0, value);
            return true;
        case Word::Super:
            chars.verticalAlignment =
                toggle(token) ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
            return true;
        case Word::Sub:
            chars.verticalAlignment =
                toggle(token) ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
            return true;
        case Word::Nosupersub:
            chars.verticalAlignment = QTextCharFormat::AlignNormal;
            return true;
        case Word::V:
            chars.hidden = toggle(token);
            return true;
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (group.destination == Destination::ColorTable) {
                const int component = std::clamp(value, 0, 255);
                (word == Word::Red ? red_ : word == Word::Green ? green_ : blue_) = component;
                colorGiven_ = true;
            }
            return true;
        default:
            return false;
    }
}

bool RtfReadSession::paragraphWord(Word word, const Token& token) {
    GroupState& group = groups_.back();
    ParagraphState& paragraph = group.paragraph;
    switch (word) {
        case Word::Par:
        case Word::Row:
            if (group.destination == Destination::Text)
                endParagraph();
            return true;
        case Word::Line:
            appendCharacter(QChar::LineSeparator);
            return true;
        case Word::Tab:
        case Word::Cell:
            appendCharacter(QLatin1Char('\t'));
            return true;
        case Word::Emdash:
            appendCharacter(QChar(0x2014));
            return true;
        case Word::Endash:
            appendCharacter(QChar(0x2013));
            return true;
        case Word::Bullet:
            appendCharacter(QChar(0x2022));
            return true;
        case Word::Lquote:
            appendCharacter(QChar(0x2018));
            return true;
        case Word::Rquote:
            appendCharacter(QChar(0x2019));
            return true;
        case Word::Ldblquote:
            appendCharacter(QChar(0x201C));
            return true;
        case Word::Rdblquote:
            appendCharacter(QChar(0x201D));
            return true;
        case Word::Emspace:
            appendCharacter(QChar(0x2003));
            return true;
        case Word::Enspace:
            appendCharacter(QChar(0x2002));
            return true;
        case Word::Qmspace:
            appendCharacter(QChar(0x2005));
            return true;
        case Word::Pard:
            paragraph = ParagraphState{};
            return true;
        case Word::Ql:
            paragraph.alignment = Qt::AlignLeft;
            return true;
        case Word::Qc:
            paragraph.alignment = Qt::AlignHCenter;
            return true;
        case Word::Qr:
            paragraph.alignment = Qt::AlignRight;
            return true;
        case Word::Qj:
            paragraph.alignment = Qt::AlignJustify;
            return true;
        case Word::Li:
            paragraph.leftTwips = clampedIndent(token.parameter);
            return true;
        case Word::Fi:
            paragraph.firstLineTwips = clampedIndent(token.parameter);
            return true;
        case Word::Ri:
            paragraph.rightTwips = clampedIndent(token.parameter);
            return true;
        case Word::PnLevelBullet:
            paragraph.list = ListKind::Bullet;
            return true;
        case Word::PnLevelBody:
        case Word::PnDecimal:
        case Word::PnNumbering:
            if (paragraph.list != ListKind::Bullet || word != Word::PnLevelBody)
                paragraph.list = ListKind::Decimal;
            return true;
        default:
            return false;
    }
}

bool RtfReadSession::pictureWord(Word word, const Token& token) {
    if (groups_.back().destination != Destination::Picture)
        return false;
    const int value = token.parameter;
    switch (word) {
        case Word::Pngblip:
            picture_.kind = PictureKind::Png;
            return true;
        case Word::Jpegblip:
            picture_.kind = PictureKind::Jpeg;
            return true;
        case Word::Dibitmap:
            picture_.kind = PictureKind::DeviceIndependentBitmap;
            return true;
        case Word::Wbitmap:
            picture_.kind = PictureKind::DeviceBitmap;
            return true;
        case Word::Wmetafile:
            picture_.kind = PictureKind::WindowsMetafile;
            return true;
        case Word::Emfblip:
            picture_.kind = PictureKind::EnhancedMetafile;
            return true;
        case Word::OtherPicture:
            picture_.kind = PictureKind::Unknown;
            return true;
        case Word::Picw:
            picture_.width = value;
            return true;
        case Word::Pich:
            picture_.height = value;
            return true;
        case Word::Picwgoal:
            picture_.goalWidth = value;
            return true;
        case Word::Pichgoal:
            picture_.goalHeight = value;
            return true;
        case Word::Picscalex:
            picture_.scaleX = value;
            return true;
        case Word::Picscaley:
            picture_.scaleY = value;
            return true;
        case Word::Wbmbitspixel:
            picture_.bitsPerPixel = value;
            return true;
        case Word::Wbmwidthbytes:
            picture_.bytesPerLine = value;
            return true;
        default:
            return false;
    }
}

void RtfReadSession::controlSymbol(char symbol) {
    switch (symbol) {
        case '*':
            starPending_ = true;
            return;
        case '\\':
        case '{':
        case '}':
            textBytes(QByteArrayView(&symbol, 1), true);
            return;
        case '~':
            appendCharacter(QChar(0x00A0));
            return;
        case '_':
            appendCharacter(QChar(0x2011));
            return;
        case '\n':
        case '\r':
            if (groups_.back().destination == Destination::Text)
                endParagraph();
            return;
        default:
            return;
    }
}

void RtfReadSession::textBytes(QByteArrayView bytes, bool escaped) {
    if (skipRemaining_ > 0) {
        const qsizetype skipped = std::min<qsizetype>(skipRemaining_, bytes.size());
        skipRemaining_ -= int(skipped);
        bytes = bytes.sliced(skipped);
        if (bytes.isEmpty())
            return;
    }
    switch (groups_.back().destination) {
        case Destination::Text:
            if (acceptsText())
                appendBytes(bytes);
            return;
        case Destination::FontTable:
            fontTableText(bytes);
            return;
        case Destination::ColorTable:
            if (!escaped)
                colorTableText(bytes);
            return;
        case Destination::FieldInstruction:
            fieldInstructionText(bytes);
            return;
        case Destination::Picture:
            if (!escaped)
                pictureHex(bytes);
            return;
        default:
            return;
    }
}

void RtfReadSession::binary(QByteArrayView bytes) {
    if (groups_.back().destination != Destination::Picture || !pictureActive_ ||
        pictureOverCount_ || picture_.tooLarge)
        return;
    if (picture_.data.size() + bytes.size() > limits_.maxPictureBytes) {
        picture_.tooLarge = true;
        picture_.data.clear();
        return;
    }
    picture_.data.append(bytes);
}

void RtfReadSession::unicodeCharacter(int value) {
    GroupState& group = groups_.back();
    skipRemaining_ = group.unicodeSkip;
    const QChar character(char16_t(value < 0 ? value + 65536 : value & 0xFFFF));
    if (group.destination == Destination::Text) {
        appendCharacter(character);
    } else if (group.destination == Destination::FontTable) {
        decodeFontEntryBytes();
        fontEntryFace_.append(character);
    }
}

bool RtfReadSession::acceptsText() const {
    return groups_.back().destination == Destination::Text && !groups_.back().chars.hidden;
}

void RtfReadSession::appendBytes(QByteArrayView bytes) {
    prepareRun();
    if (runCodePage_ < 0)
        runCodePage_ = codePageOf(runState_);
    const int codePage = runCodePage_;
    if (codePage != pendingCodePage_) {
        decodePending(false);
        pendingCodePage_ = codePage;
    }
    pendingBytes_.append(bytes);
}

void RtfReadSession::appendCharacter(QChar character) {
    if (!acceptsText())
        return;
    prepareRun();
    decodePending(false);
    runText_.append(character);
}

void RtfReadSession::prepareRun() {
    startParagraphIfPending();
    const CharState& chars = groups_.back().chars;
    if (chars == runState_)
        return;
    flushRun(true);
    runState_ = chars;
    runCodePage_ = -1;
}

void RtfReadSession::decodePending(bool keepIncompleteTail) {
    if (pendingBytes_.isEmpty())
        return;
    const int tail = keepIncompleteTail ? incompleteTail(pendingBytes_, pendingCodePage_) : 0;
    runText_.append(
        decodeCodePage(pendingBytes_.first(pendingBytes_.size() - tail), pendingCodePage_));
    pendingBytes_.remove(0, pendingBytes_.size() - tail);
}

void RtfReadSession::flushRun(bool keepIncompleteTail) {
    decodePending(keepIncompleteTail);
    if (runText_.isEmpty())
        return;
    cursor_.insertText(runText_, formatFor(runState_));
    runText_.truncate(0);  // keeps its buffer for the next run
}

void RtfReadSession::startParagraphIfPending() {
    if (!paragraphPending_)
        return;
    paragraphPending_ = false;
    flushRun(false);
    cursor_.insertBlock(QTextBlockFormat(), formatFor(runState_));
    blockIsPlain_ = true;
}

void RtfReadSession::endParagraph() {
    startParagraphIfPending();
    flushRun(false);
    applyParagraphFormat(groups_.back().paragraph);
    paragraphPending_ = true;
}

void RtfReadSession::applyParagraphFormat(const ParagraphState& paragraph) {
    const bool first = firstParagraph_;
    firstParagraph_ = false;
    if (first)
        blockIsPlain_ = false;
    if (first && hostParagraphHasText_)
        return;
    // Only what differs from a plain left-aligned paragraph is set, so the
    // common paragraph needs no format change at all.
    QTextBlockFormat format;
    if (paragraph.alignment != Qt::AlignLeft)
        format.setAlignment(paragraph.alignment);
    if (paragraph.list == ListKind::None) {
        if (paragraph.leftTwips != 0)
            format.setLeftMargin(double(paragraph.leftTwips) / kTwipsPerPixel);
        if (paragraph.firstLineTwips != 0)
            format.setTextIndent(double(paragraph.firstLineTwips) / kTwipsPerPixel);
        if (paragraph.rightTwips != 0)
            format.setRightMargin(double(paragraph.rightTwips) / kTwipsPerPixel);
    }
    if (!blockIsPlain_ || !format.properties().isEmpty())
        cursor_.setBlockFormat(format);
    if (paragraph.list == ListKind::None)
        return;
    const int block = cursor_.block().blockNumber();
    if (lastList_ && lastListKind_ == paragraph.list && lastListBlock_ == block - 1) {
        lastList_->add(cursor_.block());
    } else {
        QTextListFormat list;
        list.setStyle(paragraph.list == ListKind::Bullet ? QTextListFormat::ListDisc
                                                         : QTextListFormat::ListDecimal);
        list.setIndent(1);
        lastList_ = cursor_.createList(list);
        lastListKind_ = paragraph.list;
    }
    lastListBlock_ = block;
}

QTextCharFormat RtfReadSession::formatFor(const CharState& chars) {
    if (const auto cached = formats_.find(chars); cached != formats_.end())
        return cached->second;
    QTextCharFormat format;
    const auto font = fonts_.constFind(fontOf(chars));
    if (font != fonts_.constEnd() && !font->face.isEmpty())
        format.setFontFamilies(withKoreanFallbacks(font->face));
    const int halfPoints = chars.doubleByte && chars.doubleByteHalfPoints > 0
                               ? chars.doubleByteHalfPoints
                               : chars.halfPoints;
    if (halfPoints > 0)
        format.setFontPointSize(pointsFromHalfPoints(halfPoints));
    if (chars.bold || (chars.doubleByte && chars.doubleByteBold))
        format.setFontWeight(QFont::Bold);
    if (chars.italic || (chars.doubleByte && chars.doubleByteItalic))
        format.setFontItalic(true);
    if (chars.underline != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(chars.underline);
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (chars.verticalAlignment != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(chars.verticalAlignment);
    const auto colorAt = [this](int index) -> std::optional<QColor> {
        return index > 0 && index < colors_.size() ? colors_[index] : std::nullopt;
    };
    if (const auto color = colorAt(chars.foreground))
        format.setForeground(*color);
    if (const auto color = colorAt(chars.background))
        format.setBackground(*color);
    if (chars.link > 0 && chars.link <= links_.size()) {
        format.setAnchor(true);
        format.setAnchorHref(links_[chars.link - 1]);
    }
    if (formats_.size() >= kMaxCachedFormats)
        formats_.clear();
    formats_.emplace(chars, format);
    return format;
}

int RtfReadSession::fontOf(const CharState& chars) const {
    if (chars.doubleByte && chars.doubleByteFont >= 0)
        return chars.doubleByteFont;
    return chars.font >= 0 ? chars.font : defaultFont_;
}

int RtfReadSession::codePageOf(const CharState& chars) const {
    const auto entry = fonts_.constFind(fontOf(chars));
    const int charset = entry != fonts_.constEnd() ? entry->charset : kCharsetDefault;
    return codePageForCharset(charset, ansiCodePage_);
}

void RtfReadSession::fontTableText(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (c == ';') {
            commitFontEntry();
            continue;
        }
        if (fontEntryBytes_.size() + fontEntryFace_.size() < kMaxFaceNameBytes)
            fontEntryBytes_.append(c);
    }
}

void RtfReadSession::decodeFontEntryBytes() {
    fontEntryFace_.append(
        decodeCodePage(fontEntryBytes_, codePageForCharset(fontEntryCharset_, ansiCodePage_)));
    fontEntryBytes_.clear();
}

void RtfReadSession::commitFontEntry() {
    decodeFontEntryBytes();
    const int index = fontEntryIndex_;
    const QString face = fontEntryFace_.trimmed();
    fontEntryIndex_ = -1;
    fontEntryFace_.clear();
    if (index < 0)
        return;
    if (!fonts_.contains(index) && fonts_.size() >= limits_.maxFontEntries)
        return;
    fonts_.insert(index, FontEntry{face, fontEntryCharset_});
    runCodePage_ = -1;
    formats_.clear();
}

void RtfReadSession::colorTableText(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (c != ';')
            continue;
        if (colors_.size() < limits_.maxColorEntries) {
            formats_.clear();
            colors_.append(colorGiven_ ? std::optional<QColor>(QColor(red_, green_, blue_))
                                       : std::nullopt);
        }
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
    }
}

void RtfReadSession::startField() {
    groups_.back().ownsField = true;
    fieldInstructions_.emplace_back();
}

void RtfReadSession::startFieldResult() {
    if (fieldInstructions_.empty())
        return;
    const QString target = hyperlinkTarget(fieldInstructions_.back());
    if (target.isEmpty())
        return;
    links_.append(target);
    groups_.back().chars.link = int(links_.size());
}

void RtfReadSession::fieldInstructionText(QByteArrayView bytes) {
    QByteArray& instruction = fieldInstructions_.back();
    const qsizetype room = kMaxFieldInstruction - instruction.size();
    if (room > 0)
        instruction.append(bytes.first(std::min(room, bytes.size())));
}

void RtfReadSession::startPicture() {
    GroupState& group = groups_.back();
    if (pictureActive_) {
        group.destination = Destination::Skip;
        return;
    }
    group.destination = Destination::Picture;
    group.ownsPicture = true;
    pictureActive_ = true;
    picture_ = RtfPicture{};
    pictureNibble_ = -1;
    pictureOverCount_ = picturesInserted_ >= limits_.maxPictures;
}

void RtfReadSession::pictureHex(QByteArrayView bytes) {
    if (pictureOverCount_ || picture_.tooLarge)
        return;
    for (const char c : bytes) {
        const int value = hexDigitValue(c);
        if (value < 0)
            continue;
        if (pictureNibble_ < 0) {
            pictureNibble_ = value;
            continue;
        }
        if (picture_.data.size() >= limits_.maxPictureBytes) {
            picture_.tooLarge = true;
            picture_.data.clear();
            return;
        }
        picture_.data.append(char(pictureNibble_ * 16 + value));
        pictureNibble_ = -1;
    }
}

void RtfReadSession::finishPicture() {
    pictureActive_ = false;
    if (pictureOverCount_) {
        ++picturesDropped_;
        return;
    }
    const QImage image = decodePicture(picture_, limits_.maxPictureSide);
    const QSize shown = image.isNull() ? QSize() : shownSize(picture_, image.size());
    picture_.data.clear();
    if (image.isNull() || shown.width() > limits_.maxPictureSide ||
        shown.height() > limits_.maxPictureSide) {
        ++picturesDropped_;
        return;
    }
    startParagraphIfPending();
    flushRun(false);
    QTextDocument* document = cursor_.document();
    const QUrl name = uniquePictureName(document);
    document->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    cursor_.insertImage(format);
    ++picturesInserted_;
}

}  // namespace platform::rtf
