#pragma once
// A picture of a skin drawn by its owner, stretched into its place. A
// picture that cannot be loaded makes the object invisible; it is not an
// error.
//
// User-interface thread only.

#include "core/CPictureObj.h"
#include "skin/CSkinObjectBase.h"

class CSkinPictureObj : public CSkinObjectBase {
public:
    CSkinPictureObj() = default;

    void Draw(QPainter& painter, const SkinRect& area) override;
    // False, with nothing changed, only when the element cannot be read.
    bool SetSkin(const CSkinManager& manager, const QString& elementName,
                 QString& errorText) override;

    bool IsLoaded() const { return m_bLoaded; }

protected:
    // Tries the file a second time when the first load fails.
    bool Load(const QString& picturePath);

private:
    CPictureObj m_picture;
    bool m_bLoaded = false;
};
