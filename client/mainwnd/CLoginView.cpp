#include "client/mainwnd/CLoginView.h"

#include <pugixml.hpp>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "client/mainwnd/LoginPageHost.h"
#include "controls/CIMM.h"
#include "controls/CSecureEditEx.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CPictureObj.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "platform/FontFaces.h"
#include "platform/Prompt.h"
#include "skin/CComboCompletion.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinCheckBoxButton.h"
#include "skin/CSkinControlCustomNoCreator.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinHyperLink.h"
#include "skin/CSkinManager.h"
#include "skin/CSkinStatic.h"
#include "skin/CSkinTextObj.h"

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char* const kPageReadFailedText = "스킨 파일을 읽을 수 없습니다(분석 오류[CLoginView]).";
const char* const kBackgroundFailedText =
    "배경 이미지 파일을 읽을 수 없습니다(분석 오류[CLoginView]).";
constexpr char kAppInfo[] = "MessengerAppInfo";

enum ControlId {
    kMinimiseButton = 1130,
    kCloseButton = 1131,
    kSubmitButton = 1146,
    kMenuButton = 1147,
    kSkinChangeButton = 1150,
    kIdLabel = 1143,
    kPasswordLabel = 1144,
    kIdField = 1141,
    kPasswordField = 1142,
    kStatusLine1 = 1145,
    kStatusLine2 = 1149,
    kAutoLoginCheck = 1174,
    kSavePasswordCheck = 1178,
    kCancelLink = 1151,
};

using IdField =
    CSkinControlCustomT<CComboCompletion, CSkinControlCustomNoCreator<CComboCompletion>>;
using PasswordField =
    CSkinControlCustomT<CSecureEditEx, CSkinControlCustomNoCreator<CSecureEditEx>>;

}  // namespace

struct CLoginView::Controls {
    CSkinBitmapButton minimise, close, submit, menu, skinChange;
    CSkinStatic status1, status2;
    CSkinHyperLink cancelLink;
    CSkinCheckBoxButton autoLogin, savePassword;
    CSkinTextObj autoLoginText, savePasswordText;
    PasswordField password;
    IdField id;
    CSkinStatic idLabel, passwordLabel;
    QFont inputFont;
    CPictureObj background, title;
    QRect titleArea;
    bool initialUpdateDone = false;
    bool skinReady = false;

    // The fourteen skin controls in their binding order.
    std::vector<CSkinControlBase*> inBindingOrder() {
        return {&minimise, &close,         &submit,       &menu,      &skinChange,
                &idLabel,  &passwordLabel, &id,           &password,  &status1,
                &status2,  &autoLogin,     &savePassword, &cancelLink};
    }
};

CLoginView::CLoginView(LoginPageHost& host, LoginPagePasswordStore& passwords,
                       QString configFilePath, QWidget* parent)
    : CJSkinView(parent),
      host_(host),
      configFilePath_(configFilePath),
      controls_(std::make_unique<Controls>()),
      controller_(*this, passwords, std::move(configFilePath)) {
    Controls& c = *controls_;
    // The id field and password field exist before the skin places them.
    c.id.setParent(this);
    c.id.setEditable(true);
    c.id.hide();
    c.password.setParent(this);
    c.id.setInsertPolicy(QComboBox::NoInsert);
    setMouseTracking(true);

    c.id.installEventFilter(this);
    c.id.lineEdit()->installEventFilter(this);
    c.password.installEventFilter(this);
    connect(c.id.lineEdit(), &QLineEdit::textEdited, this,
            [this] { controller_.onUserIdChanged(); });
    connect(&c.id, &QComboBox::activated, this, [this] { controller_.onUserIdChanged(); });
    connect(&c.submit, &QAbstractButton::clicked, this, [this] { Login(true); });
    connect(&c.close, &QAbstractButton::clicked, this, [this] { host_.closeMainWindow(); });
    connect(&c.minimise, &QAbstractButton::clicked, this, [this] { host_.minimiseMainWindow(); });
    connect(&c.menu, &QAbstractButton::clicked, this, [this] { host_.showSystemMenu(); });
    connect(&c.skinChange, &QAbstractButton::clicked, this, [this] {
        const CSkinBitmapButton& button = controls_->skinChange;
        host_.openSkinSelectionWindow(QRect(button.mapToGlobal(QPoint(0, 0)), button.size()));
    });
    connect(&c.autoLogin, &QAbstractButton::clicked, this,
            [this] { controller_.onAutoLoginClicked(); });
    connect(&c.savePassword, &QAbstractButton::clicked, this,
            [this] { controller_.onSavePasswordClicked(); });
    c.cancelLink.SetCommandHandler([this](int) { controller_.cancelReconnect(); });
}

CLoginView::~CLoginView() = default;

bool CLoginView::ReadSkinViewWndInfo(SkinDocumentPtr document, const QString& skinName,
                                     QString& errorText) {
    errorText = text(kPageReadFailedText);
    if (!document)
        return false;
    // The skin manager's own folder when it gave one: the same skin folder,
    // as its Open found it.
    const QString imageFolder =
        !imageFolder_.isEmpty()
            ? imageFolder_
            : CUtil::GetModuleFolder() + QStringLiteral("Skins/") + skinName + u'/';
    const pugi::xml_node page = document->select_node("//page[@name='login_page']").node();
    if (!page)
        return false;
    QString titleFile;
    QString backgroundFile;
    QRect titleArea;
    for (pugi::xml_node property : page.children("property")) {
        const std::string_view name = property.attribute("name").as_string();
        if (name == "mvlp_title_text_image") {
            titleFile = QString::fromUtf8(property.attribute("value").as_string());
        } else if (name == "mvlp_background_image") {
            backgroundFile = QString::fromUtf8(property.attribute("value").as_string());
        } else if (name == "mvlp_title_text_area") {
            const int left = property.attribute("left").as_int();
            const int top = property.attribute("top").as_int();
            titleArea = QRect(left, top, property.attribute("right").as_int() - left,
                              property.attribute("bottom").as_int() - top);
        }
    }
    controls_->titleArea = titleArea;
    if (!titleFile.isEmpty())
        controls_->title.LoadFromFile(imageFolder + titleFile);
    if (!controls_->background.LoadFromFile(imageFolder + backgroundFile)) {
        errorText = text(kBackgroundFailedText);
        return false;
    }
    errorText.clear();
    return true;
}

bool CLoginView::InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager) {
    return InitializeSkin(skinName, errorText, manager, true);
}

bool CLoginView::InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager, bool) {
    Controls& c = *controls_;
    c.skinReady = false;
    imageFolder_ = manager != nullptr ? manager->GetSkinImageFilePath() : QString();
    if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
        return false;
    const struct {
        CSkinControlBase& control;
        const char* element;
        int id;
    } bindings[] = {
        {c.minimise, "mvlp_btn_min", kMinimiseButton},
        {c.close, "mvlp_btn_close", kCloseButton},
        {c.submit, "mvlp_btn_submit", kSubmitButton},
        {c.menu, "mvlp_btn_menu", kMenuButton},
        {c.skinChange, "mvlp_btn_skin_change", kSkinChangeButton},
        {c.idLabel, "mvlp_static_login_id_text", kIdLabel},
        {c.passwordLabel, "mvlp_static_login_password_text", kPasswordLabel},
        {c.id, "mvlp_custom_login_id", kIdField},
        {c.password, "mvlp_custom_login_password", kPasswordField},
        {c.status1, "mvlp_static_status_text1", kStatusLine1},
        {c.status2, "mvlp_static_status_text2", kStatusLine2},
        {c.autoLogin, "mvlp_chk_auto_login", kAutoLoginCheck},
        {c.savePassword, "mvlp_chk_save_password", kSavePasswordCheck},
        {c.cancelLink, "mvlp_link_relogin_cancel", kCancelLink},
    };
    for (const auto& binding : bindings) {
        dynamic_cast<QWidget&>(binding.control).setObjectName(QLatin1String(binding.element));
        if (!binding.control.SetSkin(*manager, QString::fromLatin1(binding.element), 0, binding.id,
                                     this, this, errorText))
            return false;
    }
    if (!c.autoLoginText.SetSkin(*manager, QStringLiteral("mvlp_to_auto_login_text"), errorText) ||
        !c.savePasswordText.SetSkin(*manager, QStringLiteral("mvlp_to_save_password_text"),
                                    errorText))
        return false;
    c.skinReady = true;
    SetSkinInitialized(true);
    if (!c.initialUpdateDone) {
        OnSkinInitialUpdate();
        c.initialUpdateDone = true;
    }
    SkinControlAdjustPosition();
    update();
    return true;
}

void CLoginView::OnSkinInitialUpdate() {
    Controls& c = *controls_;
    // The statics and the link get their windows, and so lose any text,
    // when the skin first binds them.
    c.status1.setText(text("로그인 준비중입니다."));
    c.idLabel.setText(text("아이디(&D)"));
    c.passwordLabel.setText(text("비밀번호(&P)"));
    // The labels' mnemonics move the focus to their fields.
    c.idLabel.setBuddy(&c.id);
    c.passwordLabel.setBuddy(&c.password);
    c.cancelLink.setText(text("(재연결 취소)"));
    c.inputFont = QFont();
    c.inputFont.setFamilies(platform::withKoreanFallbacks(text("돋움")));
    c.inputFont.setPixelSize(12);
    c.inputFont.setWeight(QFont::Normal);
    c.id.setFont(c.inputFont);
    c.password.setFont(c.inputFont);
    c.id.show();
    if (inputsHidden()) {
        for (QWidget* input : std::initializer_list<QWidget*>{&c.submit, &c.id, &c.password,
                                                              &c.autoLogin, &c.savePassword})
            input->hide();
        captionsShown_ = false;
    }
    c.autoLoginText.SetText(text("자동 로그인"));
    c.savePasswordText.SetText(text("비밀번호 저장"));
    controller_.initialUpdate();
    CIMM::SetAlphanumericMode(&c.id);
}

bool CLoginView::inputsHidden() const {
    CIniReader reader(configFilePath_);
    if (reader.GetString(kAppInfo, "USE_SSO", QStringLiteral("N")) == u"Y")
        return true;
    return reader.GetString(kAppInfo, "USE_LOGIN_GUI", QStringLiteral("Y")) == u"N";
}

void CLoginView::SkinControlAdjustPosition() {
    if (!controls_->skinReady)
        return;
    const SkinRect client{0, 0, width(), height()};
    for (CSkinControlBase* control : controls_->inBindingOrder())
        control->OnParentResize(this, client);
}

void CLoginView::AdjustControlPositions() {
    SkinControlAdjustPosition();
}

void CLoginView::UpdateForLoginState(int state) {
    controller_.updateForLoginState(state);
    if (state == CQuarrowMessengerApp::kConnecting)
        controls_->id.lineEdit()->selectAll();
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
    controls_->password.SetText(QString());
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
    Controls& c = *controls_;
    c.status1.setText(first);
    c.status2.setText(second);
    c.status1.UpdateCtrl();
    c.status2.UpdateCtrl();
    CLogFile::Instance().WriteText(QStringLiteral("[ LOGIN ] ") + first + u' ' + second);
    update();
}

void CLoginView::showMessageBox(const QString& message, MessageIcon icon) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = message;
    request.icon = icon == MessageIcon::Error ? platform::PromptIcon::Error
                                              : platform::PromptIcon::Information;
    request.owner = this;
    platform::prompt().ask(request);
}

QString CLoginView::userId() const {
    return controls_->id.currentText();
}

void CLoginView::setUserId(const QString& userId) {
    controls_->id.setEditText(userId);
}

QString CLoginView::password() const {
    return controls_->password.GetText();
}

void CLoginView::setPassword(const QString& password) {
    controls_->password.SetText(password);
}

void CLoginView::focusUserId() {
    controls_->id.setFocus(Qt::OtherFocusReason);
}

void CLoginView::focusPassword() {
    controls_->password.setFocus(Qt::OtherFocusReason);
    controls_->password.selectAll();
}

void CLoginView::enableInputs(bool enable) {
    Controls& c = *controls_;
    c.id.setEnabled(enable);
    c.password.setEnabled(enable);
    c.submit.setEnabled(enable);
    c.autoLogin.setEnabled(enable);
    c.savePassword.setEnabled(enable && !c.autoLogin.isChecked());
    c.id.update();
    c.password.update();
}

bool CLoginView::isAutoLoginChecked() const {
    return controls_->autoLogin.isChecked();
}

bool CLoginView::isSavePasswordChecked() const {
    return controls_->savePassword.isChecked();
}

void CLoginView::setAutoLoginChecked(bool checked) {
    controls_->autoLogin.setChecked(checked);
}

void CLoginView::setSavePasswordChecked(bool checked) {
    controls_->savePassword.setChecked(checked);
}

void CLoginView::setSavePasswordEnabled(bool enabled) {
    controls_->savePassword.setEnabled(enabled);
}

QStringList CLoginView::recentUserIds() const {
    QStringList ids;
    for (int i = 0; i < controls_->id.count(); ++i)
        ids.append(controls_->id.itemText(i));
    return ids;
}

// The list keeps its ids sorted; the edit text stays as it is.
void CLoginView::addRecentUserId(const QString& userId) {
    IdField& id = controls_->id;
    const QString shown = id.currentText();
    int at = 0;
    while (at < id.count() && id.itemText(at).compare(userId, Qt::CaseInsensitive) <= 0)
        ++at;
    id.insertItem(at, userId);
    id.setEditText(shown);
}

void CLoginView::showReconnectCancelLink(bool show) {
    controls_->cancelLink.setVisible(show);
    update();
}

bool CLoginView::isMainFrameCreated() const {
    return host_.isMainFrameCreated();
}

bool CLoginView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return CJSkinView::eventFilter(watched, event);
}

void CLoginView::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(*event))
        CJSkinView::keyPressEvent(event);
}

bool CLoginView::idFieldHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == &controls_->id || focus == controls_->id.lineEdit());
}

bool CLoginView::handleKey(const QKeyEvent& key) {
    Controls& c = *controls_;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool control = key.modifiers() & Qt::ControlModifier;
    if (enter && idFieldHasFocus()) {
        focusPassword();
        return true;
    }
    if (enter && QApplication::focusWidget() == &c.password) {
        Login(true);
        return true;
    }
    if (!control)
        return false;
    switch (key.key()) {
        case Qt::Key_C:
            copyIdText();
            return true;
        case Qt::Key_X:
            if (idFieldHasFocus())
                c.id.lineEdit()->cut();
            return true;
        case Qt::Key_V:
            pasteIntoFocusedField();
            return true;
        case Qt::Key_D:
            focusUserId();
            return true;
        case Qt::Key_P:
            focusPassword();
            return true;
        default:
            return false;
    }
}

// Copy and cut act on the id field only, so the password never reaches the
// clipboard.
void CLoginView::copyIdText() {
    if (idFieldHasFocus())
        controls_->id.lineEdit()->copy();
}

void CLoginView::pasteIntoFocusedField() {
    if (idFieldHasFocus())
        controls_->id.lineEdit()->paste();
    else if (QApplication::focusWidget() == &controls_->password)
        controls_->password.paste();
}

bool CLoginView::inLinkArea(const QPoint& viewPoint) const {
    const QRect area = host_.activeLinkArea();
    const QPoint framePoint = parentWidget() != nullptr ? mapToParent(viewPoint) : viewPoint;
    return !area.isEmpty() && area.contains(framePoint);
}

// The page drags the frame as its caption would; a press on the link area
// does so only once it travels, and otherwise is a click on the link.
void CLoginView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint screen = event->globalPosition().toPoint();
        if (inLinkArea(event->position().toPoint()))
            linkPress_.press(screen);
        else
            host_.startFrameMove(screen);
    }
    CJSkinView::mousePressEvent(event);
}

void CLoginView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !linkPress_.releaseEndsDrag() &&
        inLinkArea(event->position().toPoint()))
        host_.openHomePage();
    CJSkinView::mouseReleaseEvent(event);
}

void CLoginView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton) &&
        linkPress_.dragStartsAt(event->globalPosition().toPoint()))
        host_.startFrameMove(linkPress_.pressPoint());
    if (inLinkArea(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    CJSkinView::mouseMoveEvent(event);
}

void CLoginView::showEvent(QShowEvent* event) {
    CJSkinView::showEvent(event);
    focusUserId();
    CIMM::SetAlphanumericMode(&controls_->id);
}

void CLoginView::resizeEvent(QResizeEvent* event) {
    CJSkinView::resizeEvent(event);
    SkinControlAdjustPosition();
}

void CLoginView::paintEvent(QPaintEvent*) {
    Controls& c = *controls_;
    QPainter painter(this);
    c.background.Draw(painter, 0, 0, width(), height());
    if (c.titleArea.isValid())
        c.title.Draw(painter, c.titleArea.left(), c.titleArea.top(), c.titleArea.width(),
                     c.titleArea.height());
    SkinObjectDraw(painter);
}

void CLoginView::SkinObjectDraw(QPainter& painter) {
    if (!controls_->skinReady || !captionsShown_)
        return;
    const SkinRect client{0, 0, width(), height()};
    controls_->autoLoginText.Draw(painter, client);
    controls_->savePasswordText.Draw(painter, client);
}
