#pragma once
// The login page's window: the skinned page the main frame shows while the
// user is logged out. It draws the page and holds its controls (id combo,
// password edit, check boxes, buttons, status lines, reconnect cancel
// link); every decision stays in its LoginPageController, which sees the
// window through LoginPageView.
//
// Threads: user-interface thread only. No locks.

#include <memory>

#include <QString>

#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/LoginPageView.h"
#include "platform/WindowHandle.h"
#include "skin/CJSkinView.h"

class CSkinManager;
class LoginPageHost;
class LoginPagePasswordStore;

class CLoginView final : public CJSkinView, public LoginPageView {
public:
    CLoginView(LoginPageHost& host, LoginPagePasswordStore& passwords, QString configFilePath,
               QWidget* parent = nullptr);
    ~CLoginView() override;
    CLoginView(const CLoginView&) = delete;
    CLoginView& operator=(const CLoginView&) = delete;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager);
    void AdjustControlPositions();
    void UpdateForLoginState(int state);
    void SetStatusText(const QString& first, const QString& second);
    void Login(bool withMessageBoxes);
    void StartReconnect();
    void StopReconnect();
    // The frame's logout empties the password unless it is to be saved.
    void ClearPassword();
    void LoadLoginOptions();
    LoginPageController& controller();
    // The controller's message target: where the link agent sends the login
    // steps and progress texts.
    platform::WindowHandle handle() const;

    // LoginPageView
    void setStatusText(const QString& first, const QString& second) override;
    void showMessageBox(const QString& text, MessageIcon icon) override;
    QString userId() const override;
    void setUserId(const QString& userId) override;
    QString password() const override;
    void setPassword(const QString& password) override;
    void focusUserId() override;
    void focusPassword() override;
    void enableInputs(bool enable) override;
    bool isAutoLoginChecked() const override;
    bool isSavePasswordChecked() const override;
    void setAutoLoginChecked(bool checked) override;
    void setSavePasswordChecked(bool checked) override;
    void setSavePasswordEnabled(bool enabled) override;
    QStringList recentUserIds() const override;
    void addRecentUserId(const QString& userId) override;
    void showReconnectCancelLink(bool show) override;
    bool isMainFrameCreated() const override;

private:
    struct Controls;

    LoginPageHost& host_;
    std::unique_ptr<Controls> controls_;
    LoginPageController controller_;
};
