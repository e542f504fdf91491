#pragma once
// A bitmap button with a link text of its own drawn over its face, made from
// a "b_hyperlink_button" skin element: at its text position, in its normal
// colour or, while pointed at, in its hover colour (one pixel higher), and
// underlined always, while pointed at, or never.
//
// User-interface thread only.

#include <QColor>
#include <QFont>
#include <QPoint>

#include "skin/CSkinBitmapButton.h"

class CSkinHyperlinkBitmapButton : public CSkinBitmapButton {
public:
    CSkinHyperlinkBitmapButton();
    ~CSkinHyperlinkBitmapButton() override;

    bool SetSkin(const CSkinManager& manager, const QString& elementName, unsigned style, int id,
                 QWidget* parent, QWidget* owner, QString& errorText) override;

    void SetUnderline(HYPERLINK_UNDERLINE_TYPE type);
    void SetTextOut(const QPoint& position);
    void SetTextColor(const QColor& color);
    void SetHoverTextColor(const QColor& color, bool use);
    // The link text, not the button's own text.
    QString GetLinkText() const { return m_strText; }
    void SetLinkText(const QString& text);

    HYPERLINK_UNDERLINE_TYPE GetUnderline() const { return m_eUnderline; }
    QColor GetTextColor() const { return m_normalColor; }
    QColor GetHoverTextColor() const { return m_hoverColor; }
    bool IsHoverColorUsed() const { return m_bUseHoverColor; }
    QPoint GetTextOut() const { return m_ptTextOut; }
    bool IsPointedAt() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_bUseHoverColor = true;
    QColor m_hoverColor = QColor(0xFF, 0, 0);
    QColor m_normalColor = QColor(0, 0, 0xFF);
    HYPERLINK_UNDERLINE_TYPE m_eUnderline = HYPERLINK_UNDERLINE_HOVER;
    bool m_bHovering = false;
    QPoint m_ptTextOut;
    QFont m_font;
    QString m_strText;
};
