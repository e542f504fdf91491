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

class QKeyEvent;

#include "client/mainwnd/LinkAreaPress.h"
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

    // CJSkinView
    bool ReadSkinViewWndInfo(SkinDocumentPtr document, const QString& skinName,
                             QString& errorText) override;
    // Binds the whole page whether or not `defer` is given: the page marks
    // itself initialised once its controls are bound.
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Controls;

    // USE_SSO "Y", or else USE_LOGIN_GUI "N": the page shows no inputs.
    bool inputsHidden() const;
    // Enter, Ctrl+C/X/V/D/P on the page; true when the key was used.
    bool handleKey(const QKeyEvent& key);
    bool idFieldHasFocus() const;
    void copyIdText();
    void pasteIntoFocusedField();
    // Whether a point of the page lies in the frame's active link area.
    bool inLinkArea(const QPoint& viewPoint) const;

    LoginPageHost& host_;
    QString configFilePath_;
    QString imageFolder_;
    bool captionsShown_ = true;
    std::unique_ptr<Controls> controls_;
    LinkAreaPress linkPress_;
    LoginPageController controller_;
};
