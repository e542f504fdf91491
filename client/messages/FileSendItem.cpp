#include "client/messages/FileSendItem.h"

#include "client/messages/OutgoingFileData.h"
#include "client/transfer/archive/CMDFile.h"

namespace {
const SendItemFormat kFormat{
    {"SendFile", CMDFile::kSendFile, "CSendFileView::GenerateMBSendFile()"},
    &OutgoingFileData::BuildFileData,
    &OutgoingFileData::BuildSentCopy};
}  // namespace

FileSendItem::FileSendItem(const NoteContentSource& source, const SendEngineHost& host)
    : ComposedSendItem(source, host, kFormat) {}

const SentCopyKind& FileSendItem::CopyKind() {
    return kFormat.copy;
}
