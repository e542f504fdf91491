#include "platform/rtf/RtfReadSession.h"

#include <algorithm>

#include <QUrl>

#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfControlWords.h"

namespace platform::rtf {
namespace {

// Rich edit's own bounds: indents within 22 inches, sizes up to 1638 points.
constexpr int kMaxIndentTwips = 31680;
constexpr int kMaxHalfPoints = 3276;
constexpr qsizetype kMaxFieldInstruction = 4096;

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

}  // namespace

RtfReadSession::RtfReadSession(const RtfLimits& limits, RtfContent& content)
    : limits_(limits), tables_(limits), builder_(content, tables_), counter_(limits) {}

int RtfReadSession::run(QByteArrayView input) {
    RtfTokenizer tokenizer(input);
    groups_.reserve(size_t(std::clamp(limits_.maxGroupDepth, 0, 128)) + 1);
    for (;;) {
        // Made in place each time: a token assigned over the last one would
        // be copied whole right after its parts were written.
        const Token token = tokenizer.next(joinsText(), decodesKorean());
        if (token.kind == TokenKind::End || finished_ || counter_.over())
            break;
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
                if (token.text.isEmpty())
                    textBytes(token.bytes, false);
                else
                    decodedText(token.text, token.bytes);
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
    builder_.finish(finalParagraph_);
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
    // The new group starts as a copy of the one it is in, made in its place.
    if (groups_.empty())
        groups_.emplace_back();
    else
        groups_.push_back(groups_.back());
    GroupState& state = groups_.back();
    state.ownsField = state.ownsPicture = state.ownsFontEntry = false;
    if (state.destination == Destination::ListNumbering)
        state.destination = Destination::Skip;
}

void RtfReadSession::closeGroup() {
    skipRemaining_ = 0;
    starPending_ = false;
    if (groups_.empty())
        return;
    // Only what the closing takes is kept of the group: copying the whole
    // state would read back at once what control words wrote in parts.
    const GroupState& top = groups_.back();
    const bool ownsPicture = top.ownsPicture;
    const bool ownsFontEntry = top.ownsFontEntry;
    const bool ownsField = top.ownsField;
    const bool endsListNumbering = top.destination == Destination::ListNumbering;
    const ParagraphState paragraph = top.paragraph;
    groups_.pop_back();
    if (ownsPicture)
        finishPicture();
    if (ownsFontEntry)
        tables_.endFont();
    if (ownsField && !fieldInstructions_.empty())
        fieldInstructions_.pop_back();
    if (endsListNumbering && !groups_.empty())
        groups_.back().paragraph.list = paragraph.list;
    if (groups_.empty()) {
        finalParagraph_ = paragraph;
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
            tables_.beginColors();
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
            tables_.setAnsiCodePage(value);
            return true;
        case Word::Deff:
            tables_.setDefaultFont(value);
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
                tables_.beginFont(value);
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
                tables_.setFontCharset(value);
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
                if (word == Word::Red)
                    tables_.setRed(value);
                else if (word == Word::Green)
                    tables_.setGreen(value);
                else
                    tables_.setBlue(value);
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
            if (!acceptsText())
                return;
            builder_.appendText(groups_.back().chars, {}, bytes);
            counter_.text(groups_.back().chars);
            return;
        case Destination::FontTable:
            tables_.fontText(bytes);
            return;
        case Destination::ColorTable:
            if (!escaped)
                tables_.colorText(bytes);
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

void RtfReadSession::decodedText(QStringView characters, QByteArrayView bytes) {
    if (!acceptsText())
        return;
    builder_.appendText(groups_.back().chars, characters, bytes);
    counter_.text(groups_.back().chars);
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
        tables_.fontCharacter(character);
    }
}

bool RtfReadSession::joinsText() const {
    // Text and \'hh bytes differ only in a picture's data and the colour
    // table; skipped fallback bytes are counted token by token.
    return !groups_.empty() && groups_.back().destination == Destination::Text &&
           skipRemaining_ == 0;
}

bool RtfReadSession::decodesKorean() {
    return joinsText() && !builder_.waitsForBytes() &&
           builder_.codePageOf(groups_.back().chars) == kCodePageKorean;
}

bool RtfReadSession::acceptsText() const {
    return groups_.back().destination == Destination::Text && !groups_.back().chars.hidden;
}

void RtfReadSession::appendCharacter(QChar character) {
    if (!acceptsText())
        return;
    builder_.appendCharacter(groups_.back().chars, character);
    counter_.text(groups_.back().chars);
}

void RtfReadSession::endParagraph() {
    builder_.endParagraph(groups_.back().paragraph);
    counter_.paragraphMark();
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
    groups_.back().chars.link = builder_.addLink(target);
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
    pictureOverCountedLimit_ = picturesCounted_ >= limits_.maxPictures;
}

void RtfReadSession::pictureHex(QByteArrayView bytes) {
    if (pictureOverCount_ || picture_.tooLarge)
        return;
    QByteArray& data = picture_.data;
    const qsizetype start = data.size();
    // Written in place: at most a byte for every two digits, and never past
    // the limit, which a byte more makes the picture too large.
    const qsizetype room = std::min<qsizetype>(bytes.size() / 2 + 1,
                                               std::max<qsizetype>(limits_.maxPictureBytes - start, 0));
    data.resize(start + room);
    char* const out = data.data() + start;
    qsizetype written = 0;
    const char* const in = bytes.data();
    for (qsizetype i = 0; i < bytes.size();) {
        int value = -1;
        // Two digits at a time while none waits for its partner: the data
        // is long rows of them.
        if (pictureNibble_ < 0 && bytes.size() - i >= 2 && (value = hexPairValue(in + i)) >= 0) {
            i += 2;
        } else {
            const int digit = hexDigitValue(in[i++]);
            if (digit < 0)
                continue;
            if (pictureNibble_ < 0) {
                pictureNibble_ = digit;
                continue;
            }
            value = pictureNibble_ * 16 + digit;
            pictureNibble_ = -1;
        }
        if (written == room) {
            picture_.tooLarge = true;
            data.clear();
            return;
        }
        out[written++] = char(value);
    }
    data.truncate(start + written);
}

void RtfReadSession::finishPicture() {
    pictureActive_ = false;
    if (!pictureOverCountedLimit_) {
        counter_.picture();
        ++picturesCounted_;
    }
    // A text over its limits is refused whole: its pictures need no decoding.
    if (counter_.over())
        return;
    if (pictureOverCount_) {
        ++picturesDropped_;
        return;
    }
    const QImage image = decodeRecurringPicture(
        picture_, PictureBounds{limits_.maxPictureSide, limits_.maxPicturePixels - picturePixels_});
    const QSize shown = image.isNull() ? QSize() : shownSize(picture_, image.size());
    picture_.data.clear();
    if (image.isNull() || shown.width() > limits_.maxPictureSide ||
        shown.height() > limits_.maxPictureSide) {
        ++picturesDropped_;
        return;
    }
    builder_.insertPicture(image, shown);
    ++picturesInserted_;
    picturePixels_ += qint64(image.width()) * image.height();
}

}  // namespace platform::rtf
