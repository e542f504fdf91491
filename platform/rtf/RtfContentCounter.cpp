#include "platform/rtf/RtfContentCounter.h"

namespace platform::rtf {

RtfContentCounter::RtfContentCounter(const RtfLimits& limits) : limits_(limits) {}

void RtfContentCounter::text(const CharState& chars) {
    openParagraph();
    if (runOpen_ && chars == runState_)
        return;
    runOpen_ = true;
    runState_ = chars;
    ++runs_;
    charFormats_.insert(chars);
    check();
}

void RtfContentCounter::paragraphMark() {
    openParagraph();
    paragraphOpen_ = false;
    runOpen_ = false;
}

void RtfContentCounter::picture() {
    openParagraph();
    runOpen_ = false;
    ++runs_;
    check();
}

QString RtfContentCounter::refusal() const {
    const struct {
        int count;
        int limit;
        const char* what;
    } checks[] = {
        {paragraphs_, limits_.maxParagraphs, "paragraphs"},
        {runs_, limits_.maxRuns, "runs of text and pictures"},
        {charFormats(), limits_.maxCharFormats, "character formats"},
    };
    for (const auto& check : checks) {
        if (check.count > check.limit)
            return QStringLiteral("The RTF text holds more than %1 %2.")
                .arg(check.limit)
                .arg(QLatin1String(check.what));
    }
    return {};
}

void RtfContentCounter::openParagraph() {
    if (paragraphOpen_)
        return;
    paragraphOpen_ = true;
    ++paragraphs_;
    check();
}

void RtfContentCounter::check() {
    over_ = over_ || paragraphs_ > limits_.maxParagraphs || runs_ > limits_.maxRuns ||
            charFormats() > limits_.maxCharFormats;
}

}  // namespace platform::rtf
