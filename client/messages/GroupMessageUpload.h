#pragma once
// What the group-message composer hands over when the user sends: the
// receivers, the trimmed title and body, the attachments in list order and
// the two options. The upload runs modally over the composer (which is
// disabled meanwhile) and ends with IDOK when the message went out, or
// IDCANCEL with the reason, which the composer shows.
//
// The program installs its upload once (SetGroupMessageUpload); tests
// install a double. Without one, a send fails, logged, with an empty
// reason.
//
// User-interface thread only.

#include <vector>

#include <QString>

#include "client/messages/_tagGroupMessageAttachment.h"
#include "client/messages/_tagGroupMessageReceiver.h"

class QWidget;

struct GroupMessageUploadRequest {
    std::vector<_tagGroupMessageReceiver> receivers;
    QString title;
    QString body;
    std::vector<_tagGroupMessageAttachment> attachments;
    // "사서함에 보관": keep a copy in the local archive.
    bool keepCopy = false;
    // "긴급 메시지".
    bool urgent = false;
    // The composer's view, the parent of the modal upload.
    QWidget* parent = nullptr;
};

struct GroupMessageUploadResult {
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    int result = kIdCancel;
    // Why it failed; read when result is not kIdOk.
    QString errorText;
};

class GroupMessageUpload {
public:
    virtual ~GroupMessageUpload() = default;
    // Runs the upload modally and returns once it has ended.
    virtual GroupMessageUploadResult Run(const GroupMessageUploadRequest& request) = 0;
};

// The upload every composer uses; null takes it away. Not owned.
void SetGroupMessageUpload(GroupMessageUpload* upload);
GroupMessageUpload* InstalledGroupMessageUpload();
