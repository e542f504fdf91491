#pragma once
// The short sound that goes with a toast popup. The popup factory asks for
// one for every popup it shows, with the popup's kind code; the main frame
// asks once for an urgent group message it opens without a popup. Each kind
// but the notices and alerts can be silenced by its "NOT_USE_..." setting of
// "MessengerAppInfo". A sound asked for while another one still plays is
// dropped, and nothing waits for it. The wave files lie in "Sounds" of the
// program folder; a missing one plays nothing.
//
// Process-wide (Instance), user-interface thread; the lock, re-entrant,
// makes each operation whole with respect to the others.

#include <memory>
#include <mutex>

#include <QList>
#include <QString>

#include "client/popups/PopupEventSounds.h"
#include "platform/WindowHandle.h"

class PopupSoundSink;

class CPopupWndSoundManager final : public PopupEventSounds {
public:
    // One popup whose sound was asked for, until it closes.
    struct Record {
        int kind = 0;
        platform::WindowHandle window;
        bool played = false;
    };

    static CPopupWndSoundManager& Instance();

    CPopupWndSoundManager(const CPopupWndSoundManager&) = delete;
    CPopupWndSoundManager& operator=(const CPopupWndSoundManager&) = delete;
    // Stops the sound.
    ~CPopupWndSoundManager() override;

    // Plays the kind's sound unless its setting silences it or a sound
    // still plays, and records (kind, window); window may be null.
    void PlayEventSound(int kind, platform::WindowHandle window) override;
    // Forgets the first record of window; a sound that plays goes on.
    void OnPopupClosed(platform::WindowHandle window) override;
    // Silences any sound and forgets every record.
    void Stop() override;
    // Stop, for the factory's start.
    void Reset() override;

    // The records in arrival order.
    QList<Record> Records() const;

    // Sounds go to sink from now on (tests record them). Until one is set,
    // the first use makes the Qt Multimedia sink over the program's sound
    // files, which is dropped when the application object goes.
    void SetSink(std::unique_ptr<PopupSoundSink> sink);

    // The setting of "MessengerAppInfo" that silences kind; empty for the
    // kinds that always sound.
    static QString SilencingKeyOfKind(int kind);
    // "emergency.wav" for an urgent group message, "alert.wav" otherwise.
    static QString SoundFileOfKind(int kind);
    // The program folder's "Sounds/".
    static QString SoundFolder();

    static constexpr int kUrgentGroupMessage = 14;

private:
    CPopupWndSoundManager() = default;

    PopupSoundSink& Sink();
    static bool IsSilenced(int kind);
    static void DropSinkAtApplicationEnd();

    mutable std::recursive_mutex m_lock;
    QList<Record> m_records;              // guarded by m_lock
    std::unique_ptr<PopupSoundSink> m_sink;  // guarded by m_lock
};
