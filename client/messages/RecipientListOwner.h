#pragma once
// What a recipient list asks of the window that owns it (the note
// composition view; the file sending view implements it too): whether it is
// sending, its user picker, the caption count after rows went, and the
// window that takes the users dropped on the list (UM_ADD_USERS, one
// DroppedUsers entry per message).
//
// User-interface thread only.

#include "platform/WindowHandle.h"

class RecipientListOwner {
public:
    virtual ~RecipientListOwner() = default;
    virtual bool IsSending() const = 0;
    virtual void ShowUserPicker() = 0;
    virtual void UpdateRecipientCount() = 0;
    virtual platform::WindowHandle DropTargetWindow() const = 0;
};
