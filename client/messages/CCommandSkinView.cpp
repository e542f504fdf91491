#include "client/messages/CCommandSkinView.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>

#include "platform/Prompt.h"
#include "platform/WindowMessages.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0003]).";

}  // namespace

CCommandSkinView::CCommandSkinView(QWidget* parent) : CJSkinView(parent) {}

bool CCommandSkinView::Create(QWidget* frame) {
    if (frame == nullptr)
        return false;
    setParent(frame);
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    return static_cast<bool>(m_registration.handle());
}

bool CCommandSkinView::ReadSkinElements(const QString& skinName, QString& errorText,
                                        const CSkinManager* manager, bool defer,
                                        std::initializer_list<NamedControl> controls,
                                        std::initializer_list<NamedPicture> pictures) {
    m_bSkinReady = false;
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = QString::fromUtf8(kManagerNotOpenText);
        return false;
    }
    if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
        return false;
    for (const NamedControl& control : controls) {
        if (!control.control.SetSkin(*manager, QString::fromLatin1(control.name), 0, control.id,
                                     this, this, errorText))
            return false;
    }
    for (const NamedPicture& picture : pictures) {
        if (!picture.picture.SetSkin(*manager, QString::fromLatin1(picture.name), errorText))
            return false;
    }
    SetSkinReady(!defer);
    return true;
}

void CCommandSkinView::SetSkinReady(bool ready) {
    m_bSkinReady = ready;
    SetSkinInitialized(ready);
}

void CCommandSkinView::DrawPictures(QPainter& painter, std::span<CSkinPictureObj> pictures) {
    const SkinRect area = skinRectFromQRect(rect());
    for (CSkinPictureObj& picture : pictures)
        picture.Draw(painter, area);
}

void CCommandSkinView::AdjustControls(std::initializer_list<CSkinControlBase*> controls) {
    if (!m_bSkinReady)
        return;
    CJSkinView::SkinControlAdjustPosition();
    const SkinRect area = skinRectFromQRect(rect());
    for (CSkinControlBase* control : controls)
        control->OnParentResize(this, area);
}

void CCommandSkinView::ConnectCommandButtons(
    std::initializer_list<std::pair<CSkinBitmapButton*, int>> buttons) {
    for (const auto& [button, command] : buttons) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, command = command] {
            platform::sendMessage(handle(), platform::WM_COMMAND,
                                  static_cast<std::uintptr_t>(command), 0);
        });
    }
}

void CCommandSkinView::CloseFrame() {
    QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}

bool CCommandSkinView::SendCtrlShortcut(const QEvent* event,
                                        const QList<std::pair<int, int>>& keys) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    for (const auto& [code, command] : keys) {
        if (key->key() == code) {
            platform::sendMessage(handle(), platform::WM_COMMAND,
                                  static_cast<std::uintptr_t>(command), 0);
            return true;
        }
    }
    return false;
}

bool CCommandSkinView::Ask(const QString& caption, const QString& text) const {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = platform::PromptIcon::Question;
    request.buttons = platform::PromptButtons::YesNo;
    request.owner = const_cast<CCommandSkinView*>(this);
    return platform::prompt().ask(request) == platform::PromptAnswer::Yes;
}

void CCommandSkinView::ShowError(const QString& caption, const QString& text) const {
    platform::PromptRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = platform::PromptIcon::Error;
    request.owner = const_cast<CCommandSkinView*>(this);
    platform::prompt().ask(request);
}
