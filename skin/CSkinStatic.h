#pragma once
// A static text of a "static" skin element: its colours (or no background
// of its own), its alignment ("center", "right", else left; exact words)
// and its font come from the element, its place from the anchoring.
//
// User-interface thread only.

#include <optional>

#include "skin/CSkinControlBase.h"
#include "skin/CSkinManager.h"
#include "skin/CStaticTrans.h"

class CSkinStatic : public CStaticTrans, public CSkinControlBase {
public:
    // The horizontal alignment bits of a static's style.
    static constexpr unsigned kAlignMask = 0x3;
    static constexpr unsigned kAlignLeft = 0x0;
    static constexpr unsigned kAlignCenter = 0x1;
    static constexpr unsigned kAlignRight = 0x2;

    CSkinStatic();
    ~CSkinStatic() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    // True when its own font has weight 700.
    bool GetTextBold() const;
    // Weight 700 or 400 on its own font (a font of all-default fields with
    // an empty face when it has none).
    void SetTextBold(bool bold);

    unsigned GetStyle() const { return m_nStyle; }
    int GetControlId() const { return m_nControlId; }
    const std::optional<SkinLogFont>& GetOwnFont() const { return m_font; }

private:
    void ApplyAlignment(const QString& align);

    std::optional<SkinLogFont> m_font;
    unsigned m_nStyle = 0;
    int m_nControlId = 0;
    bool m_bCreated = false;
};
