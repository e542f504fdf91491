#pragma once
// The note as the send engine sends it: the note data built from the
// window's content, and the sent note ("smb") kept in the user's
// "SendMessage" folder when the mailbox option is on.
//
// Not thread-safe: the user-interface thread only.

#include "client/messages/ComposedSendItem.h"

class NoteSendItem final : public ComposedSendItem {
public:
    NoteSendItem(const NoteContentSource& source, const SendEngineHost& host);

    static const SentCopyKind& CopyKind();
};
