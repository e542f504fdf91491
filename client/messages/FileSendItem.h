#pragma once
// The file item as the send engine sends it: the record built from the
// window's content ahead of the files, and the sent file item ("sfb") kept
// in the user's "SendFile" folder when the mailbox option is on.
//
// Not thread-safe: the user-interface thread only.

#include "client/messages/ComposedSendItem.h"

class FileSendItem final : public ComposedSendItem {
public:
    FileSendItem(const NoteContentSource& source, const SendEngineHost& host);

    static const SentCopyKind& CopyKind();
};
