#pragma once
// A push button drawn from up to six pictures: normal, down, over (under the
// mouse), disabled, focus and mask. The mask's non-white pixels make the
// button's shape; its white pixels let the parent show through every face.
// The button can also keep a check state itself, as an automatic check box
// or an automatic radio button (chosen by the low byte of its style), shows
// its tooltip, follows the mouse for the over face and always shows the
// pointing hand.
//
// User-interface thread only.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QRegion>

class CxSkinButton : public QAbstractButton {
public:
    enum BehaviourKind : qint32 { kPushButton = 0, kCheckBox = 2, kRadioButton = 4 };
    enum DrawMode : short { kDrawAtOwnSize = 0, kDrawStretched = 1, kDrawTiled = 2 };

    CxSkinButton();
    ~CxSkinButton() override;

    // Pictures from files, in the order normal, down, over, disabled, focus,
    // mask; an empty path is none, a file that cannot be read leaves its
    // face empty. Without a disabled picture the normal one stands in.
    void SetSkinEx(const QString& normal, const QString& down, const QString& over,
                   const QString& disabled, const QString& focus, const QString& mask,
                   short drawMode, short border, short focusMargin);
    // The same with pictures already in memory; a null image is none.
    void SetSkin(const QImage& normal, const QImage& down, const QImage& over,
                 const QImage& disabled, const QImage& focus, const QImage& mask, short drawMode,
                 short border, short focusMargin);
    // Returns the previous colour.
    QColor SetTextColor(const QColor& color);
    void SetToolTipText(const QString& text);

    // Takes the behaviour from the style's low byte: both lowest bits set
    // (an automatic check box) or bits 0 and 3 (an automatic radio button).
    void SetButtonStyle(unsigned style);
    BehaviourKind GetBehaviourKind() const { return m_kind; }

    // A push button stays unchecked. Checking a radio button unchecks the
    // other radio buttons of its parent, through posted calls.
    void SetCheck(bool checked);
    bool GetCheck() const { return m_bChecked; }

    bool IsHovering() const { return m_bHovering; }
    short GetDrawMode() const { return m_nDrawMode; }
    short GetFocusMargin() const { return m_nFocusMargin; }
    bool HasBorder() const { return m_nBorder != 0; }
    // The shape made from the mask; empty without a mask or for a white one.
    QRegion GetWindowRegion() const { return m_region; }

    // The region of the pixels of `picture` that differ from `transparent`,
    // made of one-pixel-high runs.
    static QRegion CreateRgnFromBitmap(const QImage& picture, QRgb transparent);

protected:
    // Which face the button shows now, before the fallbacks of drawing.
    enum class FaceState { kDisabled, kDown, kNormal };
    FaceState CurrentState() const;
    // The face of an undisabled, unpressed button; derived buttons choose
    // their own.
    virtual const QImage& NormalStateFace() const;
    const QImage& NormalFace() const { return m_normal; }
    const QImage& DownFace() const { return m_down; }
    const QImage& OverFace() const { return m_over; }
    const QImage& FocusFace() const { return m_focus; }
    const QImage& DisabledFace() const { return m_disabled; }

    // Draws `face` in `rect` in the current draw mode, leaving the pixels
    // under white mask pixels untouched; a null face fills with the button
    // colour.
    void DrawBitmap(QPainter& painter, const QImage& face, const QRect& rect) const;
    // Draws the face of the current state, the edge, the focus rectangle and
    // the text.
    void DrawButton(QPainter& painter, const QImage& face, FaceState state);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyMask(const QImage& mask);
    void FillWithBitmap(QPainter& painter, const QImage& picture, const QRect& rect) const;
    QImage ComposeFace(const QImage& face, const QRect& rect) const;
    QImage Placed(const QImage& picture, const QSize& size) const;
    void ToggleByUser();
    void OnRadioInfo();

    bool m_bChecked = false;
    BehaviourKind m_kind = kPushButton;
    bool m_bHovering = false;
    QString m_toolTipText;
    QImage m_normal;
    QImage m_down;
    QImage m_disabled;
    QImage m_mask;
    QImage m_over;
    QImage m_focus;
    short m_nFocusMargin = 0;
    QColor m_textColor;
    QRegion m_region;
    short m_nBorder = 0;
    short m_nDrawMode = kDrawStretched;
};
