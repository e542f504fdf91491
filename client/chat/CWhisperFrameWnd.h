#pragma once
// The top-level window of one chat: a skinned frame ("Whisper.xml") holding
// one CWhisperView. It keeps its title in step with the participants,
// remembers its place (section "WhisperInfo"), flashes while an unseen
// message waits, offers a stay-on-top button, asks before it closes while a
// large message is still arriving, keeps an attached emoticon picker at its
// left edge, and hands every chat event of the main view to its view.
//
// Flashing flips its phase at each tick of the flash timer and asks the
// desktop for attention (QApplication::alert) for the length of a tick
// whenever the phase turns on; IsFlashing() and FlashPhase() show the state.
// Stay-on-top is Qt::WindowStaysOnTopHint; the user's transparency is the
// window opacity. While it flashes, the frame watches the application's
// input for the first key or mouse press inside itself.
//
// The emoticon picker is any top-level widget; it counts as attached while
// its boolean property "attached" is true.
//
// Lifetime: see WhisperFrame. User-interface thread only, except
// GetWhisperView.

#include <atomic>
#include <memory>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "client/chat/WhisperFrame.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CSkinSelectBitmapButton.h"

class CWhisperView;
class QWidget;

class CWhisperFrameWnd : public CJSkinFrameWnd, public WhisperFrame {
public:
    // users: every participant, the own id included. flash: start flashing
    // as soon as the window exists (a chat that arrived from the server).
    CWhisperFrameWnd(const QStringList& users, bool flash);
    ~CWhisperFrameWnd() override;

    // --- WhisperFrame ---
    [[nodiscard]] bool Create() override;
    [[nodiscard]] bool InitializeSkin(const QString& skinName, QString& errorText) override;
    void SetOpacity(int alpha) override;
    QRect WindowRect() const override;
    void MoveWindowTo(const QPoint& topLeft) override;
    void SetWindowRect(const QRect& rect) override;
    void ShowMaximized() override;
    void ShowWindow() override;
    void HideWindow() override;
    void Minimize() override;
    void BringToFront() override;
    void UpdateTitle() override;
    void StartFlash() override;
    void SetPopupId(platform::WindowHandle popup) override;
    // Null until Create() has made the view.
    platform::WindowHandle GetWindowHandle() const override;
    void SetMainView(CMainView& view) override;
    QString GetChatKey() const override;
    void SetChatKey(const QString& key) override;
    QStringList GetParticipants() const override;
    WhisperView* GetWhisperView() const override;
    platform::WindowHandle GetWhisperViewWindow() const override;
    void OnUserLogout(const QString& userId, int state) override;
    bool GetTfowReceivePath(_tagTFOWReceivePath& record) override;
    void RequestVideoChat() override;
    void RequestVoiceChat() override;
    void RequestRemoteControl() override;
    void ReceiveChatMessage(const QString& header, const QString& body, const QString& sender,
                            int flags) override;
    void ReceiveAbsenceMessage(const QString& fontInfo, const QString& text,
                               const QString& sender) override;
    void UserJoined(const QString& text, const QString& sender) override;
    void AddParticipants(const QString& text, const QString& sender) override;
    void UserLeft(const QString& userId) override;
    void OnUserTyping(const QString& userId, int flags) override;
    void OnVideoChatRequested(const QString& sender) override;
    void OnVoiceChatRequested(const QString& sender) override;
    void StopVideoChat(const QString& sender, const QString& reason) override;
    void StopVoiceChat(const QString& sender, const QString& reason) override;
    void StartVideoChat(const QString& sender, const QString& text) override;
    void StartVoiceChat(const QString& sender, const QString& text) override;
    void OnRemoteControlRequested(const QString& sender) override;
    void OnRemoteControlAccepted(const QString& sender) override;
    void OnRemoteControlRefused(const QString& sender, int number, const QString& text) override;
    void OnFileTransferOffered(const QString& sender,
                               const std::vector<WhisperOfferedFile>& files) override;
    void OnFileTransferAccepted(const QString& sender, int number, int sequence) override;
    void OnTfowTransferResult(const QString& sender, int first, int second, int third,
                              const QString& text) override;

    // --- the chat's own ---
    CWhisperView* GetView() const { return m_pView.load(); }
    bool IsParticipant(const QString& userId) const;
    // The emoticon picker attached to this frame (not owned), or null.
    void SetEmoticonWnd(QWidget* picker);
    bool IsEmoticonWndAttached() const;
    void PlaceEmoticonWnd();
    bool IsTopMost() const { return m_bTopMost; }
    bool IsFlashing() const { return m_bFlash; }
    bool FlashPhase() const { return m_bFlashPhase; }
    QString GetTitle() const { return m_strTitle; }
    CSkinSelectBitmapButton& GetTopMostButton() { return m_btnTopMost; }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    QPoint GetMinTrackSize() const override;
    bool CreateView() override;
    void DestroyView() override;
    bool ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                              QString& errorText) override;
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    bool InitializeSkinView(const QString& skinName, QString& errorText,
                            const CSkinManager* manager) override;
    void SkinControlAdjustPosition() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StopFlash();
    // 0 inactive, 1 active, 2 click-active.
    void OnActivate(int state);
    void OnFlashTimer();
    void OnSkinChanged();
    void ToggleTopMost();
    void SavePlacement() const;
    bool IsInsideFrame(const QObject* object) const;
    bool NamesItsSender(const QString& sender, const char* where) const;

    bool m_bSkinInitialized = false;
    CSkinSelectBitmapButton m_btnTopMost;
    bool m_bTopMost = false;
    bool m_bFlash = false;
    bool m_bFlashPhase = false;
    platform::WindowHandle m_hPopupWnd;
    QStringList m_saInitUserList;
    QPointer<QWidget> m_pEmoticonWnd;
    // Written on the user-interface thread; read by other threads through
    // GetWhisperView.
    std::atomic<CWhisperView*> m_pView{nullptr};
    CMainView* m_pMainView = nullptr;
    QString m_strTitle;
    bool m_bWindowCreated = false;
    bool m_bWatchingInput = false;
};

// Makes the chat frames the main view asks for.
class CWhisperFrameFactory final : public WhisperFrameFactory {
public:
    std::unique_ptr<WhisperFrame> CreateFrame(const QStringList& participants,
                                              bool hidden) override;
};
