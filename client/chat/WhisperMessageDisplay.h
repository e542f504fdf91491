#pragma once
// How one chat message is written into the conversation's output: the line
// break before it, the speaker's header line (left out while the same
// speaker goes on), then the message itself, RTF with its paragraphs
// indented or plain text in the sender's font. The chat view keeps the
// state this reads and changes and runs its timers; this class only writes.
//
// User-interface thread only.

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include "platform/rtf/RtfLimits.h"

class QTextCursor;
class QTextEdit;

namespace chat {

// What a peer's RTF may bring into the conversation: text, formatting and
// pictures within these sizes. The reader never reads an embedded object's
// data (only the picture of its result) nor a link other than http(s).
platform::RtfLimits PeerRtfLimits();

// Indents every paragraph of a shown RTF text by kMessageIndentTwips: the
// control word \pard becomes "\pard\li200". Only the control word: text
// that holds the letters "pard", or a longer word such as \pardirnatural,
// stays as it is. A text of its own with room enough is rewritten where it
// is.
QByteArray IndentParagraphs(QByteArray rtf);

// "<label> 님의 말[yyyy-MM-dd hh:mm:ss] :\r\n", or without the time.
QString SpeakerHeaderLine(const QString& label, bool withTime, const QDateTime& now);

// "마지막으로 메시지 받은 시각 : 오전 9시 05분" and its afternoon form.
QString LastReceivedStatusText(const QTime& time);

// Timer 7027's period from the server's
// "USER_MARK_DUPLICATION_PREVENTION_TIME" (seconds).
int MarkDuplicationPeriodMs(const QString& configuredSeconds);

// Text with "\r\n" or a lone "\r" as one paragraph break, as QTextCursor
// takes it.
QString DocumentText(const QString& text);

// The plain form of a message as it travels: line breaks "\r\n", every tab
// four spaces.
QString PlainWireText(const QString& editText);

}  // namespace chat

// The chat view's state that the display reads and changes.
struct WhisperDisplayState {
    bool& noticeLast;
    QString& lastSpeaker;
    bool markDupPrevention;
    bool& markDupElapsed;
    const QTextCharFormat& senderFormat;
};

struct WhisperDisplayMessage {
    // The speaker: the own id for own messages.
    QString speakerId;
    // The label the participant list gives the speaker.
    QString speakerLabel;
    bool isRtf = false;
    QByteArray rtf;
    QString fontDescriptor;
    QString plainText;
};

// One per output: it keeps the character formats of the senders' fonts.
class WhisperMessageDisplay {
public:
    explicit WhisperMessageDisplay(QTextEdit& output);

    // Writes the message at the end of the output; true when a header line
    // naming the speaker was written. A message handed over (moved) lends
    // its RTF text to be rewritten where it is.
    bool Show(WhisperDisplayMessage message, WhisperDisplayState& state, bool withTime,
              const QDateTime& now);

private:
    // The formats of a message's lines after a paragraph in `before`: the
    // header's and the empty lines' unindented, the message's indented (an
    // RTF message's paragraphs are indented by their own marks; the one it
    // starts in is made indented too, so that most need no change).
    struct LineFormats {
        QTextBlockFormat before;
        QTextBlockFormat unindented;
        QTextBlockFormat indented;
    };
    const LineFormats& LineFormatsAfter(const QTextBlockFormat& before);
    // A text that cannot be read leaves its paragraph empty, in
    // `refusedFormat`.
    void InsertRtfAtEnd(QTextCursor& end, const QByteArray& rtf,
                        const QTextBlockFormat& refusedFormat);
    // Puts the output's caret at the end in the sender-text format and
    // scrolls the end into view.
    void KeepCaretAtTheEnd(const QTextCursor& end, const QTextCharFormat& format);
    // The format of a plain message's font descriptor.
    const QTextCharFormat& PlainFormat(const QString& descriptor);

    QTextEdit& output_;
    QHash<QString, QTextCharFormat> plainFormats_;
    std::optional<LineFormats> lineFormats_;
};
