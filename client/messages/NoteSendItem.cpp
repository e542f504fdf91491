#include "client/messages/NoteSendItem.h"

#include "client/messages/OutgoingNoteData.h"
#include "client/transfer/archive/CMDFile.h"

namespace {
const SendItemFormat kFormat{
    {"SendMessage", CMDFile::kSendMessage, "CSendMessageView::GenerateMBSendMessage()"},
    &OutgoingNoteData::BuildNoteData,
    &OutgoingNoteData::BuildMailboxCopy};
}  // namespace

NoteSendItem::NoteSendItem(const NoteContentSource& source, const SendEngineHost& host)
    : ComposedSendItem(source, host, kFormat) {}

const SentCopyKind& NoteSendItem::CopyKind() {
    return kFormat.copy;
}
