#include "client/messages/CFileListViewWrapper.h"

#include <QPainter>
#include <QResizeEvent>

#include "skin/SkinRectOps.h"

namespace {

const char* const kHeaderPictureNames[] = {
    "flvw_po_header_left", "flvw_po_header_right",     "flvw_po_header_middle",
    "flvw_po_header_text", "flvw_po_header_text_icon",
};
const char* const kHeaderHeightProperty = "flvw_header_height";

}  // namespace

CFileListViewWrapper::CFileListViewWrapper(QWidget* parent) : QWidget(parent), m_list(this) {
    m_list.setObjectName(QString::number(kListControlId));
    PlaceList();
}

CFileListViewWrapper::~CFileListViewWrapper() = default;

bool CFileListViewWrapper::InitializeSkin(const QString& skinName, QString& errorText,
                                          const CSkinManager* manager, bool noUpdate) {
    m_bSkinReady = false;
    CSkinManager ownManager;
    if (manager == nullptr) {
        if (!ownManager.Open(skinName, QString::fromLatin1(kSkinFileName), errorText))
            return false;
        manager = &ownManager;
    }
    ReadSkinViewWndInfo(*manager);
    if (noUpdate)
        return true;
    m_bSkinReady = true;
    PlaceList();
    update();
    return true;
}

void CFileListViewWrapper::ReadSkinViewWndInfo(const CSkinManager& manager) {
    for (std::size_t index = 0; index < m_headerPictures.size(); ++index) {
        QString pictureError;
        m_headerPictures[index].SetSkin(manager, QString::fromLatin1(kHeaderPictureNames[index]),
                                        pictureError);
    }
    qint32 height = 0;
    if (!CSkinManager::GetSinglePropertyValue(
            manager.GetDocument(), SkinXPath::Property(QString::fromLatin1(kHeaderHeightProperty)),
            height))
        height = 0;
    m_headerHeight = height;
}

void CFileListViewWrapper::PlaceList() {
    const int header = std::max(m_headerHeight, 0);
    m_list.setGeometry(0, header, width(), std::max(height() - header, 0));
}

void CFileListViewWrapper::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceList();
}

void CFileListViewWrapper::paintEvent(QPaintEvent*) {
    if (m_headerHeight <= 0)
        return;
    QPainter painter(this);
    const SkinRect client = skinRectFromQRect(rect());
    for (CSkinPictureObj& picture : m_headerPictures)
        picture.Draw(painter, client);
}
