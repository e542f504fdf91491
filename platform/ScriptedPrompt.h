#pragma once
// A Prompt for tests: answers from a queue filled in advance and records every
// request, so a test can check what the user would have been asked.
// Thread-safe.

#include <QList>
#include <QMutex>

#include "platform/Prompt.h"

namespace platform {

class ScriptedPrompt final : public Prompt {
public:
    // Answers are given in the order queued.
    void queueAnswer(PromptAnswer answer);
    // Records the request and returns the next queued answer; with none left,
    // the answer of a dismissed box (dismissAnswer()).
    PromptAnswer ask(const PromptRequest& request) override;

    QList<PromptRequest> requests() const;
    qsizetype pendingAnswers() const;

private:
    mutable QMutex mutex_;
    QList<PromptAnswer> answers_;
    QList<PromptRequest> requests_;
};

}  // namespace platform
