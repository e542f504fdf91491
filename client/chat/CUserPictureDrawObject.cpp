#include "client/chat/CUserPictureDrawObject.h"

#include <QImageReader>
#include <QPainter>

#include "client/chat/ParticipantLabels.h"
#include "client/popups/CUserPictureAgent.h"
#include "core/CDBEmulator.h"
#include "core/CPictureObj.h"
#include "core/ClientUtility.h"

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

}  // namespace

CUserPictureDrawObject::CUserPictureDrawObject(platform::WindowHandle ownerWindow,
                                               const QString& userId, const QString& name,
                                               int imageIndex)
    : m_strUserId(userId), m_strName(name), m_nImageIndex(imageIndex) {
    RequestPicture(ownerWindow);
}

CUserPictureDrawObject::~CUserPictureDrawObject() {
    CancelPictureRequest();
}

void CUserPictureDrawObject::CancelPictureRequest() {
    if (m_nPictureRequest == -1)
        return;
    CUserPictureAgent::Instance().CancelRequest(m_nPictureRequest);
    m_nPictureRequest = -1;
}

void CUserPictureDrawObject::RequestPicture(platform::WindowHandle window) {
    CancelPictureRequest();
    QString cachedFile;
    int request = -1;
    CUserPictureAgent::Instance().RequestPicture(cachedFile, window, m_strUserId, request);
    m_nPictureRequest = request;
    if (!cachedFile.isEmpty())
        SetPicture(cachedFile);
}

void CUserPictureDrawObject::SetPicture(const QString& file) {
    m_strPictureFile.clear();
    m_pictureSize = QSize();
    m_picture = QImage();
    if (file.isEmpty())
        return;
    QImageReader reader(file);
    QImage picture = reader.read();
    if (picture.isNull())
        return;
    m_picture = std::move(picture);
    m_strPictureFile = file;
}

bool CUserPictureDrawObject::DrawPicture(QPainter& painter, const QRect& pictureBox,
                                         const CPictureObj* noPicture, QSize noPictureSize) {
    if (!m_picture.isNull()) {
        if (m_pictureSize.isEmpty())
            m_pictureSize = m_picture.size();
        painter.drawImage(FitRectKeepAspect(m_pictureSize, pictureBox, kFitAlignCentre), m_picture);
    } else if (noPicture) {
        const QRect fitted = FitRectKeepAspect(noPictureSize, pictureBox, kFitAlignCentre);
        noPicture->Draw(painter, fitted.x(), fitted.y(), fitted.width(), fitted.height());
    }
    const bool unchanged = m_rcPicture == pictureBox;
    m_rcPicture = pictureBox;
    return unchanged;
}

QString CUserPictureDrawObject::GetPresentationText() const {
    return ParticipantLabel(ReadParticipantEntry(m_strUserId), m_strName);
}

QString CUserPictureDrawObject::GetStateText() const {
    return CDBEmulator::GetStatusText(m_nImageIndex);
}

void CUserPictureDrawObject::DrawTexts(QPainter& painter, const std::vector<QImage>* imageList,
                                       const QRect& textRect, const QColor& textColor,
                                       bool twoLines) const {
    const QString label = GetPresentationText();
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(textColor);
    QRect firstLine = textRect;
    if (imageList) {
        if (m_nImageIndex >= 0 && std::size_t(m_nImageIndex) < imageList->size())
            painter.drawImage(textRect.topLeft(), (*imageList)[std::size_t(m_nImageIndex)]);
        firstLine.setLeft(textRect.left() + kIconTextIndent);
        firstLine.setTop(textRect.top() + kIconTextDrop);
    }
    if (twoLines) {
        painter.drawText(firstLine, kTextFlags, label);
        QRect secondLine = textRect;
        secondLine.setTop(firstLine.top() + kSecondLineDrop);
        painter.drawText(secondLine, kTextFlags, QStringLiteral("(%1)").arg(GetStateText()));
    } else {
        painter.drawText(firstLine, kTextFlags,
                         QStringLiteral("%1 (%2)").arg(label, GetStateText()));
    }
    painter.restore();
}
