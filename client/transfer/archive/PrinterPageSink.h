#pragma once
// The pages of a real printer (or a PDF file): draws with a QPainter on the
// QPrinter, in the printer's dots. A font is realized so that its cell is as
// high, and its average character as wide, as asked.
//
// User-interface thread only.

#include <memory>

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include "client/transfer/archive/PrintPageSink.h"

class PrinterPageSink : public PrintPageSink {
public:
    explicit PrinterPageSink(std::unique_ptr<QPrinter> printer);
    ~PrinterPageSink() override;

    int dotsPerInchX() const override;
    int dotsPerInchY() const override;
    int pageWidth() const override;
    int pageHeight() const override;

    bool startDocument(const QString& name) override;
    void endDocument() override;
    void startPage() override;
    void endPage() override;

    void selectFont(const PrintFont& font) override;
    PrintTextMetrics textMetrics() const override;
    int textWidth(const QString& text) const override;
    bool drawText(int x, int y, const QString& text) override;

    void saveState() override;
    void restoreState() override;
    void setTextColor(const QColor& color) override;
    void selectPen(int width, const QColor& color) override;
    void drawLine(int x1, int y1, int x2, int y2) override;

    // The font that selectFont() made, for the printer's dots.
    QFont font() const { return state_.font; }

private:
    struct DrawState {
        QColor textColor = Qt::black;
        QPen pen = QPen(Qt::black, 0);
        QFont font;
    };

    QFont realize(const PrintFont& wanted) const;

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    DrawState state_;
    QList<DrawState> saved_;
    int pagesStarted_ = 0;
};
