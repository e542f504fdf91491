#include "client/chat/WhisperMessageDisplay.h"

#include <cstring>
#include <utility>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVarLengthArray>

#include "client/chat/ChatConstants.h"
#include "client/chat/ChatFontDescriptor.h"
#include "platform/FontUnits.h"
#include "platform/rtf/RtfReader.h"

namespace {

bool isRtfWordLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the backslash at `at` starts a control word or symbol, that is,
// it is not itself escaped by an odd run of backslashes before it.
bool startsControl(const QByteArray& rtf, qsizetype at) {
    qsizetype backslashes = 0;
    for (qsizetype i = at - 1; i >= 0 && rtf[i] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

// Where the next `word` (a backslash and letters) starts from `from`; -1
// when there is none. Its first letter is looked for: Korean text comes as
// long rows of \'hh escapes, full of backslashes but without a letter past
// f.
qsizetype nextWord(const QByteArray& rtf, const QByteArray& word, qsizetype from) {
    const char* const data = rtf.constData();
    const char* const end = data + rtf.size();
    const qsizetype rest = word.size() - 1;
    if (from + word.size() > rtf.size())
        return -1;
    for (const char* at = data + from + 1; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, word[1], size_t(end - at)));
        if (at == nullptr)
            return -1;
        if (at[-1] == '\\' && end - at >= rest && std::memcmp(at, word.constData() + 1, rest) == 0)
            return at - 1 - data;
    }
    return -1;
}

// Where the indents of a text go: a text mostly has one paragraph mark.
using IndentEnds = QVarLengthArray<qsizetype, 4>;

// The text with `indent` put after each of `ends`, in a new array.
QByteArray indentedCopy(const QByteArray& rtf, const IndentEnds& ends, const QByteArray& indent,
                        qsizetype grown) {
    QByteArray result;
    result.reserve(grown);
    qsizetype from = 0;
    for (const qsizetype end : ends) {
        result.append(rtf.constData() + from, end - from);
        result.append(indent);
        from = end;
    }
    result.append(rtf.constData() + from, rtf.size() - from);
    return result;
}

// The same within the text's own room: from the back, each stretch moves
// up by the indents before it, and the indent goes in the gap left.
void indentInPlace(QByteArray& rtf, const IndentEnds& ends, const QByteArray& indent) {
    qsizetype from = rtf.size();
    rtf.resize(rtf.size() + ends.size() * indent.size());
    char* const data = rtf.data();
    qsizetype to = rtf.size();
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        const qsizetype stretch = from - *end;
        to -= stretch;
        std::memmove(data + to, data + *end, size_t(stretch));
        to -= indent.size();
        std::memcpy(data + to, indent.constData(), size_t(indent.size()));
        from = *end;
    }
}

}  // namespace

namespace chat {

platform::RtfLimits PeerRtfLimits() {
    platform::RtfLimits limits;
    limits.maxInputBytes = qsizetype(kMaxRtfPieces) * kRtfPieceBytes;
    limits.maxGroupDepth = 100;
    limits.maxPictureBytes = 4 * 1024 * 1024;
    limits.maxPictureSide = 2048;
    limits.maxPictures = 100;
    limits.maxPicturePixels = 16 * 1024 * 1024;
    return limits;
}

QByteArray IndentParagraphs(QByteArray rtf) {
    static const QByteArray word = "\\pard";
    static const QByteArray indent = "\\li" + QByteArray::number(kMessageIndentTwips);
    // Where each indent goes: right after its control word.
    IndentEnds ends;
    for (qsizetype at = nextWord(rtf, word, 0); at >= 0; at = nextWord(rtf, word, at + 1)) {
        const qsizetype end = at + word.size();
        if (startsControl(rtf, at) && (end >= rtf.size() || !isRtfWordLetter(rtf[end])))
            ends.append(end);
    }
    if (ends.isEmpty())
        return rtf;
    const qsizetype grown = rtf.size() + ends.size() * indent.size();
    if (rtf.isDetached() && rtf.capacity() >= grown) {
        indentInPlace(rtf, ends, indent);
        return rtf;
    }
    return indentedCopy(rtf, ends, indent, grown);
}

QString SpeakerHeaderLine(const QString& label, bool withTime, const QDateTime& now) {
    if (!withTime)
        return label + QStringLiteral(" 님의 말 :\r\n");
    const QDate date = now.date();
    const QTime time = now.time();
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999) {
        return QStringLiteral("%1 님의 말[%2] :\r\n")
            .arg(label, QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(),
                                          date.month(), date.day(), time.hour(), time.minute(),
                                          time.second()));
    }
    // Written out by hand: a header goes with every change of speaker.
    char16_t stamp[19];
    const auto put = [&stamp](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            stamp[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, date.year(), 4);
    stamp[4] = u'-';
    put(5, date.month(), 2);
    stamp[7] = u'-';
    put(8, date.day(), 2);
    stamp[10] = u' ';
    put(11, time.hour(), 2);
    stamp[13] = u':';
    put(14, time.minute(), 2);
    stamp[16] = u':';
    put(17, time.second(), 2);
    QString line = label;
    line += QStringLiteral(" 님의 말[");
    line += QStringView(stamp, 19);
    line += QStringLiteral("] :\r\n");
    return line;
}

QString LastReceivedStatusText(const QTime& time) {
    const int hour = time.hour();
    if (hour < 12)
        return QString::asprintf("마지막으로 메시지 받은 시각 : 오전 %d시 %02d분", hour,
                                 time.minute());
    return QString::asprintf("마지막으로 메시지 받은 시각 : 오후 %d시 %02d분",
                             hour == 12 ? 12 : hour - 12, time.minute());
}

int MarkDuplicationPeriodMs(const QString& configuredSeconds) {
    bool ok = false;
    const qlonglong seconds = configuredSeconds.trimmed().toLongLong(&ok);
    if (!ok || seconds < 1)
        return kDefaultMarkDuplicationMs;
    // Beyond this a period no longer fits the timer's milliseconds.
    constexpr qlonglong kLongestSeconds = 0x7FFFFFFF / 1000;
    return int(std::min(seconds, kLongestSeconds) * 1000);
}

QString DocumentText(const QString& text) {
    // Most texts have no carriage return at all and go in as they are.
    if (!text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r') {
            result.append(c);
            continue;
        }
        result.append(u'\n');
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

QString PlainWireText(const QString& editText) {
    QString text = DocumentText(editText);
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    text.replace(u'\t', QLatin1String("    "));
    return text;
}

}  // namespace chat

WhisperMessageDisplay::WhisperMessageDisplay(QTextEdit& output) : output_(output) {}

bool WhisperMessageDisplay::Show(WhisperDisplayMessage message, WhisperDisplayState& state,
                                 bool withTime, const QDateTime& now) {
    QTextDocument& document = *output_.document();
    QTextCursor end(&document);
    // One edit: the output lays out and repaints once per message. The
    // cursor moves inside it only, where it needs no layout to know its
    // place on the line.
    end.beginEditBlock();
    end.setPosition(document.characterCount() - 1);
    // The message's paragraphs take the format of the one before them, with
    // the header's lines unindented and a plain message indented; each is
    // made with its format rather than changed after.
    const QTextBlockFormat before = end.blockFormat();
    const LineFormats& formats = LineFormatsAfter(before);
    const QTextBlockFormat& unindented = formats.unindented;
    if (state.noticeLast)
        end.insertBlock(before, state.senderFormat);
    state.noticeLast = false;

    const bool sameSpeaker = state.markDupPrevention && state.lastSpeaker == message.speakerId;
    QString header;
    if (!sameSpeaker) {
        header = chat::SpeakerHeaderLine(message.speakerLabel, withTime, now);
        state.lastSpeaker = message.speakerId;
        state.markDupElapsed = false;
    } else if (state.markDupElapsed) {
        // The same speaker after a pause: an empty line instead of a header.
        header = QStringLiteral("\r\n");
    }

    const QTextBlockFormat& messageFormat = formats.indented;
    if (!header.isEmpty()) {
        end.insertBlock(unindented, state.senderFormat);
        // Every header ends in the line break that starts the message.
        const QString line = chat::DocumentText(header.chopped(2));
        if (!line.isEmpty())
            end.insertText(line, state.senderFormat);
    }
    end.insertBlock(messageFormat, state.senderFormat);

    if (message.isRtf)
        InsertRtfAtEnd(end, chat::IndentParagraphs(std::move(message.rtf)), unindented);
    else
        end.insertText(chat::DocumentText(message.plainText), PlainFormat(message.fontDescriptor));
    // Both kinds of message leave the cursor at the end already.
    if (!end.atEnd())
        end.movePosition(QTextCursor::End);
    end.endEditBlock();
    KeepCaretAtTheEnd(end, state.senderFormat);
    return !sameSpeaker;
}

const WhisperMessageDisplay::LineFormats& WhisperMessageDisplay::LineFormatsAfter(
    const QTextBlockFormat& before) {
    // Messages mostly follow a paragraph of one format; the formats kept are
    // then the very ones the document holds.
    if (lineFormats_ && lineFormats_->before == before)
        return *lineFormats_;
    LineFormats formats{before, before, before};
    formats.unindented.setLeftMargin(0);
    formats.indented.setLeftMargin(platform::pixelsAt96DpiFromTwips(chat::kMessageIndentTwips));
    return lineFormats_.emplace(std::move(formats));
}

void WhisperMessageDisplay::KeepCaretAtTheEnd(const QTextCursor& end,
                                              const QTextCharFormat& format) {
    // A caret that was at the end went along with the text; only one that
    // was put elsewhere, or holds a selection, needs setting (which lays out
    // its line again to bring it into view).
    const QTextCursor caret = output_.textCursor();
    if (caret.hasSelection() || caret.position() != end.position()) {
        QTextCursor moved = end;
        moved.setCharFormat(format);
        output_.setTextCursor(moved);
    } else {
        output_.setCurrentCharFormat(format);
    }
    if (QScrollBar* bar = output_.verticalScrollBar())
        bar->setValue(bar->maximum());
}

const QTextCharFormat& WhisperMessageDisplay::PlainFormat(const QString& descriptor) {
    // A chat has few senders, each keeping his font for a while.
    constexpr qsizetype kMostKept = 32;
    auto kept = plainFormats_.constFind(descriptor);
    if (kept != plainFormats_.constEnd())
        return *kept;
    if (plainFormats_.size() >= kMostKept)
        plainFormats_.clear();
    return *plainFormats_.insert(
        descriptor, chat::CharFormatFromDescriptor(descriptor, chat::kPlainTwipsPerHeightUnit));
}

void WhisperMessageDisplay::InsertRtfAtEnd(QTextCursor& end, const QByteArray& rtf,
                                           const QTextBlockFormat& refusedFormat) {
    QTextDocument& document = *output_.document();
    const int blocksBefore = document.blockCount();
    static const platform::RtfReader reader(chat::PeerRtfLimits());
    if (!reader.insert(rtf, end).ok) {
        end.setBlockFormat(refusedFormat);
        return;
    }
    // A text that ends in a paragraph mark leaves an empty last line; the
    // next message brings its own line break.
    end.setPosition(document.characterCount() - 1);
    if (document.blockCount() > blocksBefore && end.block().length() <= 1)
        end.deletePreviousChar();
}
