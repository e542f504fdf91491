#include "skin/SkinErrorBox.h"

#include <QDialog>
#include <QMetaObject>

#include "platform/Prompt.h"

void ShowSkinErrorBox(QObject* owner, const QString& errorText) {
    platform::PromptRequest request;
    request.caption = QString::fromUtf8(skintext::kSkinErrorCaption);
    request.text = QString::fromUtf8(skintext::kSkinErrorText).arg(errorText);
    request.icon = platform::PromptIcon::Error;
    request.owner = owner;
    platform::prompt().ask(request);
}

bool SkinDialogAtFirstShow(QDialog& dialog,
                           const std::function<bool(QString& errorText)>& initializeSkin) {
    QString errorText;
    if (!initializeSkin(errorText)) {
        ShowSkinErrorBox(&dialog, errorText);
        QMetaObject::invokeMethod(&dialog, &QDialog::accept, Qt::QueuedConnection);
        return false;
    }
    dialog.setWindowTitle(QString());
    return true;
}
