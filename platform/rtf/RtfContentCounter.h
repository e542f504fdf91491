#pragma once
// Counts what a reading hands to the document: paragraphs as the document
// gets them (the last paragraph mark of the text adds none), runs (each
// piece of text in one character format within one paragraph, and each
// picture) and the character formats of the runs. Past any of their limits
// it is over, and the reading stops.
// Lives for one reading on its thread.

#include <unordered_set>

#include <QString>

#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfLimits.h"

namespace platform::rtf {

class RtfContentCounter {
public:
    explicit RtfContentCounter(const RtfLimits& limits);

    void text(const CharState& chars);
    void paragraphMark();
    void picture();

    bool over() const { return over_; }
    int paragraphs() const { return paragraphs_; }
    int runs() const { return runs_; }
    int charFormats() const { return int(charFormats_.size()); }
    // Why a text of these counts is refused; empty when it is within the
    // limits.
    QString refusal() const;

private:
    void openParagraph();
    void check();

    const RtfLimits& limits_;
    int paragraphs_ = 0;
    int runs_ = 0;
    bool paragraphOpen_ = false;
    bool runOpen_ = false;
    CharState runState_;
    std::unordered_set<CharState, CharStateHash> charFormats_;
    bool over_ = false;
};

}  // namespace platform::rtf
