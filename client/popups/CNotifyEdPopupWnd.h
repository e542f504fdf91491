#pragma once
// The toast of alerts from other systems. A popup of kind 16 stays until the
// user acts and gathers every further alert the factory joins to it; one of
// kind 11 holds a single alert and goes after its show time. Each alert's
// data file is written as it arrives. A click on the text opens the alert
// window of a single alert, or hands several to the alert list window.
//
// Threads: the user-interface thread only.

#include <cstdint>

#include "client/messages/_tagNotifyEdItem.h"
#include "client/popups/CPopupWnd.h"
#include "client/popups/NotifyEdDataFile.h"

class NotifyEdWindowOpener;

class CNotifyEdPopupWnd : public CPopupWnd {
public:
    // What the popup shows when no picture of its own was named.
    static constexpr int kNoPicture = -1;
    // The size of the category answer's buffer, its end included.
    static constexpr int kCategoryBufferSize = 260;

    struct Place {
        int slotIndex = 0;
        QPoint finalPosition;
        Areas areas;
    };

    CNotifyEdPopupWnd(PopupWndHost& host, NotifyEdWindowOpener& opener, int kindIndex,
                      const QString& popupText, const Place& place, unsigned showSeconds,
                      int pictureIndex, const NotifyEdAlertFields& alert);

    // Writes the alert's data file and holds the alert; with refresh the
    // text tells of everything held.
    void AddAlert(const NotifyEdAlertFields& alert, bool refresh);
    void UpdateText();

    static QString GenerateMBNotifyEd(const NotifyEdAlertFields& alert);
    platform::WindowHandle OpenAlertWindow(const QString& dataFilePath);
    platform::WindowHandle OpenAlertListWindow();

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What it holds, for checks.
    const NotifyEdItemList& Alerts() const { return m_alerts; }
    int PictureIndex() const { return m_nPictureIndex; }
    bool ShowsOwnPicture() const { return m_bOwnPicture; }

    // The text of several alerts: by count, and by category when the
    // server gathers alerts by category.
    static QString CountText(int count, bool byCategory, const QString& category);

protected:
    void LoadSkinImage() override;
    void CreateControls() override;
    bool OnStatusTextClick() override;
    void OnCloseAreaClick(bool fromDestroy) override;
    void OnPopupClosing() override {}

private:
    void HandOverAlerts();
    void AnswerCategory(std::intptr_t buffer) const;

    NotifyEdWindowOpener& m_opener;
    int m_nPictureIndex;
    bool m_bOwnPicture = false;
    NotifyEdItemList m_alerts;
};
