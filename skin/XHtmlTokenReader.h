#pragma once
// Reads the tokens of one HTML static text from first to last (see
// XHtmlTagParser.h for what a token is). Each ">" is looked for once, so a
// whole text takes time in proportion to its length however many of its
// tags are left open.
//
// Holds a view of the text, which must outlive the reader. Any thread.

#include <QStringView>

#include "skin/XHtmlTagParser.h"

class XHtmlTokenReader {
public:
    explicit XHtmlTokenReader(QStringView text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    // The next token; call only while not AtEnd().
    XHtmlToken Next();

private:
    // The index of the first ">" after the current position, -1 for none.
    qsizetype NextClosing();

    QStringView m_text;
    qsizetype m_at = 0;
    // Where the last search found a ">" (-1: none to the end), and that it ran.
    qsizetype m_closing = -1;
    bool m_closingKnown = false;
};
