#pragma once
// A check box with its own text and background colours (or a transparent
// background, the start), font helpers that edit one field of its font at a
// time, a tooltip that can be switched on and off, and a read-only mode in
// which the user cannot change the check while the program still can.
//
// User-interface thread only.

#include <QCheckBox>

#include "skin/SkinColor.h"
#include "skin/SkinLogFont.h"

class CHMXCheckBox : public QCheckBox {
public:
    CHMXCheckBox();
    ~CHMXCheckBox() override;

    bool SetBkClr(SkinColorRef color);
    bool GetBkClr(SkinColorRef& color) const;
    bool SetTextClr(SkinColorRef color);
    bool GetTextClr(SkinColorRef& color) const;

    // Height from points at the screen's vertical resolution; weight 700
    // when bold, else 0 (any weight); the face cut to 31 bytes.
    bool SetTextFont(long points, bool bold, bool italic, const QString& faceName);
    bool SetTextFont(const SkinLogFont& font);
    bool GetTextFont(SkinLogFont& font) const;
    bool SetFontBold(bool bold);
    bool SetFontItalic(bool italic);
    bool SetFontHeight(int points);
    bool SetFontFaceName(const QString& faceName);

    bool SetTransparent(bool transparent);
    bool GetTransparent() const { return m_bTransparent; }

    // While false, clicks, double clicks and keys do not change the check.
    bool EnableEditing(bool enable);

    // Registers the tooltip's one tool when it has none, sets its text and
    // shows or hides it as asked.
    bool SetToolTipText(const QString& text, bool activate = true);
    // False when no tool is registered yet.
    bool ActivateToolTip(bool activate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int PixelHeightForPoints(long points) const;
    void ApplyFont();
    void ApplyToolTip();

    bool m_bEditingEnabled = true;
    SkinLogFont m_font;
    SkinColorRef m_clrText;
    SkinColorRef m_clrBackground;
    bool m_bTransparent = true;
    bool m_bHasTool = false;
    bool m_bToolTipActive = true;
    QString m_strToolTip;
};
