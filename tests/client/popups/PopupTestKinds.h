#pragma once
// A popup kind of the tests' own on the popup base, which notes every action
// the base asks of it, and a host that notes what the popups tell it.

#include <functional>
#include <vector>

#include "client/popups/CPopupWnd.h"

namespace popuptest {

class RecordingHost : public PopupWndHost {
public:
    popups::PopupRegion GetRegion() const override { return region; }
    void OnPopupDestroyed(int slotIndex, platform::WindowHandle popup) override {
        destroyed.push_back({slotIndex, popup});
        if (onDestroyed)
            onDestroyed();
    }
    struct Destroyed {
        int slotIndex;
        platform::WindowHandle popup;
    };
    popups::PopupRegion region{0, 0, 0, 0, 10, 10};
    std::vector<Destroyed> destroyed;
    // Runs as a popup tells of its end, while the whole popup still lives.
    std::function<void()> onDestroyed;
};

class TestPopup : public CPopupWnd {
public:
    using CPopupWnd::CPopupWnd;
    int statusClicks = 0;
    bool statusClickActs = true;
    std::vector<bool> closeAreaClicks;  // the fromDestroy flag of each
    int closings = 0;
    int skinLoads = 0;

protected:
    void LoadSkinImage() override {
        ++skinLoads;
        CPopupWnd::LoadSkinImage();
    }
    bool OnStatusTextClick() override {
        ++statusClicks;
        return statusClickActs;
    }
    void OnCloseAreaClick(bool fromDestroy) override { closeAreaClicks.push_back(fromDestroy); }
    void OnPopupClosing() override { ++closings; }
};

// The areas of the shipped skin "PopUpWnd.xml".
inline CPopupWnd::Areas shippedAreas(bool hasCloseArea = true) {
    return {hasCloseArea, QRect(180, 4, 16, 16), QRect(12, 34, 176, 48)};
}

}  // namespace popuptest
