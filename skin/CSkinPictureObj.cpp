#include "skin/CSkinPictureObj.h"

#include <QPainter>

#include "skin/CSkinManager.h"

bool CSkinPictureObj::SetSkin(const CSkinManager& manager, const QString& elementName,
                              QString& errorText) {
    _tagSkinPictureObjData data;
    if (!manager.ReadSkinPictureObjInfo(elementName, data, errorText))
        return false;
    SetObjectData(data, errorText);
    if (data.strPictureFile.isEmpty() || !Load(data.strPictureFile))
        SetObjectVisible(false);
    return true;
}

bool CSkinPictureObj::Load(const QString& picturePath) {
    m_bLoaded = false;
    m_picture = QImage(picturePath);
    if (m_picture.isNull())
        m_picture = QImage(picturePath);
    m_bLoaded = !m_picture.isNull();
    return m_bLoaded;
}

void CSkinPictureObj::Draw(QPainter& painter, const SkinRect& area) {
    if (!IsObjectVisible() || !m_bLoaded)
        return;
    painter.drawImage(toQRect(CalculatePosition(area)), m_picture);
}
