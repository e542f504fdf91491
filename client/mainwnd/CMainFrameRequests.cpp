// What this user's other programs ask of the main frame: the requests are
// read by ProgramRequests and carried out here, on the frame, its session
// and its openers.
#include "client/calls/RemoteControl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MyListAddition.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/ProgramRequests.h"
#include "client/transfer/CGroupMessageManager.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserStatusNotifyAgent.h"
#include "platform/MessageDispatcher.h"

namespace {

class FrameRequestHost final : public ProgramRequestHost {
public:
    FrameRequestHost(CMainFrame& frame, const ClientCollaborators& collaborators)
        : frame_(frame), collaborators_(collaborators) {}

    int loginState() const override { return frame_.loginState(); }
    QString loggedInUserId() const override { return CMyInfo_::GetUserId(); }
    QString serverValue(const QString& key) const override { return frame_.serverValue(key); }

    void sendRequestConnectRC(const QString& first, const QString& second,
                              const QString& third) override {
        CClientSocketIOAgent::Instance().SendRequestConnectRC(first, second, third);
    }
    void sendReadCheck(const QString& senderId, const QString& kind, const QString& itemKey,
                       const QString& readAt) override {
        CClientSocketIOAgent::Instance().SendRCVCHKText(senderId, kind, itemKey, readAt);
    }
    void setRemoteControlState(int state) override {
        RemoteControl* remoteControl = collaborators_.remoteControl;
        if (remoteControl == nullptr) {
            CLogFile::Instance().Write("[ ERROR ] CMainFrame: no remote control in this program.");
            return;
        }
        remoteControl->SetState(state);
    }
    void requestGroupMessageDownload(const GroupMessageDownloadItem& request) override {
        CGroupMessageManager::Instance().RequestDownload(request);
    }
    void cancelGroupMessageDownload(int requestKey) override {
        CGroupMessageManager::Instance().CancelDownload(requestKey);
    }
    std::intptr_t subscribeStatus(const platform::CopyData& request) override {
        return CUserStatusNotifyAgent::Instance().OnSubscribeRequest(request);
    }

    void openSendFileWindow(const QString& forwardPath, const QString& files) override {
        frame_.OpenSendFileWindow(forwardPath, files);
    }
    void openSendMessageWindow(const QString& forwardPath, const QString& files) override {
        frame_.OpenSendMessageWindow(forwardPath, files);
    }
    void openComposeWindowForUser(ComposeWindow::Kind kind, const QString& userId) override {
        frame_.OpenComposeWindowForUser(kind, userId);
    }
    void sendMessageToUsers(const QStringList& userIds) override {
        frame_.SendMessageToUsers(userIds);
    }
    void sendFileToUsers(const QStringList& userIds) override { frame_.SendFileToUsers(userIds); }
    void sendGroupMessageToUsers(const QStringList& userIds, const QString& text,
                                 int number) override {
        frame_.SendGroupMessageToUsers(userIds, text, number);
    }
    void sendGroupMessageWithFiles(const QStringList& paths) override {
        frame_.SendGroupMessageWithFiles(paths);
    }
    void startWhisper(const QStringList& userIds) override { frame_.StartWhisper(userIds); }
    void startWhisperCommand(const QStringList& userIds, int command) override {
        frame_.StartWhisperCommand(userIds, command);
    }
    void addUsersToMyListGroup(const QStringList& userIds) override {
        frame_.AddUsersToMyListGroup(userIds);
    }
    void openCallAgentPicker(platform::WindowHandle requester) override {
        frame_.OpenCallAgentPicker(requester);
    }
    void openLettanyPicker(platform::WindowHandle requester) override {
        frame_.OpenLettanyPicker(requester);
    }
    void closePicker() override { frame_.ClosePicker(); }

    void logout() override {
        platform::sendMessage(frame_.GetWindowHandle(), platform::WM_COMMAND,
                              client_command::Logout, 0);
    }
    void setArgLogin(const QString& userId, const QString& password) override {
        CQuarrowMessengerApp::Instance().SetArgLogin(userId, password);
    }
    void setArgUrl(const QString& url) override { CQuarrowMessengerApp::Instance().SetArgUrl(url); }
    void startLogin() override {
        if (CLoginView* login = frame_.GetLoginView())
            login->Login(true);
    }

private:
    CMainFrame& frame_;
    const ClientCollaborators& collaborators_;
};

}  // namespace

std::intptr_t CMainFrame::OnCopyData(platform::WindowHandle sender,
                                     const platform::CopyData* request) {
    FrameRequestHost host(*this, Collaborators());
    return ProgramRequests(host).OnCopyData(sender, request);
}

// Unlike the trees' addition, a mix of new users and users already in the
// group adds nobody, and the question always speaks of all users.
void CMainFrame::AddUsersToMyListGroup(const QStringList& userIds) {
    GroupDialogs* dialogs = Collaborators().groupDialogs;
    CMyListTreeCtrl* tree = GetMyListTree();
    if (dialogs == nullptr || tree == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] CMainFrame: no group dialogs or buddy tree.");
        return;
    }
    MyListAddition addition;
    addition.ids = userIds;
    addition.askAboutOneAsAboutAll = true;
    addition.refuseWhenSomeAreIn = true;
    addition.promptOwner = this;
    AddUsersToMyList(*dialogs, *tree, addition);
}
