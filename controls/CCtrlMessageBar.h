#pragma once
// An information bar across the top of a scrolling control (the chat
// view's conversation output shows its presence warnings in one), with a
// close glyph at its right end. Each line of its text (a line break starts
// one; the chat puts one between two warnings) starts a line of the bar,
// and a line wider than the bar wraps, up to kMaxLines lines in all. While
// shown it takes its height from the control's viewport, pushing the
// content down; the control keeps its outer size. Clicking the glyph hides
// the bar and gives the space back. A text that needs more lines ends in an
// ellipsis and shows whole as the bar's tooltip.
//
// The control names its bar in its dynamic property kInstanceProperty; the
// property counts only while it names a live bar attached to that control.
//
// User-interface thread only.

#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include "controls/MessageBarLayout.h"
#include "skin/SkinColor.h"

class QAbstractScrollArea;
class QWidget;

class CCtrlMessageBar : public QObject {
public:
    static constexpr const char* kInstanceProperty = "CtrlMessageBarInstance";
    static constexpr SkinColorRef kOutlineColor = 0xAD6B47;
    static constexpr int kCloseGlyphPoints = 9;
    static constexpr int kMaxLines = 4;

    CCtrlMessageBar();
    ~CCtrlMessageBar() override;

    // False for no control. Attaching to another control detaches first;
    // attaching again to the same control changes nothing.
    bool Attach(QAbstractScrollArea* control);
    // Hides the bar, gives its space back and returns the control (null when
    // there was none or it has gone).
    QAbstractScrollArea* Detach();
    QAbstractScrollArea* GetControl() const;

    // No picture is drawn; the index is kept.
    virtual void SetMessage(const QString& text, int imageIndex, bool show);
    virtual QString GetMessageText() const { return m_strText; }
    virtual void Show(bool show);
    virtual bool IsShown() const { return m_bShown; }
    // Room around the bar inside its band; none here.
    virtual QMargins GetBarMargins() const { return {}; }

    // The height now taken from the control; 0 when nothing is.
    int GetBarHeight() const { return m_nBarHeight; }
    bool IsTextTruncated() const { return m_bTextTruncated; }
    // The lines as the last paint showed them, the last one shortened when
    // the text did not fit.
    const QStringList& GetShownLines() const { return m_shownLines; }
    const QFont& GetFont() const { return m_font; }

    // The bar that control names in its property, or null.
    static CCtrlMessageBar* FromControl(const QWidget* control);
    // The height the control's bar takes, 0 without a bar.
    static int GetMessageBarHeight(const QWidget* control);
    // The close glyph's size on one line, in the font of its size that this
    // desktop has.
    static QSize CloseGlyphSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Strip;

    MessageBarLines LayOutText(int width, int maxLines) const;
    QString WholeText() const;
    int ComputeLineCount() const;
    // Takes the bar's height from the viewport, or gives it back.
    void RecalcFrame();
    void PlaceStrip();

    bool m_bShown = false;
    QString m_strText;
    int m_nBarHeight = 0;
    int m_nLineCount = 0;      // the lines the bar's height holds
    int m_nLaidOutWidth = -1;  // the viewport's width they were counted at
    int m_nImageIndex = -1;
    QFont m_font;
    bool m_bTextTruncated = false;
    QStringList m_shownLines;
    // The watched control and its viewport, held as the objects they are:
    // their last events pass the bar's filter while they are being
    // destroyed, when they are no scroll area or widget any more.
    QPointer<QObject> m_control;
    QPointer<QObject> m_viewport;
    QPointer<Strip> m_strip;
    // The control's own viewport margins, under the bar's.
    QMargins m_originalMargins;
};
