#pragma once
// What the page engine of printing draws on: a document of pages in device
// units (dots of the printer), with the few drawing operations that printed
// text needs. A real printer sits behind PrinterPageSink; tests record the
// pages instead.
//
// Coordinates start at the top left of the printable area; y grows down, and
// a text's y is the top of its line cell.
//
// User-interface thread only.

#include <QColor>
#include <QString>

// A font as printing asks for it; the sink realizes it on its device.
struct PrintFont {
    QString face;
    // The cell height (ascent plus descent) in device units.
    int height = 0;
    // The average character width in device units; 0 keeps the face's own.
    int width = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const PrintFont&) const = default;
};

// The metrics of the selected font, in device units.
struct PrintTextMetrics {
    // Ascent plus descent.
    int height = 0;
    // The part of the height above the glyphs' em square.
    int internalLeading = 0;
};

class PrintPageSink {
public:
    virtual ~PrintPageSink();

    virtual int dotsPerInchX() const = 0;
    virtual int dotsPerInchY() const = 0;
    // The printable area in dots.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;

    // False when the printer refuses the job.
    virtual bool startDocument(const QString& name) = 0;
    virtual void endDocument() = 0;
    virtual void startPage() = 0;
    virtual void endPage() = 0;

    virtual void selectFont(const PrintFont& font) = 0;
    virtual PrintTextMetrics textMetrics() const = 0;
    // The advance of the text in the selected font.
    virtual int textWidth(const QString& text) const = 0;
    // Draws the text with its cell's top left at (x, y) in the text colour;
    // false when nothing could be drawn.
    virtual bool drawText(int x, int y, const QString& text) = 0;

    // Saves and restores the text colour, the pen and the font.
    virtual void saveState() = 0;
    virtual void restoreState() = 0;
    virtual void setTextColor(const QColor& color) = 0;
    virtual void selectPen(int width, const QColor& color) = 0;
    // A straight line in the selected pen.
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
};
