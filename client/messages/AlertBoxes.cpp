#include "client/messages/AlertBoxes.h"

#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"

namespace {

platform::PromptAnswer Show(QObject* owner, const QString& caption, const QString& text,
                            platform::PromptIcon icon, platform::PromptButtons buttons) {
    platform::PromptRequest request;
    request.caption = caption.isEmpty() ? CQuarrowMessengerApp::Instance().GetAppName() : caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.owner = owner;
    return platform::prompt().ask(request);
}

}  // namespace

bool AskAlertQuestion(QObject* owner, const QString& text) {
    return Show(owner, QString(), text, platform::PromptIcon::Question,
                platform::PromptButtons::YesNo) != platform::PromptAnswer::No;
}

void ShowAlertError(QObject* owner, const QString& text, const QString& caption) {
    Show(owner, caption, text, platform::PromptIcon::Error, platform::PromptButtons::Ok);
}
