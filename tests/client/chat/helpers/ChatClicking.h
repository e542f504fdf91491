#pragma once
// Clicking the answer words that a chat writes into its conversation, where
// they show, as the user does.

#include <optional>

#include <QPoint>
#include <QString>
#include <QTest>
#include <QTextCursor>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"

namespace chatpeer {

// The word of the n-th file (from 0) offered to this side or received
// here, when it shows.
inline std::optional<chat::ActionLinkRange> OfferedFileWord(CWhisperView& view, const QString& word,
                                                            int n) {
    int seen = 0;
    for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
        const bool offeredHere = link.value == -1 && (link.kind == chat::kLinkReceivingFile ||
                                                      link.kind == chat::kLinkReceivedFile);
        if (!offeredHere || seen++ != n)
            continue;
        for (const chat::ActionLinkRange& range : link.ranges) {
            if (range.word == word)
                return range;
        }
    }
    return std::nullopt;
}

inline void ClickWord(CWhisperView& view, const chat::ActionLinkRange& range) {
    COutputChatEditView& output = *view.GetOutputView();
    QTextCursor cursor(output.document());
    cursor.setPosition((range.start + range.end) / 2);
    output.setTextCursor(cursor);
    output.ensureCursorVisible();
    const QPoint middle = output.cursorRect(cursor).center();
    QTest::mouseClick(output.viewport(), Qt::LeftButton, {}, middle);
}

}  // namespace chatpeer
