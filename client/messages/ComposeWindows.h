#pragma once
// The compose windows this program has, as the main frame and the main view
// open them: the note window. The file and group-message windows come with
// their own windows later; until then their kinds make nothing (logged), and
// the openers open nothing for them.
//
// User-interface thread only.

#include "client/compose/ComposeWindow.h"

class ComposeWindows final : public ComposeWindowFactory {
public:
    ComposeWindow* Create(ComposeWindow::Kind kind, const QStringList& recipients,
                          const QString& text = QString(), int number = 0) override;
};
