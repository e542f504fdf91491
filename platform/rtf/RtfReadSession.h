#pragma once
// One reading of an RTF text into its content: the group stack with its
// character and paragraph state and destination, the fields, and the
// picture being collected; the tables and the document builder do the rest.
// The counter counts what the reading hands to the document as it goes, and
// the reading stops where the counter is over its limits: the caller then
// refuses the content. The caller has checked the input's size and nesting
// before the session starts.
// Lives for one RtfReader::insert call on the thread that owns the document.

#include <vector>

#include <QByteArray>

#include "platform/rtf/RtfContent.h"
#include "platform/rtf/RtfContentCounter.h"
#include "platform/rtf/RtfControlWords.h"
#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfPicture.h"
#include "platform/rtf/RtfTables.h"
#include "platform/rtf/RtfTokenizer.h"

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
    RtfReadSession(const RtfLimits& limits, RtfContent& content);

    // Reads the whole input, or up to where the counter is over; returns
    // the number of pictures dropped.
    int run(QByteArrayView input);

    const RtfContentCounter& counted() const { return counter_; }

private:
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
    // Text of the text destination, decoded ahead of its bytes.
    void decodedText(QStringView characters, QByteArrayView bytes);
    void binary(QByteArrayView bytes);
    void unicodeCharacter(int value);
    // Whether the next text may come as one token of text and \'hh bytes.
    bool joinsText() const;
    // Whether that text may come decoded as Korean characters already.
    bool decodesKorean();
    bool acceptsText() const;
    void appendCharacter(QChar character);
    void endParagraph();

    // Fields and pictures.
    void startField();
    void startFieldResult();
    void fieldInstructionText(QByteArrayView bytes);
    void startPicture();
    void pictureHex(QByteArrayView bytes);
    void finishPicture();

    const RtfLimits& limits_;
    RtfTables tables_;
    RtfDocumentBuilder builder_;
    RtfContentCounter counter_;
    std::vector<GroupState> groups_;
    bool starPending_ = false;
    int skipRemaining_ = 0;
    bool finished_ = false;
    ParagraphState finalParagraph_;

    std::vector<QByteArray> fieldInstructions_;

    RtfPicture picture_;
    bool pictureActive_ = false;
    bool pictureOverCount_ = false;
    // The counter takes every picture up to the limit of their number,
    // whether it can be shown or not, so that what is refused does not
    // depend on how the pictures decode.
    bool pictureOverCountedLimit_ = false;
    int picturesCounted_ = 0;
    int pictureNibble_ = -1;
    int picturesInserted_ = 0;
    qint64 picturePixels_ = 0;  // of the pictures inserted
    int picturesDropped_ = 0;
};

}  // namespace platform::rtf
