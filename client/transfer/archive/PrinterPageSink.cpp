#include "client/transfer/archive/PrinterPageSink.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>

#include "platform/FontFaces.h"

namespace {

constexpr int kMinStretch = 1;
constexpr int kMaxStretch = 4000;

}  // namespace

PrinterPageSink::PrinterPageSink(std::unique_ptr<QPrinter> printer)
    : printer_(std::move(printer)) {}

PrinterPageSink::~PrinterPageSink() {
    if (painter_.isActive())
        painter_.end();
}

int PrinterPageSink::dotsPerInchX() const {
    return printer_->logicalDpiX();
}

int PrinterPageSink::dotsPerInchY() const {
    return printer_->logicalDpiY();
}

int PrinterPageSink::pageWidth() const {
    return printer_->width();
}

int PrinterPageSink::pageHeight() const {
    return printer_->height();
}

bool PrinterPageSink::startDocument(const QString& name) {
    printer_->setDocName(name);
    pagesStarted_ = 0;
    return painter_.begin(printer_.get());
}

void PrinterPageSink::endDocument() {
    if (painter_.isActive())
        painter_.end();
}

// The painter opens the first sheet itself; every later page asks for one.
void PrinterPageSink::startPage() {
    if (pagesStarted_ > 0)
        printer_->newPage();
    ++pagesStarted_;
}

void PrinterPageSink::endPage() {}

void PrinterPageSink::selectFont(const PrintFont& font) {
    state_.font = realize(font);
}

PrintTextMetrics PrinterPageSink::textMetrics() const {
    const QFontMetrics metrics(state_.font, printer_.get());
    const int height = metrics.ascent() + metrics.descent();
    return {height, std::max(0, height - state_.font.pixelSize())};
}

int PrinterPageSink::textWidth(const QString& text) const {
    return QFontMetrics(state_.font, printer_.get()).horizontalAdvance(text);
}

bool PrinterPageSink::drawText(int x, int y, const QString& text) {
    if (!painter_.isActive())
        return false;
    painter_.setFont(state_.font);
    painter_.setPen(state_.textColor);
    painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), text);
    return true;
}

void PrinterPageSink::saveState() {
    saved_.append(state_);
}

void PrinterPageSink::restoreState() {
    if (!saved_.isEmpty())
        state_ = saved_.takeLast();
}

void PrinterPageSink::setTextColor(const QColor& color) {
    state_.textColor = color;
}

void PrinterPageSink::selectPen(int width, const QColor& color) {
    state_.pen = QPen(color, width, Qt::SolidLine, Qt::RoundCap);
}

void PrinterPageSink::drawLine(int x1, int y1, int x2, int y2) {
    if (!painter_.isActive())
        return;
    painter_.setPen(state_.pen);
    painter_.drawLine(x1, y1, x2, y2);
}

// The face's own proportions give the em size that makes the asked cell
// height, then the stretch that makes the asked average width.
QFont PrinterPageSink::realize(const PrintFont& wanted) const {
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(wanted.face));
    font.setWeight(QFont::Weight(std::clamp(wanted.weight, 1, 1000)));
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeOut);
    if (wanted.height <= 0)
        return font;

    font.setPixelSize(wanted.height);
    const QFontMetrics natural(font, printer_.get());
    const int cell = natural.ascent() + natural.descent();
    if (cell > 0)
        font.setPixelSize(
            std::max(1, int(std::lround(double(wanted.height) * wanted.height / cell))));
    if (wanted.width > 0) {
        const int average = QFontMetrics(font, printer_.get()).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(int(std::lround(wanted.width * 100.0 / average)),
                                       kMinStretch, kMaxStretch));
    }
    return font;
}
