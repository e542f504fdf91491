#pragma once
// The remote-control programs outside the suite, started from the client's
// folder "Remote": the server program ("harrowen") on the desktop that is
// controlled, the viewer ("glimmet") on the one that controls. Each gets one
// argument "<server address>:<remote-control port>:<controlled user id><chat
// key>" as an argv element of its own, so blanks, quotes or Korean text in
// an id or key never split it or reach a shell.
//
// The programs are found over the program bus by the caption of
// OtherAppCaptionInfo/REMOTE_CONTROL_CAPTION_TEXT in the settings file, read
// at each use: the server's window has exactly that caption, the viewer's
// contains it followed by " - ". An empty caption finds nothing, so no
// message goes to a window it would match. They get WM_COPYDATA 2 (a
// connection request, server only) and 4 (close), with the main window's
// handle as wParam.
//
// The manager also keeps, for each chat, the peers whose sessions are
// pending (a request sent or received) or accepted (a program started for
// them), which the main window checks before passing connection details on.
// An accepted session ends with its program (SetState(0)) or when the chat
// reports its end; Stop forgets all.
//
// The close waits (50 ms steps, about one second) go through
// platform::clock(), so tests move time by hand.
//
// Threads: starting, sending and stopping run on the user-interface thread;
// the sessions and the running state are guarded by a lock, so any thread
// may ask HasSession or GetState.

#include <cstdint>
#include <mutex>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

#include "client/calls/CRemoteControlManager.h"
#include "client/calls/RemoteControl.h"
#include "platform/ProgramBus.h"
#include "platform/WindowHandle.h"

class RemoteControlPrograms final : public CRemoteControlManager, public RemoteControl {
public:
    static constexpr std::uintptr_t CD_CONNECT_REQUEST = 2;
    static constexpr std::uintptr_t CD_CLOSE = 4;
    // The connection request's text at most, in code page 949 bytes, without
    // its zero.
    static constexpr int kRequestTextMaxBytes = 1023;
    static constexpr std::uint32_t kWaitStepMs = 50;
    // The wait for a closing program gives up once more than this has passed.
    static constexpr std::uint32_t kCloseWaitMs = 999;

    // Relative to the client's folder.
    static constexpr const char* kServerProgram = "Remote/harrowen";
    static constexpr const char* kViewerProgram = "Remote/glimmet";

    // `bus` may be null: then no window is found and nothing is sent.
    // `configFilePath` is the settings file with the caption.
    RemoteControlPrograms(platform::ProgramBus* bus, QString configFilePath);
    ~RemoteControlPrograms() override;
    RemoteControlPrograms(const RemoteControlPrograms&) = delete;
    RemoteControlPrograms& operator=(const RemoteControlPrograms&) = delete;

    // The handle sent as wParam; null until the main window exists.
    void SetMainWindow(platform::WindowHandle window) { m_mainWindow = window; }

    // Stop, then true: after each login.
    bool init();

    bool StartServer(const QString& peerId, const QString& chatKey) override;
    bool StartViewer(const QString& peerId, const QString& chatKey) override;
    void SessionRequested(const QString& chatKey, const QString& peerId) override;
    void SessionEnded(const QString& chatKey, const QString& peerId) override;

    bool HasSession(const QString& chatKey) override;
    // Sent to the server window only, when it exists.
    void SendToRemoteProgram(const QString& first, const QString& second,
                             const QString& third) override;
    void SetState(int state) override;
    // Closes the server window, then the viewer window; state 0, no
    // sessions.
    void Stop() override;
    int GetState() const;

    // Starts the program with this argv; false (and a log line) when it
    // cannot be started.
    bool ExecuteProgram(const QString& path, const QStringList& arguments);

private:
    enum class Program { Server, Viewer };

    bool Start(Program program, const QString& peerId, const QString& chatKey);
    std::optional<platform::BusAddress> FindServerWindow() const;
    std::optional<platform::BusAddress> FindViewerWindow() const;
    std::optional<platform::BusAddress> FindWindow(Program program) const;
    QString Caption() const;
    void SendClose(const platform::BusAddress& window) const;
    // Sends the close when the window exists, then waits for it to go.
    void Close(Program program);
    void CloseServer() { Close(Program::Server); }
    void CloseViewer() { Close(Program::Viewer); }
    void Accept(const QString& chatKey, const QString& peerId);

    enum class Session { Pending, Accepted };

    platform::ProgramBus* m_bus;
    QString m_configFilePath;
    platform::WindowHandle m_mainWindow;
    mutable std::mutex m_lock;
    int m_state = 0;
    // Chat key -> peer -> session.
    QHash<QString, QHash<QString, Session>> m_sessions;
};
