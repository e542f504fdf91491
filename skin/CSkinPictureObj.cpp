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
    m_bLoaded = m_picture.LoadFromFile(picturePath) || m_picture.LoadFromFile(picturePath);
    return m_bLoaded;
}

void CSkinPictureObj::Draw(QPainter& painter, const SkinRect& area) {
    if (!IsObjectVisible() || !m_bLoaded)
        return;
    const SkinRect place = CalculatePosition(area);
    m_picture.Draw(painter, place.left, place.top, skinRectWidth(place), skinRectHeight(place));
}
