#pragma once
// A page sink that records what is printed on it, with a plain width rule:
// an ASCII character, a surrogate half or a combining mark is 10 dots wide,
// any other character 20.

#include <memory>

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "client/transfer/archive/PrintPageSink.h"
#include "client/transfer/archive/PrinterChooser.h"

namespace archive::test {

struct RecordedText {
    int x = 0;
    int y = 0;
    QString text;
    QColor color;
};

struct RecordedLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int penWidth = 0;
    QColor color;
};

struct RecordedPage {
    QList<RecordedText> texts;
    QList<RecordedLine> lines;
    bool ended = false;
};

struct PageGeometry {
    int dpiX = 200;
    int dpiY = 400;
    int width = 500;
    int height = 10000;
    int fontHeight = 90;
    int internalLeading = 11;
};

// What the sink saw; it outlives the sink, which the printer deletes.
struct PageRecord {
    QString documentName;
    bool documentStarted = false;
    bool documentEnded = false;
    QList<RecordedPage> pages;
    QList<PrintFont> fonts;
    // The calls in order, by name.
    QStringList calls;
    // Whether a wait cursor was shown while the document was started.
    bool waitCursorWhileStarting = false;

    // The body lines of a page: its texts after the two of the header.
    QStringList bodyOf(int page) const {
        QStringList body;
        for (qsizetype i = 2; i < pages[page].texts.size(); ++i)
            body << pages[page].texts[i].text;
        return body;
    }
    QStringList allBodyLines() const {
        QStringList body;
        for (int page = 0; page < pages.size(); ++page)
            body << bodyOf(page);
        return body;
    }
};

inline int recordedWidth(const QString& text) {
    int width = 0;
    for (const QChar ch : text) {
        const bool narrow =
            ch.unicode() < 0x80 || ch.isSurrogate() || ch.category() == QChar::Mark_NonSpacing;
        width += narrow ? 10 : 20;
    }
    return width;
}

class RecordingPageSink : public PrintPageSink {
public:
    RecordingPageSink(PageRecord& record, PageGeometry geometry, bool refuseDocument = false)
        : record_(record), geometry_(geometry), refuseDocument_(refuseDocument) {}

    int dotsPerInchX() const override { return geometry_.dpiX; }
    int dotsPerInchY() const override { return geometry_.dpiY; }
    int pageWidth() const override { return geometry_.width; }
    int pageHeight() const override { return geometry_.height; }

    bool startDocument(const QString& name) override {
        record_.calls << "startDocument";
        const QCursor* cursor = QGuiApplication::overrideCursor();
        record_.waitCursorWhileStarting = cursor && cursor->shape() == Qt::WaitCursor;
        if (refuseDocument_)
            return false;
        record_.documentName = name;
        record_.documentStarted = true;
        return true;
    }
    void endDocument() override {
        record_.calls << "endDocument";
        record_.documentEnded = true;
    }
    void startPage() override {
        record_.calls << "startPage";
        record_.pages.append(RecordedPage{});
    }
    void endPage() override {
        record_.calls << "endPage";
        if (!record_.pages.isEmpty())
            record_.pages.last().ended = true;
    }

    void selectFont(const PrintFont& font) override {
        record_.calls << "selectFont";
        record_.fonts << font;
    }
    PrintTextMetrics textMetrics() const override {
        return {geometry_.fontHeight, geometry_.internalLeading};
    }
    int textWidth(const QString& text) const override { return recordedWidth(text); }
    bool drawText(int x, int y, const QString& text) override {
        record_.calls << "drawText";
        if (record_.pages.isEmpty())
            return false;
        record_.pages.last().texts << RecordedText{x, y, text, textColor_};
        return true;
    }

    void saveState() override {
        record_.calls << "saveState";
        saved_ << State{textColor_, penWidth_, penColor_};
    }
    void restoreState() override {
        record_.calls << "restoreState";
        if (saved_.isEmpty())
            return;
        const State state = saved_.takeLast();
        textColor_ = state.textColor;
        penWidth_ = state.penWidth;
        penColor_ = state.penColor;
    }
    void setTextColor(const QColor& color) override { textColor_ = color; }
    void selectPen(int width, const QColor& color) override {
        penWidth_ = width;
        penColor_ = color;
    }
    void drawLine(int x1, int y1, int x2, int y2) override {
        record_.calls << "drawLine";
        if (!record_.pages.isEmpty())
            record_.pages.last().lines << RecordedLine{x1, y1, x2, y2, penWidth_, penColor_};
    }

    // What the sink draws with now, outside a saved state.
    QColor textColor() const { return textColor_; }
    QColor penColor() const { return penColor_; }

private:
    struct State {
        QColor textColor;
        int penWidth;
        QColor penColor;
    };

    PageRecord& record_;
    PageGeometry geometry_;
    bool refuseDocument_;
    QColor textColor_ = Qt::blue;
    int penWidth_ = 7;
    QColor penColor_ = Qt::green;
    QList<State> saved_;
};

// Hands out a recording sink, or none (the user cancelled); installed while
// it lives.
class RecordingChooser : public PrinterChooser {
public:
    explicit RecordingChooser(PageGeometry geometry = {}) : geometry_(geometry) {
        setPrinterChooser(this);
    }
    ~RecordingChooser() override { setPrinterChooser(nullptr); }

    std::unique_ptr<PrintPageSink> ChoosePrinter() override {
        ++asked;
        if (cancel)
            return nullptr;
        return std::make_unique<RecordingPageSink>(record, geometry_, refuseDocument);
    }

    PageRecord record;
    bool cancel = false;
    bool refuseDocument = false;
    int asked = 0;

private:
    PageGeometry geometry_;
};

}  // namespace archive::test
