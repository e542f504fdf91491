#pragma once
// The compose windows this program has, as the main frame and the main view
// open them: the note window and the group-message window (its users, the
// department id as the text and the sub-department flag as the number). A
// kind without its window yet makes nothing (logged), and the openers open
// nothing for it.
//
// User-interface thread only.

#include "client/compose/ComposeWindow.h"

class ComposeWindows final : public ComposeWindowFactory {
public:
    ComposeWindow* Create(ComposeWindow::Kind kind, const QStringList& recipients,
                          const QString& text = QString(), int number = 0) override;
};
