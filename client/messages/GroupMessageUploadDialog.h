#pragma once
// The program's group-message upload: what the composer hands over goes to
// the modal upload dialog, whose end is the composer's answer.
//
// User-interface thread only.

#include "client/messages/GroupMessageToSend.h"
#include "client/messages/GroupMessageUpload.h"

class GroupMessageUploadDialog final : public GroupMessageUpload {
public:
    GroupMessageUploadResult Run(const GroupMessageUploadRequest& request) override;

    // The dialog's entry for a composer's request.
    static GroupMessageToSend MessageOf(const GroupMessageUploadRequest& request);
};
