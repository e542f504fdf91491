#pragma once
// What the attached-file list asks of the window that owns it: whether the
// owner is sending (its transfers under way), in which case the list takes
// no change at all. The note composition view, the file sending view and
// the group-message composition view each implement it and hand themselves
// to the list (CFileListView::SetSendMessageView and its two siblings).
// User-interface thread only.

class AttachmentOwner {
public:
    virtual ~AttachmentOwner() = default;
    virtual bool IsSending() const = 0;
};
