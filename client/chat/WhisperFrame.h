#pragma once
// The chat ("whisper") frame as the main view drives it: the main view
// creates every chat frame through a WhisperFrameFactory, keeps it in its
// chat registry under the chat key, places and shows it, and routes the
// server's chat events to it. The chat family of the client implements the
// frame; the main view knows it only through this interface.
//
// Lifetime: the factory hands over a frame whose window does not exist yet.
// Until Create() succeeds the creator owns it and deletes it on failure;
// once the window exists the frame owns itself: WM_CLOSE (sent or posted
// to GetWindowHandle()) closes it, its chat view then calls
// CMainView::RemoveWhisperView with its frame on the same thread,
// the frame writes its placement (section WhisperInfo: WHISPER_LEFT,
// WHISPER_TOP, WHISPER_RIGHT, WHISPER_BOTTOM, WHISPER_MAXIMIZED) and deletes
// itself. A frame whose user refuses the close stays as it was. The main
// view deletes a frame still open when the view itself goes.
//
// Threads: user-interface thread only, except where a member says
// otherwise.

#include <cstdint>
#include <memory>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/WindowHandle.h"

class CMainView;
struct _tagTFOWReceivePath;
// The chat view inside a frame; the chat family defines it.
class WhisperView;

// One file of a chat's file offer.
struct WhisperOfferedFile {
    int number = 0;
    QString fileName;
    std::uint64_t size = 0;
    int sequence = 0;
};

class WhisperFrame {
public:
    virtual ~WhisperFrame() = default;

    // --- window ---
    // Makes the frame's window: no title, an overlapped top-level window of
    // no size, no parent. False when it could not be made.
    [[nodiscard]] virtual bool Create() = 0;
    // Skins the frame with the named skin; on failure errorText says why.
    [[nodiscard]] virtual bool InitializeSkin(const QString& skinName, QString& errorText) = 0;
    // 255 opaque down to 0 invisible.
    virtual void SetOpacity(int alpha) = 0;
    // The window's rectangle on the screen (frame included).
    virtual QRect WindowRect() const = 0;
    // Moves the window, keeping its size, without activating it.
    virtual void MoveWindowTo(const QPoint& topLeft) = 0;
    // Moves and sizes the window, without activating it.
    virtual void SetWindowRect(const QRect& rect) = 0;
    virtual void ShowMaximized() = 0;
    // Shows the window in its current state (normal or maximised).
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual void Minimize() = 0;
    // Restores the window and makes it the active, topmost one.
    virtual void BringToFront() = 0;
    // The title from the participants' names.
    virtual void UpdateTitle() = 0;
    // Starts the flashing that asks for the user's attention.
    virtual void StartFlash() = 0;
    // Keeps the id of the chat popup raised for this chat.
    virtual void SetPopupId(platform::WindowHandle popup) = 0;
    // Null before the window exists.
    virtual platform::WindowHandle GetWindowHandle() const = 0;

    // --- chat ---
    virtual void SetMainView(CMainView& view) = 0;
    virtual QString GetChatKey() const = 0;
    virtual void SetChatKey(const QString& key) = 0;
    // The participants' ids, the own id included; copied under the chat
    // view's lock.
    virtual QStringList GetParticipants() const = 0;
    // The chat view; null before it exists. Any thread: the voice/video
    // and remote-control managers ask for it from their own threads
    // through CMainView::FindWhisperView.
    virtual WhisperView* GetWhisperView() const = 0;
    // The chat view's window; null when there is no view.
    virtual platform::WindowHandle GetWhisperViewWindow() const = 0;
    // A user's presence changed; the chat decides whether it concerns one
    // of its participants.
    virtual void OnUserLogout(const QString& userId, int state) = 0;
    // Where a file offered in this chat is saved: true when the chat has
    // accepted the offer of the record's sender with its file number and
    // sequence; it then fills the folder, the file name, the size it was
    // offered with and whether a file of that name may be replaced.
    virtual bool GetTfowReceivePath(_tagTFOWReceivePath& record) = 0;

    // --- requests the user starts from the main window ---
    virtual void RequestVideoChat() = 0;
    virtual void RequestVoiceChat() = 0;
    virtual void RequestRemoteControl() = 0;

    // --- the server's chat events, each for this chat ---
    virtual void ReceiveChatMessage(const QString& a, const QString& b, const QString& sender,
                                    int flags) = 0;
    virtual void ReceiveAbsenceMessage(const QString& fontInfo, const QString& text,
                                       const QString& sender) = 0;
    // `sender` is the participant whose packet names the users; users
    // named by anybody else are not taken in.
    virtual void UserJoined(const QString& text, const QString& sender) = 0;
    virtual void AddParticipants(const QString& text, const QString& sender) = 0;
    virtual void UserLeft(const QString& userId) = 0;
    virtual void OnUserTyping(const QString& userId, int flags) = 0;
    virtual void OnVideoChatRequested(const QString& sender) = 0;
    virtual void OnVoiceChatRequested(const QString& sender) = 0;
    virtual void StopVideoChat(const QString& sender, const QString& reason) = 0;
    virtual void StopVoiceChat(const QString& sender, const QString& reason) = 0;
    virtual void StartVideoChat(const QString& sender, const QString& text) = 0;
    virtual void StartVoiceChat(const QString& sender, const QString& text) = 0;
    virtual void OnRemoteControlRequested(const QString& sender) = 0;
    virtual void OnRemoteControlAccepted(const QString& sender) = 0;
    virtual void OnRemoteControlRefused(const QString& sender, int number, const QString& text) = 0;
    virtual void OnFileTransferOffered(const QString& sender,
                                       const std::vector<WhisperOfferedFile>& files) = 0;
    virtual void OnFileTransferAccepted(const QString& sender, int number, int sequence) = 0;
    virtual void OnTfowTransferResult(const QString& sender, int first, int second, int third,
                                      const QString& text) = 0;
};

class WhisperFrameFactory {
public:
    virtual ~WhisperFrameFactory() = default;
    // A frame for these participants (the own id included) whose window is
    // not made yet; `hidden` for a chat that arrives from the server and
    // stays hidden until the user opens it. Null when no frame can be made.
    virtual std::unique_ptr<WhisperFrame> CreateFrame(const QStringList& participants,
                                                      bool hidden) = 0;
};
