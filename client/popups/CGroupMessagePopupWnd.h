#pragma once
// Announces a received group message by its subject; a click opens the
// message's reading window. It stays until the user acts.
// Threads: the user-interface thread only.

#include "client/popups/CClickablePopupWnd.h"

class CGroupMessagePopupWnd final : public CClickablePopupWnd {
public:
    static constexpr int kKindIndex = 13;
    static constexpr int kUrgentKindIndex = 14;

    CGroupMessagePopupWnd(PopupWndHost& host, PopupKindActions* actions, bool urgent,
                          QString title, QString filePath, int slotIndex, QPoint finalPosition,
                          Areas areas)
        : CClickablePopupWnd(host, actions, urgent ? kUrgentKindIndex : kKindIndex,
                             std::move(title), slotIndex, finalPosition, 0, areas),
          m_strFilePath(std::move(filePath)) {}

    QString FilePath() const { return m_strFilePath; }

protected:
    bool OnStatusTextClick() override {
        SetActivated(true);
        if (PopupKindActions* actions = ActionsFor("the group message window"))
            actions->OpenGroupMessageWindow(m_strFilePath, this);
        StartCloseTimer(0);
        return true;
    }

private:
    QString m_strFilePath;
};
