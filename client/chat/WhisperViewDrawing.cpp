// The chat view's painting, the participants' pictures, the video frames
// and the mouse over the participant drawing.
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "client/calls/CV2ChatManager.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ParticipantLabels.h"
#include "client/popups/UserPictureDialog.h"
#include "controls/CMultiLineToolTipCtrl.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/FormatUserDisplayName.h"
#include "skin/CBufferDC.h"

namespace {

constexpr const char* kOwnPictureTip = "여기를 클릭하면 내 공개사진을 변경하실 수 있습니다.";
constexpr const char* kOtherPictureTip =
    "%1\r\n여기를 클릭하면 %2 님의 원본 사진을 보실 수 있습니다.";

// Where the hidden participant list lies in the view: the drawing's area.
QRect participantArea(const QWidget& view, const QWidget& list) {
    return QRect(list.mapTo(&view, QPoint(0, 0)), list.size());
}

// The participant tooltip's text for the picture under the pointer.
QString pictureTipText(const CInviteUserDrawManage::PictureHit& hit, bool videoCallShown) {
    const bool own = hit.userId == CMyInfo_::GetUserId();
    if (videoCallShown || (hit.pictureFile.isEmpty() && !own))
        return hit.name;
    if (own)
        return QString::fromUtf8(kOwnPictureTip);
    const QString displayName = FormatUserDisplayName(ReadParticipantEntry(hit.userId).nameText, 1);
    return QString::fromUtf8(kOtherPictureTip).arg(displayName, hit.name);
}

}  // namespace

void CWhisperView::paintEvent(QPaintEvent*) {
    const bool areaShown = IsParticipantAreaShown();
    m_bParticipantAreaShownAtPaint = areaShown;
    if (!GetBackgroundColor())
        return;
    // The skin, the pictures and the texts are drawn off screen and copied
    // at once, so none of them flickers.
    CBufferDC buffer(this);
    QPainter& painter = *buffer.painter();
    painter.fillRect(rect(), *GetBackgroundColor());
    SkinObjectDraw(painter);
    CInviteUserListView* list = GetParticipantList();
    if (areaShown && list && list->isHidden()) {
        m_drawManage->Draw(painter, participantArea(*this, *list));
        // The hand cursor and the tooltip over the pictures need the pointer
        // moves without a button too, from the first drawing on.
        if (!hasMouseTracking())
            setMouseTracking(true);
    }
}

void CWhisperView::ShowVideoFrame(const QString& userId, const QByteArray& description,
                                  const std::uint8_t* bits, std::size_t length) {
    if (!m_bParticipantAreaShownAtPaint)
        return;
    m_drawManage->ShowVideoFrame(userId, description, bits, length);
}

void CWhisperView::OnPictureArrived(const QString& userId, const QString& pictureFile) {
    m_drawManage->SetUserPicture(userId, pictureFile);
    update();
}

void CWhisperView::OnChangeMyPicture() {
    // The dialog runs modally, which keeps the frame from input meanwhile.
    const std::optional<bool> deleted = UserPictureDialog::Run(this);
    if (!deleted) {
        CLogFile::Instance().Write(
            "[ WARNING ] CWhisperView::OnChangeMyPicture() the picture dialog is not available");
        return;
    }
    const QString ownId = CMyInfo_::GetUserId();
    if (*deleted) {
        m_drawManage->SetUserPicture(ownId, QString());
        update();
    } else {
        m_drawManage->RequestUserPicture(handle(), ownId);
    }
}

bool CWhisperView::IsVideoCallShownHere() const {
    if (!m_btnVideoChat.IsSelected())
        return false;
    CV2ChatManager* calls = CV2ChatManager::Instance();
    if (!calls)
        return false;
    QString callChatKey;
    return calls->GetCurrentChat(callChatKey) == VoiceVideoCalls::kVideoConnected &&
           callChatKey == GetChatKey();
}

void CWhisperView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !IsVideoCallShownHere()) {
        const auto hit = m_drawManage->HitTestPicture(event->position().toPoint());
        if (hit) {
            if (hit->userId == CMyInfo_::GetUserId())
                OnChangeMyPicture();
            else if (!hit->pictureFile.isEmpty())
                m_drawManage->ShowFullPicture(hit->userId);
        } else if (m_drawManage->CanDrag()) {
            // The press grabs the mouse until the release, so the drag goes
            // on outside the view too.
            m_dragStartScreenY = int(event->globalPosition().y());
            m_bDragging = true;
        }
    }
    CJSkinView::mousePressEvent(event);
}

void CWhisperView::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) {
        m_drawManage->DragBy(int(event->globalPosition().y()) - m_dragStartScreenY);
        update();
        CJSkinView::mouseMoveEvent(event);
        return;
    }
    const auto hit = m_drawManage->HitTestPicture(event->position().toPoint());
    const bool videoCallShown = IsVideoCallShownHere();
    if (hit && !hit->pictureFile.isEmpty() && !videoCallShown)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (m_toolTip)
        ShowParticipantTip(
            hit ? pictureTipText(*hit, videoCallShown)
                : m_drawManage->GetLabel(m_drawManage->GetUserAt(event->position().toPoint())));
    CJSkinView::mouseMoveEvent(event);
}

// A label too long for its item is cut where the item ends; off the
// picture the tip shows it whole. An empty text takes the tool away.
void CWhisperView::ShowParticipantTip(const QString& text) {
    if (text == m_strToolTipText)
        return;
    if (!m_strToolTipText.isEmpty())
        m_toolTip->DelTool(this);
    if (!text.isEmpty())
        m_toolTip->AddTool(this, text);
    m_strToolTipText = text;
}

void CWhisperView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_drawManage->BeginDrag();
        m_bDragging = false;
        m_dragStartScreenY = 0;
    }
    CJSkinView::mouseReleaseEvent(event);
}
