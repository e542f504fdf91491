#pragma once
// The main view's register of open chat frames, by chat key, and the
// launching of chats: the checks before a chat with a selection of users
// starts, the creation, placement and showing of a frame, the reuse of an
// open one-to-one chat, and the requests (voice, video, remote control)
// passed on through a one-to-one chat.
//
// The register does not own the frames: a frame whose window exists lives
// until it closes, and its chat view then calls RemoveWhisperView with its
// frame. A frame whose window cannot be made is taken out again and
// deleted, so no key ever points at a frame without a window.
//
// Threads: the user-interface thread, except FindWhisperView, which the
// call managers use from their own threads. `m_lock` guards `m_frames`; it
// is re-entrant, because a frame that closes while CloseAllWhispers or a
// chat event holds it removes its own key on the same thread. It is not
// held while a message box is shown or a message goes to a frame's window.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/WindowHandle.h"

class CMainView;
class WhisperFrame;
class WhisperFrameFactory;
class WhisperView;
struct _tagTFOWReceivePath;

class WhisperRegistry {
public:
    // What StartWhisperCommand passes on.
    static constexpr int kRequestVideoChat = 10;
    static constexpr int kRequestVoiceChat = 11;
    static constexpr int kRequestRemoteControl = 17;

    // The placement a chat frame last had (section WhisperInfo), as window
    // edges: right and bottom lie just outside the window.
    struct Placement {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool maximized = false;
        bool IsEmpty() const { return right <= left || bottom <= top; }
        QRect ToRect() const { return QRect(left, top, right - left, bottom - top); }
    };
    // The stored rectangle, or an empty one when it lies wholly beside the
    // screen on any side.
    static Placement OnScreenPlacement(Placement stored, QSize screen);
    // Where a window of `window` is centred on the screen (rounded toward
    // zero, so a window wider than the screen sits left of it).
    static QPoint CenteredTopLeft(const QRect& window, QSize screen);

    // `configFilePath` is the settings file read for placement, skin and
    // transparency.
    WhisperRegistry(CMainView& view, QString configFilePath);
    ~WhisperRegistry();
    WhisperRegistry(const WhisperRegistry&) = delete;
    WhisperRegistry& operator=(const WhisperRegistry&) = delete;

    // Where new frames come from; null leaves chats unavailable.
    void SetFrameFactory(WhisperFrameFactory* factory) { m_factory = factory; }

    // Brings the chat of `key` forward, or re-keys the open one-to-one chat
    // with the single invitee (then *reused is set), or creates a chat of
    // the invitees and the own user, shown or (an incoming chat) hidden.
    // Null when no frame could be made. It may show a message box (a skin
    // that fails), so call it without holding Hold().
    WhisperFrame* OpenWhisper(const QString& key, const QStringList& invitees, bool show,
                              bool* reused);
    // Checks the invitees and opens a chat with those online under a new
    // key; the key, or "" when the user was told why no chat opened.
    QString StartWhisper(const QStringList& invitees);
    // Finds or starts the chat with the first of `users` (at least one) and
    // passes it `request` (kRequest...); other requests only open the chat.
    void StartWhisperCommand(const QStringList& users, int request);

    // Any thread: the chat view of the chat, or null.
    WhisperView* FindWhisperView(const QString& key) const;
    WhisperFrame* FindWhisperFrame(const QString& key) const;
    // The chat of the own user and `userId` alone (case-sensitive), or null;
    // a frame whose window is still being made is not one yet.
    WhisperFrame* FindOneToOneWhisper(const QString& userId) const;
    // Takes out the entry of `frame`, which closes; every other frame's
    // entry stays.
    void RemoveWhisperView(const WhisperFrame* frame);
    bool IsEmpty() const;
    // Asks every chat to close; those that close leave the register, a chat
    // whose user keeps it open stays registered under its key.
    void CloseAllWhispers();
    // Deletes every chat still registered, unasked, and empties the
    // register: for the view's end, which no chat may outlive.
    void DeleteRemainingWhispers();

    // For a caller that looks a frame up and calls it in one step.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() const {
        return std::unique_lock<std::recursive_mutex>(m_lock);
    }

    // A user's presence changed: every chat hears of it.
    void NotifyUserPresence(const QString& userId, int state);
    // New transparency (0 opaque) for every chat window.
    void OnUpdateWindowStyle(int transparency);
    // Fills the record of an in-chat file when its chat accepts it; 1 then,
    // else 0.
    std::intptr_t OnWhisperData(_tagTFOWReceivePath* record);
    // The window of every chat.
    std::vector<platform::WindowHandle> GetWhisperWindows() const;

private:
    WhisperFrame* CreateWhisper(const QString& key, const QStringList& invitees, bool show);
    void ShowRefusal(const QString& text) const;
    Placement ReadPlacement() const;
    int ReadAlpha() const;
    QStringList KeysInOrder() const;
    // Calls every chat with a key, under the lock.
    template <typename Call>
    void ForEachChat(Call call);

    CMainView& m_view;
    QString m_configFilePath;
    WhisperFrameFactory* m_factory = nullptr;
    // Lock order: this one before a chat view's own locks (its send chain),
    // which a chat event takes while it holds this one.
    mutable std::recursive_mutex m_lock;
    std::map<QString, WhisperFrame*> m_frames;
};
