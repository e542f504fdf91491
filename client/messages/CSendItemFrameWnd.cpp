#include "client/messages/CSendItemFrameWnd.h"

#include "client/messages/CSendItemView.h"

namespace {
const char* const kCaptionFormat = "%1 (수신자 : %2명)";
}  // namespace

CSendItemFrameWnd::CSendItemFrameWnd(const Names& names, const QStringList& recipients)
    : CComposeFrameWnd(names), m_saInitUserList(recipients) {}

CSendItemFrameWnd::~CSendItemFrameWnd() {
    EndView();
}

CSendItemView* CSendItemFrameWnd::GetItemView() const {
    return static_cast<CSendItemView*>(View());
}

// --- ComposeWindow ---

// Files go to the view's attached-file list, one box per refused file.
void CSendItemFrameWnd::AddFiles(const QStringList& paths) {
    if (CSendItemView* view = GetItemView())
        view->AddFiles(paths);
}

void CSendItemFrameWnd::SetForward(const QString& path) {
    CSendItemView* view = GetItemView();
    if (path.isEmpty() || view == nullptr)
        return;
    view->LoadForwardItem(path);
}

void CSendItemFrameWnd::SetRecipientCount(int count) {
    SetCaptionText(QString::fromUtf8(kCaptionFormat).arg(CaptionSetting()).arg(count));
}

// --- view ---

CJSkinView* CSendItemFrameWnd::MakeView() {
    CSendItemView* view = MakeItemView(m_saInitUserList);
    m_saInitUserList.clear();
    return WithWindow(view);
}

bool CSendItemFrameWnd::IsViewSending() const {
    return GetItemView()->IsSending();
}
