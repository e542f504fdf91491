#pragma once
// The Prompt of the programs with windows: each request becomes a modal
// QMessageBox. Texts are shown as plain text, as the Windows boxes show them,
// so markup in a name or a server's text is never rendered.
// The boxes live on the main thread; ask() from another thread waits there
// until the user has answered on the main thread.

#include "platform/Prompt.h"

namespace platform {

class MessageBoxPrompt final : public Prompt {
public:
    PromptAnswer ask(const PromptRequest& request) override;
};

}  // namespace platform
