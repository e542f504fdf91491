#include "client/messages/GroupMessageUpload.h"

namespace {
GroupMessageUpload* g_upload = nullptr;
}  // namespace

void SetGroupMessageUpload(GroupMessageUpload* upload) {
    g_upload = upload;
}

GroupMessageUpload* InstalledGroupMessageUpload() {
    return g_upload;
}
