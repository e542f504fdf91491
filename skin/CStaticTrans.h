#pragma once
// A static text with a text colour and a background colour of its own, or
// none (kSkinNoBackground, the start: the parent shows through under its
// text). The skin static derives from it; programs use it directly.
//
// User-interface thread only.

#include <QLabel>

#include "skin/SkinColor.h"

class CStaticTrans : public QLabel {
public:
    CStaticTrans();
    ~CStaticTrans() override;

    void SetTextColor(SkinColorRef color);
    void SetBackColor(SkinColorRef color);
    SkinColorRef GetTextColor() const { return m_clrText; }
    SkinColorRef GetBackColor() const { return m_clrBackground; }
    // Repaints the parent under the control, then the control over it.
    void UpdateCtrl();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkinColorRef m_clrText = 0;
    SkinColorRef m_clrBackground = kSkinNoBackground;
};
