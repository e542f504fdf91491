#pragma once
// A check box or radio button drawn by the style, with a text colour, a
// background colour of its own or none (kSkinNoBackground: the parent shows
// through under its text), a font and a tooltip. The skin check box and
// radio button derive from it and set these from their skin elements.
//
// User-interface thread only.

#include <QAbstractButton>

#include "skin/SkinColor.h"
#include "skin/SkinLogFont.h"

class CButtonEx : public QAbstractButton {
public:
    enum class Kind { CheckBox, RadioButton };

    explicit CButtonEx(Kind kind = Kind::CheckBox);
    ~CButtonEx() override;

    Kind GetKind() const { return m_kind; }
    SkinColorRef GetTextColor() const { return m_clrText; }
    SkinColorRef GetBackColor() const { return m_clrBackground; }

    QSize sizeHint() const override;

protected:
    void SetTextColor(SkinColorRef color);
    void SetBackColor(SkinColorRef color);
    void SetTextFont(const SkinLogFont& font);
    // An empty text removes the tooltip.
    void SetToolTip(const QString& text);
    // Repaints the parent under the control, then the control over it.
    void UpdateCtrl();

    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void InitStyleOption(class QStyleOptionButton& option) const;

    const Kind m_kind;
    SkinColorRef m_clrText = 0;
    SkinColorRef m_clrBackground = kSkinNoBackground;
};
