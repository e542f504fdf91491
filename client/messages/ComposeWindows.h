#pragma once
// The compose windows this program has, as the main frame and the main view
// open them: the note window, the file sending window and the group-message
// window (its users, the department id as the text and the sub-department
// flag as the number).
//
// User-interface thread only.

#include "client/compose/ComposeWindow.h"

class ComposeWindows final : public ComposeWindowFactory {
public:
    ComposeWindow* Create(ComposeWindow::Kind kind, const QStringList& recipients,
                          const QString& text = QString(), int number = 0) override;
};
