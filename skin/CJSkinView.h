#pragma once
// The base of the views that fill the inside of a skinned frame. From the
// skin it takes its background colour and how far it stays inside the
// frame's client area; a derived view adds its own skin controls and drawn
// objects through the hooks (InitializeSkin, SkinObjectDraw,
// SkinControlAdjustPosition).
//
// User-interface thread only. The frame places the view on every size
// change of its own.

#include <optional>

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "skin/CSkinManager.h"

class QPainter;

class CJSkinView : public QWidget {
public:
    explicit CJSkinView(QWidget* parent = nullptr);
    ~CJSkinView() override;

    QPoint GetOffsetLeftTop() const { return m_ptOffsetLeftTop; }
    QPoint GetOffsetRightBottom() const { return m_ptOffsetRightBottom; }
    void SetOffsetLeftTop(const QPoint& offset) { m_ptOffsetLeftTop = offset; }
    void SetOffsetRightBottom(const QPoint& offset) { m_ptOffsetRightBottom = offset; }

    // Places the view inside a frame client area of cx by cy by its offsets,
    // then re-anchors its controls.
    void OnParentResize(const QWidget* frame, long cx, long cy);

    virtual bool ReadSkinViewWndInfo(SkinDocumentPtr document, const QString& skinName,
                                     QString& errorText);
    // Called once after the frame has been skinned.
    virtual void OnSkinInitialUpdate();
    // With `defer`, the derived view sets the initialised flag itself once
    // its own controls are made.
    virtual bool InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager, bool defer);
    // Derived views draw their drawn objects here, over the background.
    virtual void SkinObjectDraw(QPainter& painter);
    // Derived views re-anchor their skin controls here while initialised.
    virtual void SkinControlAdjustPosition();

    bool IsSkinInitialized() const { return m_bInitialized; }
    // No colour until the skin has been read.
    std::optional<QColor> GetBackgroundColor() const { return m_background; }

protected:
    void SetSkinInitialized(bool initialized) { m_bInitialized = initialized; }
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_ptOffsetLeftTop;
    QPoint m_ptOffsetRightBottom;
    std::optional<QColor> m_background;
    bool m_bInitialized = false;
};
