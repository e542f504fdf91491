#include "client/messages/CNotifyEdView.h"

#include <QAbstractButton>
#include <QFile>
#include <QMetaObject>
#include <QPainter>

#include "client/messages/AlertBoxes.h"
#include "client/messages/AlertLink.h"
#include "client/messages/AlertLinkFollower.h"
#include "client/messages/AlertTimes.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "core/CLogFile.h"
#include "platform/WindowMessages.h"
#include "skin/SkinRectOps.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0003]).";
const char* const kSendTimeLabel = "보낸시간:";
const char* const kSenderNameLabel = "보낸사람:";
const char* const kReceiveTimeLabel = "받은시간:";
const char* const kLoadFailedText = "알림 메세지의 내용을 읽는 중에 오류가 발생하였습니다.";
const char* const kLoadFailedCaption = "읽기 오류";
const char* const kDeleteQuestion =
    "알림 메세지를 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 알림 메세지를 삭제하고, 알림 "
    "메세지창은 바로 닫힙니다.";
const char* const kFontFace = "돋움";
constexpr int kFontHeight = 12;

// The pictures in the order the skin file is read, by their drawing slot.
struct PictureName {
    int slot;
    const char* name;
};
constexpr int kBullet1 = 7;
constexpr PictureName kPictureNames[] = {
    {kBullet1, "edv_po_bullet1"},  {kBullet1 + 1, "edv_po_bullet2"},
    {kBullet1 + 2, "edv_po_bullet3"}, {0, "edv_po_top_left"},
    {1, "edv_po_top_right"},       {2, "edv_po_top_middle"},
    {3, "edv_po_bottom_left"},     {4, "edv_po_bottom_right"},
    {5, "edv_po_bottom_middle"},   {6, "edv_po_top_extension_bar"},
};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CNotifyEdView::CNotifyEdView(const QString& dataFilePath, QWidget* parent)
    : CJSkinView(parent), m_strDataFilePath(dataFilePath) {
    m_font = QFont(Text(kFontFace));
    m_font.setPixelSize(kFontHeight);
    ConnectButtons();
}

CNotifyEdView::~CNotifyEdView() = default;

bool CNotifyEdView::Create(QWidget* frame) {
    if (frame == nullptr)
        return false;
    setParent(frame);
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    return static_cast<bool>(m_registration.handle());
}

CSkinBitmapButton& CNotifyEdView::Button(int command) {
    switch (command) {
        case kCommandClose:
            return m_btnClose;
        case kCommandDelete:
            return m_btnDelete;
        default:
            return m_btnPageMove;
    }
}

// --- skin ---

bool CNotifyEdView::InitializeSkin(const QString& skinName, QString& errorText,
                                   const CSkinManager* manager, bool defer) {
    m_bSkinReady = false;
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = Text(kManagerNotOpenText);
        return false;
    }
    if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
        return false;
    struct Control {
        CSkinControlBase& control;
        const char* name;
        int id;
    };
    const Control controls[] = {
        {m_btnClose, "edv_btn_close", kCommandClose},
        {m_btnDelete, "edv_btn_delete", kCommandDelete},
        {m_btnPageMove, "edv_btn_page_move", kCommandFollowLink},
        {m_content, "edv_custom_rich_edit", kContentId},
        {m_sendTimeLabel, "edv_static_sender_time", 0},
        {m_sendTimeText, "edv_static_sender_time_text", kSendTimeId},
        {m_senderNameLabel, "edv_static_sender_name", 0},
        {m_senderNameText, "edv_static_sender_name_text", kSenderNameId},
        {m_receiveTimeLabel, "edv_static_receive_time", 0},
        {m_receiveTimeText, "edv_static_receive_time_text", kReceiveTimeId},
    };
    for (const Control& control : controls) {
        if (!control.control.SetSkin(*manager, QString::fromLatin1(control.name), 0, control.id,
                                     this, this, errorText))
            return false;
    }
    for (const PictureName& picture : kPictureNames) {
        if (!m_pictures[static_cast<std::size_t>(picture.slot)].SetSkin(
                *manager, QString::fromLatin1(picture.name), errorText))
            return false;
    }
    if (!defer)
        m_bSkinReady = true;
    SetSkinInitialized(m_bSkinReady);
    return true;
}

void CNotifyEdView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    const SkinRect area = skinRectFromQRect(rect());
    for (CSkinPictureObj& picture : m_pictures)
        picture.Draw(painter, area);
}

void CNotifyEdView::SkinControlAdjustPosition() {
    if (!m_bSkinReady)
        return;
    CJSkinView::SkinControlAdjustPosition();
    const SkinRect area = skinRectFromQRect(rect());
    CSkinControlBase* const inOrder[] = {
        &m_btnClose,       &m_btnDelete,        &m_btnPageMove,     &m_sendTimeLabel,
        &m_sendTimeText,   &m_senderNameLabel,  &m_senderNameText,  &m_receiveTimeLabel,
        &m_receiveTimeText, &m_content,
    };
    for (CSkinControlBase* control : inOrder)
        control->OnParentResize(this, area);
}

void CNotifyEdView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    if (m_bInitialized) {
        // A new skin shows the button again; the link decides.
        m_btnPageMove.setVisible(ParseAlertLink(m_strLink).CanFollow());
        return;
    }
    m_bInitialized = true;
    SetUpControlsOnce();
    if (LoadMessageData()) {
        m_content.setFocus();
        return;
    }
    ShowAlertError(this, Text(kLoadFailedText), Text(kLoadFailedCaption));
    CloseFrame();
}

void CNotifyEdView::SetUpControlsOnce() {
    m_sendTimeLabel.setText(Text(kSendTimeLabel));
    m_senderNameLabel.setText(Text(kSenderNameLabel));
    m_receiveTimeLabel.setText(Text(kReceiveTimeLabel));
    for (CSkinStatic* value : {&m_sendTimeText, &m_senderNameText, &m_receiveTimeText})
        value->setText(QString());
    m_content.lower();
    m_content.SetAutoUrlDetect(true);
    m_content.setFont(m_font);
}

// --- loading ---

bool CNotifyEdView::LoadMessageData() {
    if (!CMDFile::FileExists(m_strDataFilePath))
        m_strDataFilePath = CMDFile::AddMDReadMark(m_strDataFilePath);
    m_pAlert.reset(CreateMDFromFile(m_strDataFilePath, nullptr));
    const auto* alert = dynamic_cast<const CNotifyEdMD*>(m_pAlert.get());
    if (alert == nullptr || !alert->IsLoaded() || alert->GetKind() != CMDFile::kEDoc)
        return false;
    m_sendTimeText.setText(AlertSendTimeText(alert->GetSentTime()));
    m_senderNameText.setText(alert->GetSenderName());
    m_receiveTimeText.setText(alert->GetTimeText());
    m_content.setPlainText(alert->GetAlertBody());
    m_strLink = alert->GetLink();
    m_btnPageMove.setVisible(ParseAlertLink(m_strLink).CanFollow());
    return true;
}

bool CNotifyEdView::ShowFile(const QString& path) {
    m_pAlert.reset();
    m_strDataFilePath = path;
    return LoadMessageData();
}

// --- commands ---

void CNotifyEdView::ConnectButtons() {
    const std::pair<CSkinBitmapButton*, int> buttons[] = {
        {&m_btnClose, kCommandClose},
        {&m_btnDelete, kCommandDelete},
        {&m_btnPageMove, kCommandFollowLink},
    };
    for (const auto& [button, command] : buttons) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, command = command] {
            platform::sendMessage(handle(), platform::WM_COMMAND,
                                  static_cast<std::uintptr_t>(command), 0);
        });
    }
}

std::intptr_t CNotifyEdView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t) {
    if (message == platform::WM_COMMAND)
        return HandleCommand(static_cast<int>(wParam & 0xFFFF)) ? 1 : 0;
    return 0;
}

bool CNotifyEdView::HandleCommand(int command) {
    switch (command) {
        case kCommandClose:
            CloseFrame();
            return true;
        case kCommandDelete:
            OnDelete();
            return true;
        case kCommandFollowLink:
            OnFollowLink();
            return true;
        default:
            return false;
    }
}

void CNotifyEdView::OnDelete() {
    if (!AskAlertQuestion(this, Text(kDeleteQuestion)))
        return;
    if (!QFile::remove(m_strDataFilePath))
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CNotifyEdView::OnDelete() - not deleted: %1")
                .arg(m_strDataFilePath));
    CloseFrame();
}

void CNotifyEdView::OnFollowLink() {
    FollowAlertLink(ParseAlertLink(m_strLink), this);
    CloseFrame();
}

void CNotifyEdView::CloseFrame() {
    QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}
