#include "client/messages/CNotifyEdFrameWnd.h"

#include "client/messages/CNotifyEdView.h"
#include "client/messages/NotifyEdMessages.h"

CNotifyEdFrameWnd::CNotifyEdFrameWnd(int kind, const QString& dataFilePath)
    : CReceivedItemFrameWnd(ClassNameOf(kind), "NotifyEd.xml", "NOTIFY_ED_MSG_DLG_CAPTION_TEXT"),
      m_nKind(kind),
      m_strDataFilePath(dataFilePath) {}

QString CNotifyEdFrameWnd::ClassNameOf(int kind) {
    return kind == kNotifyEdKindStaying ? QString::fromLatin1(kNotifyEdWindowClass) : QString();
}

CNotifyEdView* CNotifyEdFrameWnd::GetView() const {
    return static_cast<CNotifyEdView*>(View());
}

CCommandSkinView* CNotifyEdFrameWnd::MakeView() {
    return new CNotifyEdView(m_strDataFilePath, this);
}

std::intptr_t CNotifyEdFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == UM_NOTIFY_ED_SHOW_FILE) {
        const auto* path = reinterpret_cast<const QString*>(lParam);
        if (GetView() != nullptr && path != nullptr)
            GetView()->ShowFile(*path);
        return 0;
    }
    return CReceivedItemFrameWnd::handleMessage(message, wParam, lParam);
}
