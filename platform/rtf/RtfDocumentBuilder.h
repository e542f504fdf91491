#pragma once
// Puts what the reader found into the document at a cursor: text runs with
// their character formats, paragraphs with their alignment, indents and
// lists, and pictures. Bytes wait until their run ends, so a double-byte
// character split over two escapes, groups or formats is joined before it
// is decoded. The last paragraph mark of the text adds no empty paragraph;
// only paragraph marks add paragraphs (a line end in a run's text is a line
// break).
// Lives for one read on the thread that owns the document.

#include <unordered_map>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include "platform/rtf/RtfTables.h"

class QTextList;

namespace platform::rtf {

enum class ListKind { None, Bullet, Decimal };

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

struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int firstLineTwips = 0;
    int rightTwips = 0;
    ListKind list = ListKind::None;
};

class RtfDocumentBuilder {
public:
    RtfDocumentBuilder(QTextCursor& cursor, const RtfTables& tables);

    void appendBytes(const CharState& chars, QByteArrayView bytes);
    void appendCharacter(const CharState& chars, QChar character);
    void endParagraph(const ParagraphState& paragraph);
    void insertPicture(const QImage& image, QSize shown);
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
    void applyParagraphFormat(const ParagraphState& paragraph);
    // Drops the formats built from older tables; true when it did.
    bool tablesChanged();
    QTextCharFormat formatFor(const CharState& chars);
    int fontOf(const CharState& chars) const;

    QTextCursor& cursor_;
    const RtfTables& tables_;

    CharState runState_;
    QString runText_;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 949;
    int runCodePage_ = -1;  // the code page of runState_; -1: not known yet
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> formats_;
    quint64 formatsGeneration_ = 0;  // of the tables the formats were built from
    QList<QString> links_;

    bool paragraphPending_ = false;
    bool firstParagraph_ = true;
    bool hostParagraphHasText_ = false;
    bool blockIsPlain_ = false;  // the current block was made here, with no format
    QTextList* lastList_ = nullptr;
    ListKind lastListKind_ = ListKind::None;
    int lastListBlock_ = -1;
};

}  // namespace platform::rtf
