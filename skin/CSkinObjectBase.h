#pragma once
// A drawn object of a skin: a picture or a text that its owner window paints
// while it paints itself, placed in the area the owner gives. The setters
// only store; the owner repaints.
//
// User-interface thread only (it paints).

#include <QString>

#include "skin/SkinElementRecords.h"
#include "skin/SkinPlacement.h"

class CSkinManager;
class QPainter;

class CSkinObjectBase {
public:
    virtual ~CSkinObjectBase() = default;

    virtual void Draw(QPainter& painter, const SkinRect& area) = 0;
    virtual bool SetSkin(const CSkinManager& manager, const QString& elementName,
                         QString& errorText) = 0;

    bool IsObjectVisible() const { return m_bVisible; }
    void SetObjectVisible(bool visible) { m_bVisible = visible; }
    long GetOffsetX() const { return m_placement.offsetX; }
    long GetOffsetY() const { return m_placement.offsetY; }
    long GetOffsetX2() const { return m_placement.offsetX2; }
    long GetOffsetY2() const { return m_placement.offsetY2; }
    void SetOffsetX(long value) { m_placement.offsetX = value; }
    void SetOffsetY(long value) { m_placement.offsetY = value; }
    void SetOffsetX2(long value) { m_placement.offsetX2 = value; }
    void SetOffsetY2(long value) { m_placement.offsetY2 = value; }
    long GetCoordinatesAdjustMode() const { return m_nCoordinatesAdjustMode; }
    void SetCoordinatesAdjustMode(long mode) { m_nCoordinatesAdjustMode = mode; }

protected:
    CSkinObjectBase() = default;

    // Takes the placement of the record; always true.
    bool SetObjectData(const _tagSkinObjectBaseData& data, QString& errorText);
    SkinRect CalculatePosition(const SkinRect& area) const;

private:
    SkinPlacement m_placement;
    bool m_bVisible = false;
    long m_nCoordinatesAdjustMode = 0;
};
