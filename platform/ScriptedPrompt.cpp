#include "platform/ScriptedPrompt.h"

#include <QMutexLocker>

namespace platform {

void ScriptedPrompt::queueAnswer(PromptAnswer answer) {
    QMutexLocker lock(&mutex_);
    answers_.append(answer);
}

PromptAnswer ScriptedPrompt::ask(const PromptRequest& request) {
    QMutexLocker lock(&mutex_);
    requests_.append(request);
    return answers_.isEmpty() ? dismissAnswer(request.buttons) : answers_.takeFirst();
}

QList<PromptRequest> ScriptedPrompt::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

PromptRequest ScriptedPrompt::lastRequest() const {
    QMutexLocker lock(&mutex_);
    return requests_.isEmpty() ? PromptRequest{} : requests_.constLast();
}

qsizetype ScriptedPrompt::pendingAnswers() const {
    QMutexLocker lock(&mutex_);
    return answers_.size();
}

}  // namespace platform
