#include "client/messages/ReceivedItemSender.h"

#include <QStringList>

#include "client/messages/ReceivedNoteHost.h"
#include "client/transfer/archive/IMD.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Prompt.h"

namespace received_sender {

void LogMissingHost(const char* who, const char* what) {
    CLogFile::Instance().WriteText(QStringLiteral("[ ERROR ] %1::%2() - no main window to open it.")
                                       .arg(QLatin1String(who), QLatin1String(what)));
}

QString IdOf(const IMD& item) {
    QStringList ids;
    item.GetPeerIds(ids);
    return ids.isEmpty() ? QString() : ids.first();
}

bool Reply(const IMD& item, const QString& noSenderText, QObject* owner, const char* who) {
    const QString sender = IdOf(item);
    if (sender.isEmpty()) {
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text = noSenderText;
        request.icon = platform::PromptIcon::Error;
        request.owner = owner;
        platform::prompt().ask(request);
        return false;
    }
    ReceivedNoteHost* host = ReceivedNoteHost::Installed();
    if (host == nullptr) {
        LogMissingHost(who, "OnReply");
        return false;
    }
    return host->ReplyToNote(sender);
}

void Chat(const IMD& item, const char* who) {
    const QString sender = IdOf(item);
    if (ReceivedNoteHost* host = ReceivedNoteHost::Installed())
        host->StartChat(sender.isEmpty() ? QStringList() : QStringList{sender});
    else
        LogMissingHost(who, "OnChat");
}

}  // namespace received_sender
