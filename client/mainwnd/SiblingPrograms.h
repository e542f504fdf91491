#pragma once
// Starting, finding, steering and stopping the programs that ship beside the
// client: the phone console Dialwick, the sticky notes Stickle, the meeting
// room Moothall, the video conference room Vistrel (or, when it is missing,
// the older video program Facewire) and the message-box program Letterwell.
//
// A program is started from the client's folder with an argv list (one
// element per value, so a display name with blanks or quotes stays one
// value) and that folder as its working directory. A running program is
// found by its window on the program bus: by the caption that
// OtherAppCaptionInfo of the settings file holds (read each time; an empty
// caption finds nothing), or for Dialwick by the fixed caption and class
// "Ondrel Agent". Dialwick and Stickle are asked to end by a private message;
// a window that is still there after the checks is ended only when this
// client started its program, by the id it was started with: a program of
// the same name that someone else started is never ended.
//
// The waits (50 ms steps, about three seconds at most) go through
// platform::clock(), so tests move time by hand.
//
// Threads: user-interface thread only; every operation blocks it for its
// waits and for the sends to the sibling windows.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/BusWire.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramBus.h"
#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

class QObject;

class SiblingPrograms {
public:
    // Private messages of the sibling windows (wParam and lParam 0).
    static constexpr std::uint32_t UM_AGENT_EXIT = platform::WM_USER + 629;  // posted
    static constexpr std::uint32_t UM_NOTES_SHOW_MANAGER = platform::WM_USER + 5412;
    static constexpr std::uint32_t UM_NOTES_NEW_NOTE = platform::WM_USER + 5414;
    static constexpr std::uint32_t UM_NOTES_HIDE_ALL = platform::WM_USER + 5415;
    static constexpr std::uint32_t UM_NOTES_SHOW_ALL = platform::WM_USER + 5416;
    static constexpr std::uint32_t UM_NOTES_SAVE_AND_QUIT = platform::WM_USER + 5417;  // posted
    static constexpr std::uint32_t UM_NOTES_OPEN_LIST = platform::WM_USER + 5424;
    // WM_COPYDATA code to the message-box program: "<user id>\t<name>\t".
    static constexpr std::uintptr_t CD_VOICE_MAIL_TO = 1653;

    static constexpr std::uint32_t kWaitStepMs = 50;
    // Checks for a stopping window, the first 50 ms after the exit message.
    static constexpr int kStopChecks = 61;
    static constexpr int kMessageBoxWindowAttempts = 60;
    // The voice-mail text at most, in code page 949 bytes, without its zero.
    static constexpr int kVoiceMailTextMaxBytes = 511;

    // Program files, relative to the client's folder.
    static constexpr const char* kMessageBoxProgram = "letterwell";
    static constexpr const char* kDialwickProgram = "OndrelAgent/dialwick";
    static constexpr const char* kStickleProgram = "stickle";
    static constexpr const char* kMoothallProgram = "moothall";
    static constexpr const char* kVistrelProgram = "vistrel";
    static constexpr const char* kFacewireProgram = "facewire";
    // Dialwick's window caption and class.
    static constexpr const char* kDialwickWindow = "Ondrel Agent";

    // `bus` may be null (a program without a bus finds no window);
    // `configFilePath` is the settings file with the captions; `frame` is
    // the main frame's handle that the voice-mail request names as sender;
    // `promptOwner` owns the message boxes.
    SiblingPrograms(platform::ProgramBus* bus, QString configFilePath, platform::WindowHandle frame,
                    QObject* promptOwner);
    SiblingPrograms(const SiblingPrograms&) = delete;
    SiblingPrograms& operator=(const SiblingPrograms&) = delete;

    // The message-box program: restored when its window exists, else
    // started; a missing program file is reported in a box.
    void OpenMessageBox();
    // Opens the message-box program and, once its window shows (60 tries,
    // 50 ms apart), asks it to take a voice message for the user.
    void SendVoiceMailToUser(const QString& userId);

    // true when the window was found (and restored) or the start succeeded.
    bool StartDialwick();
    void StopDialwick();

    // Stops a running Stickle first, so a start always begins afresh; true
    // when the start succeeded, which sets the running flag.
    bool StartStickle();
    // The running flag is cleared in every case.
    void StopStickle();
    bool IsStickleRunning() const { return m_stickleRunning; }
    // Sent to Stickle's window when it exists; nothing otherwise.
    void OnStickleNewNote();
    void OnStickleShowAll();
    void OnStickleHideAll();
    void OnStickleSettings();
    void OnStickleList();

    // Restores the program's window when it exists; otherwise needs the
    // user's own directory entry and the program file (each reported in a
    // box when missing) and starts it. Vistrel falls back to Facewire.
    void StartMoothall();
    void StartVistrel();

private:
    QString Caption(const char* key) const;
    std::optional<platform::BusAddress> FindWindow(const platform::WindowQuery& query) const;
    std::optional<platform::BusAddress> FindByCaption(const QString& caption) const;
    // 50 ms, then up to kStopChecks checks 50 ms apart; true once it is gone.
    bool WaitUntilGone(const platform::WindowQuery& query) const;
    // Ends the child when this client started it and it still runs.
    void EndOwnChild(std::optional<platform::ChildId>& child, const char* program) const;
    void SendToStickle(std::uint32_t message) const;
    void Restore(const platform::BusAddress& window, bool post) const;
    void ShowError(const QString& text) const;

    QString ProgramPath(const char* program) const;
    bool HasProgram(const char* program) const;
    std::optional<platform::ChildId> Start(const char* program, const QStringList& arguments) const;

    platform::ProgramBus* m_bus;
    QString m_configFilePath;
    platform::WindowHandle m_frame;
    QObject* m_promptOwner;
    std::optional<platform::ChildId> m_dialwickChild;
    std::optional<platform::ChildId> m_stickleChild;
    bool m_stickleRunning = false;
};
