#include "client/messages/CNotifyEdView.h"

#include <QFile>

#include "client/messages/AlertBoxes.h"
#include "client/messages/AlertLink.h"
#include "client/messages/AlertLinkFollower.h"
#include "client/messages/AlertTimes.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "core/CLogFile.h"
#include "platform/WindowMessages.h"

namespace {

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

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

CNotifyEdView::CNotifyEdView(const QString& dataFilePath, QWidget* parent)
    : CCommandSkinView(parent), m_strDataFilePath(dataFilePath) {
    m_font = QFont(Text(kFontFace));
    m_font.setPixelSize(kFontHeight);
    ConnectCommandButtons({{&m_btnClose, kCommandClose},
                           {&m_btnDelete, kCommandDelete},
                           {&m_btnPageMove, kCommandFollowLink}});
}

CNotifyEdView::~CNotifyEdView() {
    Unregister();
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
    return ReadSkinElements(
        skinName, errorText, manager, defer,
        {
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
        },
        {
            {m_pictures[kBullet1], "edv_po_bullet1"},
            {m_pictures[kBullet2], "edv_po_bullet2"},
            {m_pictures[kBullet3], "edv_po_bullet3"},
            {m_pictures[kTopLeft], "edv_po_top_left"},
            {m_pictures[kTopRight], "edv_po_top_right"},
            {m_pictures[kTopMiddle], "edv_po_top_middle"},
            {m_pictures[kBottomLeft], "edv_po_bottom_left"},
            {m_pictures[kBottomRight], "edv_po_bottom_right"},
            {m_pictures[kBottomMiddle], "edv_po_bottom_middle"},
            {m_pictures[kTopExtensionBar], "edv_po_top_extension_bar"},
        });
}

void CNotifyEdView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    DrawPictures(painter, m_pictures);
}

void CNotifyEdView::SkinControlAdjustPosition() {
    AdjustControls({&m_btnClose, &m_btnDelete, &m_btnPageMove, &m_sendTimeLabel, &m_sendTimeText,
                    &m_senderNameLabel, &m_senderNameText, &m_receiveTimeLabel,
                    &m_receiveTimeText, &m_content});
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
