#include "skin/CSkinObjectBase.h"

bool CSkinObjectBase::SetObjectData(const _tagSkinObjectBaseData& data, QString&) {
    m_placement = {data.nOffsetX,  data.nOffsetY, data.nOffsetX2,
                   data.nOffsetY2, data.nWidth,   data.nHeight};
    m_bVisible = data.bVisible;
    m_nCoordinatesAdjustMode = data.nCoordinatesAdjustMode;
    return true;
}

SkinRect CSkinObjectBase::CalculatePosition(const SkinRect& area) const {
    return placeSkinObject(area, m_placement, m_nCoordinatesAdjustMode);
}
