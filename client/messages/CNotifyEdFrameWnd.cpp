#include "client/messages/CNotifyEdFrameWnd.h"

#include "client/messages/CNotifyEdView.h"
#include "client/messages/NotifyEdMessages.h"
#include "core/CLogFile.h"

CNotifyEdFrameWnd::CNotifyEdFrameWnd(int kind, const QString& dataFilePath)
    : CNotifyEdFrameBase(ClassNameOf(kind), "NotifyEd.xml", "NOTIFY_ED_MSG_DLG_CAPTION_TEXT"),
      m_nKind(kind),
      m_strDataFilePath(dataFilePath) {}

CNotifyEdFrameWnd::~CNotifyEdFrameWnd() {
    DestroyView();
}

QString CNotifyEdFrameWnd::ClassNameOf(int kind) {
    return kind == kNotifyEdKindStaying ? QString::fromLatin1(kNotifyEdWindowClass) : QString();
}

bool CNotifyEdFrameWnd::CreateView() {
    auto* view = new CNotifyEdView(m_strDataFilePath, this);
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CNotifyEdFrameWnd::CreateView() - view not created."));
        return false;
    }
    view->show();
    m_pView = view;
    SetSkinView(view);
    StartAttention();
    return true;
}

void CNotifyEdFrameWnd::DestroyView() {
    CNotifyEdView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}

std::intptr_t CNotifyEdFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == UM_NOTIFY_ED_SHOW_FILE) {
        const auto* path = reinterpret_cast<const QString*>(lParam);
        if (m_pView != nullptr && path != nullptr)
            m_pView->ShowFile(*path);
        return 0;
    }
    return CNotifyEdFrameBase::handleMessage(message, wParam, lParam);
}
