#pragma once
// The main frame as the general options page reaches it on Save: the idle
// check, the trees' sort, the login page's check boxes and the chat windows'
// opacity. Holds the frame weakly, so a frame already gone is skipped.
//
// User-interface thread only.

#include <QPointer>

#include "client/popups/GeneralOptionsTarget.h"

class CMainFrame;

class MainFrameOptionsTarget final : public GeneralOptionsTarget {
public:
    // Installs the one target for frame, or removes it for null.
    static void InstallFor(CMainFrame* frame);

    explicit MainFrameOptionsTarget(CMainFrame* frame) : m_frame(frame) {}

    void StartIdleTimer() override;
    void SetUserSortMethod(bool onlineFirst) override;
    void LoadLoginOptions() override;
    void UpdateWindowStyle(int transparency) override;

private:
    QPointer<CMainFrame> m_frame;
};
