#include "client/messages/FileSendItem.h"

#include "client/messages/OutgoingFileData.h"
#include "client/transfer/archive/CMDFile.h"

namespace {
const SentCopyKind kFileCopy{"SendFile", CMDFile::kSendFile,
                             "CSendFileView::GenerateMBSendFile()"};
}  // namespace

FileSendItem::FileSendItem(const NoteContentSource& source, const SendEngineHost& host)
    : ComposedSendItem(source, host, kFileCopy) {}

const SentCopyKind& FileSendItem::CopyKind() {
    return kFileCopy;
}

QByteArray FileSendItem::BuildData(const OutgoingNote& content, const QString& ownId,
                                   const QString& ownName, const QString& sendTime) const {
    return OutgoingFileData::BuildFileData(content, ownId, ownName, sendTime);
}

QByteArray FileSendItem::BuildCopy(const OutgoingNote& content,
                                   const QList<QPair<QString, QString>>& recipients,
                                   const QString& sendTime) const {
    return OutgoingFileData::BuildSentCopy(content, recipients, sendTime);
}
