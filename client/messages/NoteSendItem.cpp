#include "client/messages/NoteSendItem.h"

#include "client/messages/OutgoingNoteData.h"
#include "client/transfer/archive/CMDFile.h"

namespace {
const SentCopyKind kNoteCopy{"SendMessage", CMDFile::kSendMessage,
                             "CSendMessageView::GenerateMBSendMessage()"};
}  // namespace

NoteSendItem::NoteSendItem(const NoteContentSource& source, const SendEngineHost& host)
    : ComposedSendItem(source, host, kNoteCopy) {}

const SentCopyKind& NoteSendItem::CopyKind() {
    return kNoteCopy;
}

QByteArray NoteSendItem::BuildData(const OutgoingNote& content, const QString& ownId,
                                   const QString& ownName, const QString& sendTime) const {
    return OutgoingNoteData::BuildNoteData(content, ownId, ownName, sendTime);
}

QByteArray NoteSendItem::BuildCopy(const OutgoingNote& content,
                                   const QList<QPair<QString, QString>>& recipients,
                                   const QString& sendTime) const {
    return OutgoingNoteData::BuildMailboxCopy(content, recipients, sendTime);
}
