#include "client/messages/CSendMessageFrameWnd.h"

#include "client/messages/CSendMessageView.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"

namespace {

const char* const kCaptionFormat = "%1 (수신자 : %2명)";
const char* const kCaptionSection = "OtherAppCaptionInfo";

}  // namespace

CSendMessageFrameWnd::CSendMessageFrameWnd(const QStringList& recipients)
    : CComposeFrameWnd({"Tessaly_SendMessageFrame", kSkinFile, "MessageInfo", "SEND_MESSAGE_"}),
      m_saInitUserList(recipients) {}

CSendMessageFrameWnd::~CSendMessageFrameWnd() {
    // A frame deleted without being closed still ends its view while the
    // frame's own parts live.
    if (m_pView != nullptr) {
        SetSkinView(nullptr);
        delete m_pView;
        m_pView = nullptr;
    }
}

// --- ComposeWindow ---

// Files go to the view's attached-file list, one box per refused file.
void CSendMessageFrameWnd::AddFiles(const QStringList& paths) {
    if (m_pView != nullptr)
        m_pView->AddFiles(paths);
}

void CSendMessageFrameWnd::SetForward(const QString& path) {
    SetForwardMessage(path);
}

void CSendMessageFrameWnd::SetForwardMessage(const QString& path) {
    if (path.isEmpty() || m_pView == nullptr)
        return;
    m_pView->LoadForwardMessage(path);
}

void CSendMessageFrameWnd::SetRecipientCount(int count) {
    const QString caption = ClientSettingsReader().GetString(
        QString::fromLatin1(kCaptionSection), QString::fromLatin1(kCaptionKey), QString());
    SetCaptionText(QString::fromUtf8(kCaptionFormat).arg(caption).arg(count));
}

bool CSendMessageFrameWnd::IsDestroyWnd() {
    return m_pView == nullptr || !m_pView->IsSending();
}

// --- view ---

bool CSendMessageFrameWnd::CreateView() {
    auto* view = new CSendMessageView(m_saInitUserList, this);
    m_saInitUserList.clear();
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().Write(
            "[ ERROR ] CSendMessageFrameWnd::CreateView() - view not created.");
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    return true;
}

void CSendMessageFrameWnd::DestroyView() {
    WritePlacement();
    CSendMessageView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}
