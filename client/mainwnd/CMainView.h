#pragma once
// The skinned view that fills the main frame after login: the four tab
// pages, the user's own name, nickname and presence icon, the search box and
// the row of action buttons. It is a message target of its own: the packet
// worker sends it the main-view server events, and the frame hands it every
// command first.
//
// User-interface thread only; the packet worker reaches it through
// sendMessage, so its handlers run while the worker waits.

#include <array>
#include <cstdint>

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QString>

#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinSelectBitmapButton.h"
#include "skin/CSkinTabButton.h"
#include "skin/CSkinTextObj.h"

class MainViewHost;

class CMainView : public CJSkinView, public platform::MessageTarget {
public:
    CMainView(MainViewHost& host, QString configFilePath, QWidget* parent = nullptr);
    ~CMainView() override;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    platform::WindowHandle handle() const { return m_registration.handle(); }

    // True when the view handles the command; the frame asks it first.
    bool HandleCommand(std::uintptr_t command);
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    void ShowMyState(int state, bool notify);
    void OnLoginCompleted();
    // The frame clears the pages itself at logout; the view keeps its state.
    void ResetForLogout();
    void SetMyInfo(const QString& text);
    void UpdateUserStatus(const QString& userId, const QString& stateText,
                          const QString& presenceText);
    void SetNickName(const QString& nickName);
    void UpdateUserNickName(const QString& userId, const QString& nickName);
    void SetUserSortMethod(int method, bool save);
    // Closes every open chat window.
    void CloseAllWhispers();

private:
    MainViewHost& m_host;
    QString m_configFilePath;
    platform::WindowRegistration m_registration;
};
