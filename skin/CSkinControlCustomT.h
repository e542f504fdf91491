#pragma once
// Turns any widget class T into a skin control: its placement and
// visibility come from a "custom" element of the skin, and it is anchored to
// its parent like every other skin control. The creator says how its window
// is made (CSkinControlCustomCreator1 to 3), or that its owner makes it
// (CSkinControlCustomNoCreator).
//
// Callers skin it from their skinning hooks with parent and owner both set
// to the skinned window, and call OnParentResize(this window, client
// rectangle) from their SkinControlAdjustPosition.
// User-interface thread only.

#include <QString>
#include <QWidget>

#include "skin/CSkinControlBase.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinManager.h"

template <class T, class Creator = CSkinControlCustomCreator2<T>>
class CSkinControlCustomT : public Creator, public CSkinControlBase {
public:
    CSkinControlCustomT() : CSkinControlBase(SKIN_CONTROL_CUSTOM) {}
    ~CSkinControlCustomT() override = default;

    // A control whose window exists already is placed and shown or hidden
    // again, not made anew.
    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override {
        _tagSkinControlBaseData data;
        if (!manager.ReadSkinCustomInfo(elementName, data, errorText))
            return false;
        if (!SetSkinData(data, parent, owner, errorText))
            return false;
        if constexpr (Creator::kCreatesWindow) {
            if (!this->IsSkinControlCreated() &&
                !this->CreateSkinControl(style, parent != nullptr ? parent : owner, id)) {
                errorText = CreationFailedText();
                return false;
            }
        }
        if (!IsControlVisible())
            this->hide();
        SetSkinControlHwnd(this->IsSkinControlCreated() ? static_cast<QWidget*>(this) : nullptr);
        return true;
    }
};
