#include "skin/SkinErrorBox.h"

#include "platform/Prompt.h"

void ShowSkinErrorBox(QObject* owner, const QString& errorText) {
    platform::PromptRequest request;
    request.caption = QString::fromUtf8(skintext::kSkinErrorCaption);
    request.text = QString::fromUtf8(skintext::kSkinErrorText).arg(errorText);
    request.icon = platform::PromptIcon::Error;
    request.owner = owner;
    platform::prompt().ask(request);
}
