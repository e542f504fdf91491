#pragma once
// One reading of an RTF text into a cursor: the group stack with its
// character and paragraph state, the font and colour tables, the text runs
// waiting to be inserted, and the picture being collected. The caller has
// checked the input's size and nesting before the session starts.
// Lives for one RtfReader::insert call on the thread that owns the document.

#include <optional>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include "platform/rtf/RtfControlWords.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfPicture.h"
#include "platform/rtf/RtfTokenizer.h"

class QTextList;

namespace platform::rtf {

enum class Destination {
    Text,
    Skip,
    FontTable,
    ColorTable,
    FieldInstruction,
    ListNumbering,  // {\*\pn ...}: list properties of the paragraph
    Picture,
    Object,  // an embedded object: only its result's picture is read
    ObjectResult,
};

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
    int link = 0;  // 1 + index into the session's link targets; 0: none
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
    size_t operator()(const CharState& s) const noexcept;
};

struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int firstLineTwips = 0;
    int rightTwips = 0;
    ListKind list = ListKind::None;
};

struct GroupState {
    CharState chars;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;  // \ucN
    bool ownsField = false;
    bool ownsPicture = false;
    bool ownsFontEntry = false;
};

class RtfReadSession {
public:
    RtfReadSession(const RtfLimits& limits, QTextCursor& cursor);

    // Reads the whole input; returns the number of pictures dropped.
    int run(QByteArrayView input);

private:
    struct FontEntry {
        QString face;
        int charset = 1;
    };

    void openGroup();
    void closeGroup();
    void controlWord(const Token& token);
    bool destinationWord(Word word, bool starred);
    bool characterWord(Word word, const Token& token);
    bool paragraphWord(Word word, const Token& token);
    bool pictureWord(Word word, const Token& token);
    void controlSymbol(char symbol);
    // Text of the current destination: plain (`escaped` false) or written
    // as \'hh and escaped symbols, which never count as hex picture data
    // or table separators.
    void textBytes(QByteArrayView bytes, bool escaped);
    void binary(QByteArrayView bytes);
    void unicodeCharacter(int value);

    // Text output.
    bool acceptsText() const;
    void appendBytes(QByteArrayView bytes);
    void appendCharacter(QChar character);
    void prepareRun();
    void decodePending(bool keepIncompleteTail);
    void flushRun(bool keepIncompleteTail);
    void startParagraphIfPending();
    void endParagraph();
    void applyParagraphFormat(const ParagraphState& paragraph);
    QTextCharFormat formatFor(const CharState& chars);
    int fontOf(const CharState& chars) const;
    int codePageOf(const CharState& chars) const;

    // Tables.
    void fontTableText(QByteArrayView bytes);
    void decodeFontEntryBytes();
    void commitFontEntry();
    void colorTableText(QByteArrayView bytes);

    // Fields and pictures.
    void startField();
    void startFieldResult();
    void fieldInstructionText(QByteArrayView bytes);
    void startPicture();
    void pictureHex(QByteArrayView bytes);
    void finishPicture();

    const RtfLimits& limits_;
    QTextCursor& cursor_;
    std::vector<GroupState> groups_;
    bool starPending_ = false;
    int skipRemaining_ = 0;
    bool finished_ = false;

    int ansiCodePage_ = 949;
    int defaultFont_ = 0;
    QHash<int, FontEntry> fonts_;
    int fontEntryIndex_ = -1;
    int fontEntryCharset_ = 1;
    QByteArray fontEntryBytes_;
    QString fontEntryFace_;
    QList<std::optional<QColor>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;

    CharState runState_;
    QString runText_;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 949;
    int runCodePage_ = -1;  // the code page of runState_; -1: not known yet
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> formats_;

    ParagraphState finalParagraph_;
    bool paragraphPending_ = false;
    bool blockIsPlain_ = false;  // the current block was made here, with no format
    bool firstParagraph_ = true;
    bool hostParagraphHasText_ = false;
    QTextList* lastList_ = nullptr;
    ListKind lastListKind_ = ListKind::None;
    int lastListBlock_ = -1;

    std::vector<QByteArray> fieldInstructions_;
    QList<QString> links_;

    RtfPicture picture_;
    bool pictureActive_ = false;
    bool pictureOverCount_ = false;
    int pictureNibble_ = -1;
    int picturesInserted_ = 0;
    int picturesDropped_ = 0;
};

}  // namespace platform::rtf
