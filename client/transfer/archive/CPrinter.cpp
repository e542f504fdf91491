#include "client/transfer/archive/CPrinter.h"

#include <QColor>

#include "core/CQuarrowMessengerApp.h"

CPrinter::CPrinter(PrintPageSink* dc, const QString& title) : m_pDC(dc), m_strTitle(title) {}

CPrinter::~CPrinter() {
    if (m_bDocStarted)
        EndDocument();
}

bool CPrinter::StartDocument() {
    SelectPrintFont();
    if (!m_pDC->startDocument(CQuarrowMessengerApp::Instance().GetAppName()))
        return false;
    m_bDocStarted = true;
    const PrintTextMetrics metrics = m_pDC->textMetrics();
    m_nLineHeight = metrics.height + metrics.internalLeading;
    m_nMarginY = m_pDC->dotsPerInchY() / 2;
    m_nMarginX = m_pDC->dotsPerInchX() / 2;
    m_nPageHeight = m_pDC->pageHeight();
    m_nPageWidth = m_pDC->pageWidth();
    m_nCurrentY = m_nMarginY;
    return true;
}

bool CPrinter::PrintLine(const QString& text) {
    if (!m_bPageStarted || m_nPageHeight - m_nMarginY < m_nCurrentY)
        StartNewPage();
    const bool drawn = m_pDC->drawText(m_nMarginX, m_nCurrentY, text);
    m_nCurrentY += m_nLineHeight;
    return drawn;
}

void CPrinter::EndDocument() {
    if (m_bPageStarted) {
        m_pDC->endPage();
        m_bPageStarted = false;
    }
    if (m_bDocStarted) {
        m_pDC->endDocument();
        m_bDocStarted = false;
    }
}

int CPrinter::GetPrintableWidth() const {
    return m_nPageWidth - 2 * m_nMarginX;
}

void CPrinter::SelectPrintFont() {
    m_font = PrintFont{};
    m_font.face = kFontFace;
    m_font.height = kFontHeight;
    m_font.width = kFontWidth;
    m_font.weight = kFontWeight;
    m_pDC->selectFont(m_font);
}

void CPrinter::StartNewPage() {
    if (m_bPageStarted)
        m_pDC->endPage();
    m_pDC->startPage();
    m_nCurrentY = m_nMarginY;
    ++m_nPage;
    m_bPageStarted = true;
    DrawPageHeader();
}

void CPrinter::DrawPageHeader() {
    m_pDC->saveState();
    m_pDC->setTextColor(Qt::black);
    m_pDC->selectPen(m_pDC->dotsPerInchX() / 100, QColor(255, 0, 0));

    const int y = m_nMarginY - 3 * m_nLineHeight / 2;
    m_pDC->drawText(m_nMarginX, y, m_strTitle);
    const QString pageText = kPageNumberFormat.arg(m_nPage);
    m_pDC->drawText(m_nPageWidth - m_nMarginX - m_pDC->textWidth(pageText), y, pageText);

    const int ruleY = m_nMarginY - m_nLineHeight / 2;
    m_pDC->drawLine(m_nMarginX, ruleY, m_nPageWidth - m_nMarginX, ruleY);
    m_pDC->restoreState();
}
