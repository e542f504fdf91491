#pragma once
// The quote that starts a forwarded item: a bold header naming the sender,
// the recipient (the logged-in user) and the time, put before the text
// already in the editor, with room above it for the user's own words.
//
// User-interface thread only.

#include <QString>

class IMD;
class QTextEdit;

class ForwardQuote {
public:
    ForwardQuote() = delete;

    // The name of the item's first peer, or "알수없음".
    static QString SenderName(const IMD& item);
    // Inserts the header at the start and leaves the caret above it.
    static void Insert(QTextEdit& text, const QString& sender, const QString& sentTime);
};
