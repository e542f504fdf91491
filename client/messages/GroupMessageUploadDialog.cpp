#include "client/messages/GroupMessageUploadDialog.h"

#include "client/messages/CSendGroupMessageTransferDlg.h"

GroupMessageToSend GroupMessageUploadDialog::MessageOf(const GroupMessageUploadRequest& request) {
    GroupMessageToSend message;
    for (const _tagGroupMessageReceiver& receiver : request.receivers) {
        message.receivers.append({receiver.kind == _tagGroupMessageReceiver::kUser, receiver.id,
                                  receiver.name, receiver.withSubDepartments != 0});
    }
    message.title = request.title;
    message.body = request.body;
    for (const _tagGroupMessageAttachment& attachment : request.attachments)
        message.attachments.append({attachment.fileName, attachment.path, attachment.size.toULongLong()});
    message.urgent = request.urgent;
    message.keepCopy = request.keepCopy;
    return message;
}

GroupMessageUploadResult GroupMessageUploadDialog::Run(const GroupMessageUploadRequest& request) {
    CSendGroupMessageTransferDlg dialog(MessageOf(request), request.parent);
    GroupMessageUploadResult result;
    result.result = dialog.DoModal() == CSendGroupMessageTransferDlg::kIdOk
                        ? GroupMessageUploadResult::kIdOk
                        : GroupMessageUploadResult::kIdCancel;
    result.errorText = dialog.GetErrorText();
    return result;
}
