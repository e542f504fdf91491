#include "client/chat/WhisperMessageDisplay.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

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

// Text with "\r\n" or "\r" as one paragraph break, as QTextCursor takes it.
QString documentText(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    return result;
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

QByteArray IndentParagraphs(const QByteArray& rtf) {
    static const QByteArray word = "\\pard";
    const QByteArray indent = "\\li" + QByteArray::number(kMessageIndentTwips);
    QByteArray result;
    result.reserve(rtf.size() + rtf.size() / 16);
    qsizetype from = 0;
    for (qsizetype at = rtf.indexOf(word); at >= 0; at = rtf.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if (!startsControl(rtf, at) || (end < rtf.size() && isRtfWordLetter(rtf[end])))
            continue;
        result.append(rtf.constData() + from, end - from);
        result.append(indent);
        from = end;
    }
    result.append(rtf.constData() + from, rtf.size() - from);
    return result;
}

QString SpeakerHeaderLine(const QString& label, bool withTime, const QDateTime& now) {
    if (!withTime)
        return QStringLiteral("%1 님의 말 :\r\n").arg(label);
    const QDate date = now.date();
    const QTime time = now.time();
    return QStringLiteral("%1 님의 말[%2] :\r\n")
        .arg(label, QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(),
                                      date.day(), time.hour(), time.minute(), time.second()));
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

QString PlainWireText(const QString& editText) {
    QString text = documentText(editText);
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    text.replace(u'\t', QLatin1String("    "));
    return text;
}

}  // namespace chat

WhisperMessageDisplay::WhisperMessageDisplay(QTextEdit& output) : output_(output) {}

bool WhisperMessageDisplay::Show(const WhisperDisplayMessage& message, WhisperDisplayState& state,
                                 bool withTime, const QDateTime& now) {
    QTextCursor end(output_.document());
    end.movePosition(QTextCursor::End);
    // One edit: the output lays out and repaints once per message.
    end.beginEditBlock();
    end.insertText(state.noticeLast ? QStringLiteral("\n\n") : QStringLiteral("\n"),
                   state.senderFormat);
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

    QTextBlockFormat unindented = end.blockFormat();
    unindented.setLeftMargin(0);
    end.setBlockFormat(unindented);
    if (!header.isEmpty())
        end.insertText(documentText(header), state.senderFormat);

    if (message.isRtf)
        InsertRtfAtEnd(end, chat::IndentParagraphs(message.rtf));
    else
        InsertPlainAtEnd(
            end, message.plainText,
            chat::CharFormatFromDescriptor(message.fontDescriptor, chat::kPlainTwipsPerHeightUnit));
    end.endEditBlock();

    end.movePosition(QTextCursor::End);
    end.setCharFormat(state.senderFormat);
    output_.setTextCursor(end);
    if (QScrollBar* bar = output_.verticalScrollBar())
        bar->setValue(bar->maximum());
    return !sameSpeaker;
}

void WhisperMessageDisplay::InsertRtfAtEnd(QTextCursor& end, const QByteArray& rtf) {
    const int blocksBefore = output_.document()->blockCount();
    static const platform::RtfReader reader(chat::PeerRtfLimits());
    if (!reader.insert(rtf, end).ok)
        return;
    // A text that ends in a paragraph mark leaves an empty last line; the
    // next message brings its own line break.
    end.movePosition(QTextCursor::End);
    if (output_.document()->blockCount() > blocksBefore && end.block().length() <= 1)
        end.deletePreviousChar();
}

void WhisperMessageDisplay::InsertPlainAtEnd(QTextCursor& end, const QString& text,
                                             const QTextCharFormat& format) {
    QTextBlockFormat indented = end.blockFormat();
    indented.setLeftMargin(platform::pixelsAt96DpiFromTwips(chat::kMessageIndentTwips));
    end.setBlockFormat(indented);
    end.insertText(documentText(text), format);
}
