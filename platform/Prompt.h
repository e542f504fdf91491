#pragma once
// Message boxes and questions to the user, behind one interface so that the
// logic that asks can be tested without a window: programs install a
// MessageBoxPrompt (platform/ui), tests a ScriptedPrompt.
// prompt() and setPrompt() are thread-safe; see each Prompt for where ask()
// may be called.

#include <optional>

#include <QList>
#include <QObject>
#include <QString>

namespace platform {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct PromptRequest {
    QString caption;
    // Plain text; "\r\n" and "\n" both break lines.
    QString text;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    // The button that Enter presses; nullopt, or one the box does not have,
    // means the first button.
    std::optional<PromptAnswer> defaultButton;
    // The window the box belongs to (a widget of the user interface), or
    // nullptr for a box without owner.
    QObject* owner = nullptr;
};

// The buttons of a box, left to right.
QList<PromptAnswer> promptAnswers(PromptButtons buttons);
// The answer of a box closed without pressing a button: Cancel where the box
// has it, else No, else Ok.
PromptAnswer dismissAnswer(PromptButtons buttons);

class Prompt {
public:
    virtual ~Prompt();
    // Shows the request and returns the button pressed.
    virtual PromptAnswer ask(const PromptRequest& request) = 0;
};

// The prompt in force. Until a program installs one, no box is shown: every
// request is answered with dismissAnswer() and its caption is logged.
Prompt& prompt();
// Installs a prompt (nullptr restores the default). The caller keeps it alive
// while installed.
void setPrompt(Prompt* replacement);

}  // namespace platform
