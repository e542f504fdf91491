#include "client/popups/PopupStatusText.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Pixels between two lines beyond the font's size.
constexpr int kLineGap = 3;

// A layout breaks lines only at the line separator: the texts' own line
// ends ("\r\n" of the server, "\n") become that.
QString WithLineSeparators(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

}  // namespace

int PopupStatusText::LineHeight() const {
    const QFont& shown = font();
    const int size = shown.pixelSize() > 0 ? shown.pixelSize() : QFontMetrics(shown).height();
    return size + kLineGap;
}

template <typename Visit>
void PopupStatusText::ForEachLine(Visit visit) const {
    QTextLayout layout(WithLineSeparators(text()), font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        // The face's own line box is centred in the tighter slot.
        line.setPosition(QPointF(0, top - (line.height() - LineHeight()) / 2));
        top += LineHeight();
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i)
        visit(layout.lineAt(i));
}

int PopupStatusText::LineCount() const {
    int lines = 0;
    ForEachLine([&](const QTextLine&) { ++lines; });
    return lines;
}

void PopupStatusText::paintEvent(QPaintEvent* event) {
    const bool rich = textFormat() == Qt::RichText ||
                      (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    if (!wordWrap() || rich) {
        CStaticTrans::paintEvent(event);
        return;
    }
    if (GetBackColor() != kSkinNoBackground) {
        QPainter background(this);
        background.fillRect(rect(), SkinColorToQColor(GetBackColor()));
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // The layout keeps each line's horizontal alignment.
    ForEachLine([&](const QTextLine& line) { line.draw(&painter, QPointF(0, 0)); });
}
