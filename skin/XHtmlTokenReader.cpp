#include "skin/XHtmlTokenReader.h"

XHtmlToken XHtmlTokenReader::Next() {
    const qsizetype closing = NextClosing();
    XHtmlToken token = NextHtmlToken(m_text.mid(m_at), closing < 0 ? closing : closing - m_at);
    m_at += token.length;
    return token;
}

// A ">" found once serves every token before it; with none left, none is
// looked for again.
qsizetype XHtmlTokenReader::NextClosing() {
    const qsizetype from = m_at + 1;
    if (!m_closingKnown || (m_closing >= 0 && m_closing < from)) {
        m_closing = m_text.indexOf(u'>', from);
        m_closingKnown = true;
    }
    return m_closing;
}
