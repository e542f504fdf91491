#pragma once
// Launcher's update thread: fetches the update list, tells the progress
// window how many actions need an update, waits for the target program to
// end, runs the actions one after another (they post their progress to the
// window themselves), and reports that it is done. Then it runs its message
// loop until the window posts it the quit message.
//
// With the elevation-needed flag set it runs no action: the execute agent is
// turned to Upsprig's hand-over instead.
//
// Threads: the object is made, started, told to quit and destroyed on the
// window's thread; the work runs on the thread's own worker. The parts it
// uses are read or changed there only while the window waits for the
// thread's report (the window reads them after the thread has ended).

#include <chrono>
#include <functional>

#include <QString>

#include "launcher/UpdateThread.h"
#include "platform/MessageThread.h"
#include "platform/WindowHandle.h"

class CExecuteAgent;
class CLauncherInfoXML;
class CUpdaterAgent;

class CUpdateActionThread final : public UpdateThread, private platform::ThreadMessageHandler {
public:
    // How often, and how far apart, the thread looks whether the target
    // program still runs before it updates anyway.
    static constexpr int kTargetEndChecks = 300;
    static constexpr std::chrono::milliseconds kTargetEndCheckPause{10};
    // Gives up waiting for the target this many characters into its name,
    // as a system listing cut to that length would show it.
    static constexpr int kShortProgramNameLength = 15;
    static constexpr std::chrono::milliseconds kPostRetryPause{10};

    struct Parts {
        CUpdaterAgent* updater = nullptr;
        CExecuteAgent* executor = nullptr;
        const CLauncherInfoXML* info = nullptr;
        bool elevationNeeded = false;
        // Whether a program of that name runs (CProcess::IsRunning).
        std::function<bool(const QString&)> isRunning;
        std::function<void(std::chrono::milliseconds)> sleep;
    };
    // The process-wide objects, CProcess::IsRunning and a real sleep.
    static Parts ProgramParts(bool elevationNeeded);

    explicit CUpdateActionThread(Parts parts);
    // Ends the thread's loop and waits for it, however long that takes.
    ~CUpdateActionThread() override;

    // The window to report to and the override URL; before the thread starts.
    void Prepare(platform::WindowHandle window, const QString& overrideUrl);

    bool Start(platform::WindowHandle window, const QString& overrideUrl) override;
    void PostQuit() override;
    bool WaitForEnd(std::chrono::milliseconds timeout) override;

private:
    void onThreadMessage(const platform::ThreadMessage& message) override;
    void Run();
    void WaitForTargetEnd();
    bool IsTargetRunning(const QString& executeFile);
    void PostUntilTaken(std::uint32_t message);

    Parts m_parts;
    platform::WindowHandle m_window;
    QString m_overrideUrl;
    // Declared last: stopped and joined before the members above go.
    platform::MessageThread m_thread;
};
