#pragma once
// Turns what the reader found into the content of the document: text runs
// with their character formats, paragraphs with their alignment, indents
// and lists, and pictures. Bytes wait until their run ends, so a
// double-byte character split over two escapes, groups or formats is
// joined before it is decoded. The last paragraph mark of the text adds no
// empty paragraph; only paragraph marks add paragraphs (a line end in a
// run's text is a line break).
// Lives for one read on the thread that owns the document.

#include <unordered_map>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTextCharFormat>

#include "platform/rtf/RtfContent.h"
#include "platform/rtf/RtfTables.h"

namespace platform::rtf {

struct CharState {
    int font = -1;       // -1: the default font (\deff)
    int halfPoints = 0;  // 0: not given
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment verticalAlignment = QTextCharFormat::AlignNormal;
    int foreground = 0;  // colour table index; 0 or an automatic entry: none
    int background = 0;
    int link = 0;  // from RtfDocumentBuilder::addLink; 0: none
    // Text marked \dbch (double-byte) takes the associated properties
    // (\af \afs \ab \ai) given while \dbch was on, where there are any.
    bool doubleByte = false;
    int doubleByteFont = -1;
    int doubleByteHalfPoints = 0;
    bool doubleByteBold = false;
    bool doubleByteItalic = false;
    bool operator==(const CharState&) const = default;
};

struct CharStateHash {
    size_t operator()(const CharState& state) const noexcept;
};

class RtfDocumentBuilder {
public:
    RtfDocumentBuilder(RtfContent& content, const RtfTables& tables);

    // Text in `chars`: characters already decoded, then bytes that wait to
    // be decoded with what follows them. Characters come only while no
    // bytes wait (see waitsForBytes).
    void appendText(const CharState& chars, QStringView characters, QByteArrayView bytes);
    void appendCharacter(const CharState& chars, QChar character);
    void endParagraph(const ParagraphState& paragraph);
    void insertPicture(const QImage& image, QSize shown);
    // Whether bytes of text wait for the end of their run: text that follows
    // must then come as bytes too, so that it is decoded with them.
    bool waitsForBytes() const { return !pendingBytes_.isEmpty(); }
    // The code page that text in `chars` is decoded with.
    int codePageOf(const CharState& chars);
    // A link target for CharState::link.
    int addLink(const QString& target);
    // Inserts what is still waiting; `last` formats a last paragraph that
    // had no paragraph mark.
    void finish(const ParagraphState& last);

private:
    void prepareRun(const CharState& chars);
    void decodePending(bool keepIncompleteTail);
    void flushRun(bool keepIncompleteTail);
    void startParagraphIfPending();
    // Drops the formats built from older tables; true when it did.
    bool tablesChanged();
    // The format's number in the content.
    int formatFor(const CharState& chars);
    int fontOf(const CharState& chars) const;

    RtfContent& content_;
    const RtfTables& tables_;

    CharState runState_;
    QString runText_;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 949;
    int runCodePage_ = -1;  // the code page of runState_; -1: not known yet
    // The last font asked for its code page, with the tables it was asked
    // of: the reader asks before every piece of text.
    int codePageFont_ = -1;
    quint64 codePageGeneration_ = 0;
    int codePageOfFont_ = -1;
    std::unordered_map<CharState, int, CharStateHash> formats_;
    quint64 formatsGeneration_ = 0;  // of the tables the formats were built from
    QList<QString> links_;

    bool paragraphPending_ = false;
};

}  // namespace platform::rtf
