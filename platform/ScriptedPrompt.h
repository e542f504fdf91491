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

    // Copies, taken under the lock while other threads may still ask: keep
    // what you read from them in a value, never a reference into the list
    // of requests(), which is gone at the end of the statement.
    QList<PromptRequest> requests() const;
    // The latest request, or an empty one (no caption, no text) before any.
    PromptRequest lastRequest() const;
    qsizetype pendingAnswers() const;

private:
    mutable QMutex mutex_;
    QList<PromptAnswer> answers_;
    QList<PromptRequest> requests_;
};

}  // namespace platform
