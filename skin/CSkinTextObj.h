#pragma once
// A text of a skin drawn by its owner: one line, vertically centred in its
// place, aligned by the skin's word ("right", "center", else left). A text
// the program set before the skin is applied stays.
//
// User-interface thread only.

#include <optional>

#include <QFont>

#include "skin/CSkinObjectBase.h"
#include "skin/SkinColor.h"

class CSkinTextObj : public CSkinObjectBase {
public:
    CSkinTextObj() = default;

    void Draw(QPainter& painter, const SkinRect& area) override;
    // A failed read leaves the earlier placement and font in force (the
    // record itself may be partly filled).
    bool SetSkin(const CSkinManager& manager, const QString& elementName,
                 QString& errorText) override;

    QString GetText() const { return m_data.strText; }
    void SetText(const QString& text) { m_data.strText = text; }
    bool IsTransparentBG() const { return m_data.bTransparentBackground; }
    void SetTransparentBG(bool transparent) { m_data.bTransparentBackground = transparent; }
    SkinColorRef GetTextColor() const { return m_data.clrTextColor; }
    void SetTextColor(SkinColorRef color) { m_data.clrTextColor = color; }
    SkinColorRef GetBackgroundColor() const { return m_data.clrBackgroundColor; }
    void SetBackgroundColor(SkinColorRef color) { m_data.clrBackgroundColor = color; }
    bool GetTextBold() const { return m_data.lfFont.lfWeight == kBoldWeight; }
    // Uses the described font from now on, bold or normal.
    void SetTextBold(bool bold);

private:
    static constexpr int kBoldWeight = 700;
    static constexpr int kNormalWeight = 400;

    void RecreateFont();

    _tagSkinTextObjData m_data;
    std::optional<QFont> m_font;
};
