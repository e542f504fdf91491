#include "skin/CSkinStatic.h"

#include "skin/SkinControlCreation.h"

CSkinStatic::CSkinStatic() : CSkinControlBase(SKIN_CONTROL_STATIC) {}

CSkinStatic::~CSkinStatic() = default;

bool CSkinStatic::SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style,
                          int id, QWidget* parent, QWidget* owner, QString& errorText) {
    _tagSkinStaticData data;
    if (!manager.ReadSkinStaticInfo(elementName, data, errorText))
        return false;
    if (!SetSkinData(data, parent, owner, errorText))
        return false;
    if (!m_bCreated) {
        setText(QString());
        if (!skin::createChildControl(*this, style, parent != nullptr ? parent : owner)) {
            errorText = CreationFailedText();
            return false;
        }
        m_nStyle = skin::effectiveStyle(style);
        m_nControlId = id;
        m_bCreated = true;
    }
    if (!data.bVisible)
        hide();
    SetTextColor(data.clrTextColor);
    SetBackColor(data.bTransparent ? kSkinNoBackground : data.clrBackgroundColor);
    ApplyAlignment(data.strAlign);
    if (data.bHasFont) {
        m_font = data.lfFont;
        setFont(m_font->ToQFont());
    }
    SetSkinControlHwnd(this);
    return true;
}

void CSkinStatic::ApplyAlignment(const QString& align) {
    unsigned bits = kAlignLeft;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (align == u"center") {
        bits = kAlignCenter;
        horizontal = Qt::AlignHCenter;
    } else if (align == u"right") {
        bits = kAlignRight;
        horizontal = Qt::AlignRight;
    }
    m_nStyle = (m_nStyle & ~kAlignMask) | bits;
    setAlignment(horizontal | Qt::AlignTop);
}

bool CSkinStatic::GetTextBold() const {
    return m_font.has_value() && m_font->lfWeight == 700;
}

void CSkinStatic::SetTextBold(bool bold) {
    SkinLogFont font = m_font.value_or(SkinLogFont{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}});
    font.lfWeight = bold ? 700 : 400;
    m_font = font;
    setFont(font.ToQFont());
}
