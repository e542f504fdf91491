#pragma once
// The page engine of text printing: prints lines top to bottom with half an
// inch of margin on every side, and starts each page with a header of the
// document title, the page number and a red rule.
//
// User-interface thread only.

#include <QString>

#include "client/transfer/archive/PrintPageSink.h"

class CPrinter {
public:
    static constexpr int kFontHeight = 90;
    static constexpr int kFontWidth = 55;
    static constexpr int kFontWeight = 400;
    static inline const QString kFontFace = QStringLiteral("굴림");
    static inline const QString kPageNumberFormat = QStringLiteral("%1 페이지");

    // The sink is borrowed; it must outlive the printer.
    CPrinter(PrintPageSink* dc, const QString& title);
    virtual ~CPrinter();

    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    // Selects the print font, starts the document, named after the
    // application, and reads the font metrics and the page geometry. False
    // when the document could not be started.
    bool StartDocument();
    // Prints the line below the last one, on a new page when it would start
    // below the bottom margin. Returns the drawing call's result.
    bool PrintLine(const QString& text);
    void EndDocument();

    // The page width less the left and right margins.
    int GetPrintableWidth() const;

    virtual void SelectPrintFont();

protected:
    virtual void DrawPageHeader();

private:
    void StartNewPage();

    PrintPageSink* m_pDC;
    int m_nMarginY = 0;
    int m_nMarginX = 0;
    int m_nPageHeight = 0;
    int m_nPageWidth = 0;
    int m_nCurrentY = 0;
    int m_nLineHeight = 0;
    int m_nPage = 0;
    bool m_bDocStarted = false;
    bool m_bPageStarted = false;
    QString m_strTitle;
    PrintFont m_font;
};
