#include "client/mainwnd/CLoginView.h"

#include "client/mainwnd/LoginPageHost.h"

struct CLoginView::Controls {
    QString first, second, id, password;
    QStringList recent;
    bool autoLogin = false, savePassword = false;
};

CLoginView::CLoginView(LoginPageHost& host, LoginPagePasswordStore& passwords,
                       QString configFilePath, QWidget* parent)
    : CJSkinView(parent),
      host_(host),
      controls_(std::make_unique<Controls>()),
      controller_(*this, passwords, std::move(configFilePath)) {}

CLoginView::~CLoginView() = default;

bool CLoginView::InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager) {
    return CJSkinView::InitializeSkin(skinName, errorText, manager, false);
}
void CLoginView::AdjustControlPositions() {}
void CLoginView::UpdateForLoginState(int state) {
    controller_.updateForLoginState(state);
}
void CLoginView::SetStatusText(const QString& first, const QString& second) {
    setStatusText(first, second);
}
void CLoginView::Login(bool withMessageBoxes) {
    controller_.login(withMessageBoxes);
}
void CLoginView::StartReconnect() {
    controller_.startReconnect();
}
void CLoginView::StopReconnect() {
    controller_.stopReconnect();
}
void CLoginView::ClearPassword() {
    controls_->password.clear();
}
void CLoginView::LoadLoginOptions() {
    controller_.loadLoginOptions();
}
LoginPageController& CLoginView::controller() {
    return controller_;
}
platform::WindowHandle CLoginView::handle() const {
    return controller_.handle();
}

void CLoginView::setStatusText(const QString& first, const QString& second) {
    controls_->first = first;
    controls_->second = second;
}
void CLoginView::showMessageBox(const QString&, MessageIcon) {}
QString CLoginView::userId() const {
    return controls_->id;
}
void CLoginView::setUserId(const QString& userId) {
    controls_->id = userId;
}
QString CLoginView::password() const {
    return controls_->password;
}
void CLoginView::setPassword(const QString& password) {
    controls_->password = password;
}
void CLoginView::focusUserId() {}
void CLoginView::focusPassword() {}
void CLoginView::enableInputs(bool) {}
bool CLoginView::isAutoLoginChecked() const {
    return controls_->autoLogin;
}
bool CLoginView::isSavePasswordChecked() const {
    return controls_->savePassword;
}
void CLoginView::setAutoLoginChecked(bool checked) {
    controls_->autoLogin = checked;
}
void CLoginView::setSavePasswordChecked(bool checked) {
    controls_->savePassword = checked;
}
void CLoginView::setSavePasswordEnabled(bool) {}
QStringList CLoginView::recentUserIds() const {
    return controls_->recent;
}
void CLoginView::addRecentUserId(const QString& userId) {
    controls_->recent.append(userId);
}
void CLoginView::showReconnectCancelLink(bool) {}
bool CLoginView::isMainFrameCreated() const {
    return host_.isMainFrameCreated();
}
