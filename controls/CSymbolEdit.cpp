#include "controls/CSymbolEdit.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

#include "skin/SkinLogFont.h"

namespace {

// The face is missing on Linux desktops; Qt shows it through its fallback
// for a sans-serif face.
QFont defaultPromptFont() {
    QFont font(QStringLiteral("Calibri"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    font.setItalic(true);
    return font;
}

SkinColorRef toColorRef(const QColor& color) {
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

}  // namespace

// The background starts as the system's colour behind text in a field:
// Qt's base colour (its window colour is a dialog's background).
CSymbolEdit::CSymbolEdit(QWidget* parent)
    : QLineEdit(parent),
      m_fontPrompt(defaultPromptFont()),
      m_clrBackground(toColorRef(palette().color(QPalette::Base))) {
    KeepBaseTransparent();
}

// The background colour is filled before the edit paints itself over it,
// whatever palette the edit is given.
void CSymbolEdit::KeepBaseTransparent() {
    if (palette().color(QPalette::Base).alpha() == 0)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
}

void CSymbolEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        KeepBaseTransparent();
}

CSymbolEdit::~CSymbolEdit() = default;

void CSymbolEdit::RedrawIf(int redraw) {
    if (redraw == 1)
        update();
}

void CSymbolEdit::SetBackgroundColor(SkinColorRef color, int redraw) {
    m_clrBackground = color;
    RedrawIf(redraw);
}

void CSymbolEdit::SetPromptText(const QString& text, int redraw) {
    m_strPromptText = text;
    RedrawIf(redraw);
}

void CSymbolEdit::SetPromptColor(SkinColorRef color, int redraw) {
    m_clrPromptColor = color;
    RedrawIf(redraw);
}

void CSymbolEdit::SetPromptFont(const QFont& font, int redraw) {
    m_fontPrompt = font;
    RedrawIf(redraw);
}

void CSymbolEdit::SetPromptFont(const SkinLogFont& logFont, int redraw) {
    SetPromptFont(logFont.ToQFont(), redraw);
}

// The client area inside the frame, less the edit's margins and one pixel
// more at the sides and the top.
QRect CSymbolEdit::PromptRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect client = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    return client.adjusted(margins.left() + 1, 1, -(margins.right() + 1), 0);
}

// The edit paints itself (frame, text, caret, selection) over the background
// colour; the prompt is drawn over an empty edit. Qt centres a line edit's
// text vertically, so the prompt is centred too, where typed text appears.
void CSymbolEdit::paintEvent(QPaintEvent* event) {
    {
        QPainter background(this);
        background.fillRect(rect(), SkinColorToQColor(m_clrBackground));
    }
    QLineEdit::paintEvent(event);
    m_bPromptShown = text().isEmpty() && !hasFocus() && !m_strPromptText.isEmpty();
    if (!m_bPromptShown)
        return;
    QPainter painter(this);
    painter.setFont(m_fontPrompt);
    painter.setPen(SkinColorToQColor(m_clrPromptColor));
    painter.drawText(PromptRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_strPromptText);
}
