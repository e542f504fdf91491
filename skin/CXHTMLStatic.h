#pragma once
// A static text that shows its text as rich text in a small subset of HTML:
// bold, italic, underline, strike-out, bigger and smaller text, subscript and
// superscript, centred runs, FONT colours, face and size, a fixed-pitch CODE
// font, rules, line breaks, character entities and links. Words wrap to the
// control's width. The text is laid out once into a cached image after it is
// set; later paints copy that image. The pointing-hand cursor shows over a
// link; a click on one opens its address when it is an http, https or mailto
// address, through the layer's URL opener, and nothing else.
//
// Popup texts that servers and peers send are shown here, so every tag and
// attribute is read defensively (see XHtmlTagParser.h).
//
// User-interface thread only.

#include <cstdint>

#include <QCursor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "platform/WindowHandle.h"
#include "skin/SkinColor.h"
#include "skin/SkinLogFont.h"

class QPainter;

// A rectangle as the layout keeps it: right and bottom are the edges just
// outside it.
struct XHtmlTextBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A command a link text may name: the message sent to a window for it.
struct XHTMLSTATIC_APP_COMMAND {
    platform::WindowHandle hWnd;
    std::uint32_t uiMessage = 0;
    std::uintptr_t wParam = 0;
    QString szCommand;
};

class CXHTMLStatic : public QWidget {
public:
    explicit CXHTMLStatic(QWidget* parent = nullptr);
    ~CXHTMLStatic() override;

    // Resets the formatting state, takes the text and redraws at once.
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_text; }

    // Each returns the colour it replaces; a change shows after the next
    // SetWindowText. A colour text goes through CXNamedColors, system colours
    // resolved now.
    virtual SkinColorRef SetBkColor(SkinColorRef color);
    virtual SkinColorRef SetBkColor(const QString& color);
    virtual SkinColorRef SetTextColor(SkinColorRef color);
    virtual SkinColorRef SetTextColor(const QString& color);
    SkinColorRef GetBkColor() const { return m_backgroundColor; }
    SkinColorRef GetTextColor() const { return m_textColor; }

    void SetMargins(int left, int right);
    // The font the text starts from; the control's own font until set.
    void SetLogFont(const SkinLogFont& font);

    // The next paint parses the text again, from fresh formatting counters.
    void Reset();
    // Reset, and the colours, margins and links as at construction.
    void ResetAll();

    // Keeps a copy of the commands; a null array or a count of 0 forgets them.
    void SetAppCommands(const XHTMLSTATIC_APP_COMMAND* commands, int count);

    // No background of its own: whatever lies beneath shows around and under
    // the text. Shows after the next SetWindowText.
    void SetTransparent(bool transparent);
    bool IsTransparent() const { return m_bTransparent; }

    // The links of the last layout, in client coordinates, with their addresses.
    const QVector<QRect>& GetLinkRects() const { return m_linkRects; }
    const QStringList& GetLinkUrls() const { return m_linkUrls; }

protected:
    // Lays the text out into the cache when it changed, then copies the cache.
    void Draw(QPainter& painter);
    // A run's font with what the layout measures of it.
    struct RunFontMetrics;
    // Writes a run in the painter's font (which font describes) with word
    // wrap from x (counted from the rectangle's left); returns the x after
    // the text. The rectangle's top follows the lines.
    int FormatText(QPainter& painter, const RunFontMetrics& font, const QString& text,
                   XHtmlTextBox& rect, int x);
    // The next word: characters up to and including the next blank. A line
    // feed ends the word (as a blank) and asks for a line break; a carriage
    // return before it is dropped.
    static QString GetNextWord(const QString& text, qsizetype& cursor, bool& lineBreak);
    // Sends the message of the first command of that text (one pair of
    // double quotes around it dropped, case ignored) whose window exists;
    // true when one was sent.
    bool ProcessAppCommand(const QString& command);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct RunState;

    void Render();
    // The run's font: the record with the counters' styles.
    SkinLogFont RunFontRecord(const SkinLogFont& record) const;
    const RunFontMetrics& RunFont(RunState& state) const;
    SkinLogFont BaseFont() const;
    void DrawRun(QPainter& painter, const QString& run, RunState& state);
    void WriteLine(QPainter& painter, const RunFontMetrics& font, const QString& line,
                   const XHtmlTextBox& rect, int x);
    void RestoreCursor();
    void ClearLinks();
    void OpenLink(const QString& address);

    QImage m_cache;
    SkinColorRef m_backgroundColor = 0;
    SkinColorRef m_textColor = 0;
    SkinLogFont m_baseFont;
    bool m_bHasLogFont = false;
    bool m_bRender = true;
    qint32 m_nUnderline = 0;
    qint32 m_nBold = 0;
    qint32 m_nItalic = 0;
    qint32 m_nCenter = 0;
    qint32 m_nStrikeOut = 0;
    qint32 m_nSubscript = 0;
    qint32 m_nSuperscript = 0;
    qint32 m_nPendingRules = 0;
    bool m_bLineBreakRun = false;
    bool m_bLinkRun = false;
    bool m_bOverLink = false;
    int m_nRuleWidth = 2;
    QVector<QRect> m_linkRects;
    QStringList m_linkUrls;
    bool m_bCursorReplaced = false;
    bool m_bHadOwnCursor = false;
    QCursor m_previousCursor;
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_nLineTop = 0;
    QString m_text;
    bool m_bTransparent = false;
    QVector<XHTMLSTATIC_APP_COMMAND> m_appCommands;
};
