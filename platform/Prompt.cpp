#include "platform/Prompt.h"

#include <atomic>

#include <QtGlobal>

namespace platform {

Prompt::~Prompt() = default;

QList<PromptAnswer> promptAnswers(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return {PromptAnswer::Ok};
        case PromptButtons::OkCancel:
            return {PromptAnswer::Ok, PromptAnswer::Cancel};
        case PromptButtons::YesNo:
            return {PromptAnswer::Yes, PromptAnswer::No};
        case PromptButtons::YesNoCancel:
            return {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel};
        case PromptButtons::RetryCancel:
            return {PromptAnswer::Retry, PromptAnswer::Cancel};
    }
    return {PromptAnswer::Ok};
}

PromptAnswer dismissAnswer(PromptButtons buttons) {
    const QList<PromptAnswer> answers = promptAnswers(buttons);
    if (answers.contains(PromptAnswer::Cancel)) {
        return PromptAnswer::Cancel;
    }
    if (answers.contains(PromptAnswer::No)) {
        return PromptAnswer::No;
    }
    return PromptAnswer::Ok;
}

namespace {

// Stands in before a program has installed its prompt (and in programs
// without windows): nobody can answer, so the box counts as dismissed.
class UnattendedPrompt final : public Prompt {
public:
    PromptAnswer ask(const PromptRequest& request) override {
        qWarning("Prompt \"%s\" shown to nobody; dismissed", qUtf8Printable(request.caption));
        return dismissAnswer(request.buttons);
    }
};

UnattendedPrompt& unattendedPrompt() {
    static UnattendedPrompt instance;
    return instance;
}

std::atomic<Prompt*> installed{nullptr};

}  // namespace

Prompt& prompt() {
    Prompt* p = installed.load();
    return p ? *p : unattendedPrompt();
}

void setPrompt(Prompt* replacement) {
    installed = replacement;
}

}  // namespace platform
