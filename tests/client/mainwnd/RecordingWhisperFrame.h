#pragma once
// A chat frame for tests of the main view: a real top-level window that
// records what the main view asks of it and closes as a chat frame does
// (WM_CLOSE closes the window, the key is removed through the main view and
// the frame deletes itself), and the factory that makes such frames, with
// the failures a test asks for.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "client/chat/WhisperFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/transfer/_tagTFOWReceivePath.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowMessages.h"

class RecordingWhisperFrame;

class RecordingWhisperFrameFactory : public WhisperFrameFactory {
public:
    std::unique_ptr<WhisperFrame> CreateFrame(const QStringList& participants,
                                              bool hidden) override;

    // What the next frames do.
    bool failCreate = false;
    QString skinError;  // non-empty: the skin fails with this text
    QSize skinSize{360, 420};
    bool acceptFiles = false;
    // Runs once, inside the next frame's Create, before its window exists.
    std::function<void()> duringCreate;

    struct Made {
        QStringList participants;
        bool hidden = false;
        QPointer<RecordingWhisperFrame> frame;
    };
    std::vector<Made> made;
    int alive = 0;
};

class RecordingWhisperFrame final : public QWidget,
                                    public WhisperFrame,
                                    public platform::MessageTarget {
public:
    RecordingWhisperFrame(RecordingWhisperFrameFactory& factory, QStringList participants)
        : m_factory(factory), m_participants(std::move(participants)) {
        // Skinned frames draw their own borders.
        setWindowFlag(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_DeleteOnClose);
        ++m_factory.alive;
    }
    ~RecordingWhisperFrame() override { --m_factory.alive; }

    bool Create() override {
        calls.append(QStringLiteral("Create"));
        if (auto during = std::exchange(m_factory.duringCreate, {}))
            during();
        if (m_factory.failCreate)
            return false;
        resize(m_factory.skinSize);
        winId();
        m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
        return true;
    }
    bool InitializeSkin(const QString& skinName, QString& errorText) override {
        calls.append(QStringLiteral("InitializeSkin ") + skinName);
        errorText = m_factory.skinError;
        return errorText.isEmpty();
    }
    void SetOpacity(int value) override {
        calls.append(QStringLiteral("SetOpacity"));
        alpha = value;
    }
    QRect WindowRect() const override { return frameGeometry(); }
    void MoveWindowTo(const QPoint& topLeft) override {
        calls.append(QStringLiteral("MoveWindowTo"));
        move(topLeft);
    }
    void SetWindowRect(const QRect& rect) override {
        calls.append(QStringLiteral("SetWindowRect"));
        setGeometry(rect);
    }
    void ShowMaximized() override {
        calls.append(QStringLiteral("ShowMaximized"));
        showMaximized();
    }
    void ShowWindow() override {
        calls.append(QStringLiteral("ShowWindow"));
        setVisible(true);
    }
    void HideWindow() override {
        calls.append(QStringLiteral("HideWindow"));
        hide();
    }
    void Minimize() override {
        calls.append(QStringLiteral("Minimize"));
        showMinimized();
    }
    void BringToFront() override { calls.append(QStringLiteral("BringToFront")); }
    void UpdateTitle() override { calls.append(QStringLiteral("UpdateTitle")); }
    void StartFlash() override { calls.append(QStringLiteral("StartFlash")); }
    void SetPopupId(platform::WindowHandle popup) override { popupId = popup; }
    platform::WindowHandle GetWindowHandle() const override { return m_registration.handle(); }

    void SetMainView(CMainView& view) override { mainView = &view; }
    QString GetChatKey() const override { return m_key; }
    void SetChatKey(const QString& key) override { m_key = key; }
    QStringList GetParticipants() const override { return m_participants; }
    // Stands for the chat view by identity only; never dereferenced.
    WhisperView* GetWhisperView() const override {
        return reinterpret_cast<WhisperView*>(const_cast<RecordingWhisperFrame*>(this));
    }
    platform::WindowHandle GetWhisperViewWindow() const override { return m_registration.handle(); }
    void OnUserLogout(const QString& userId, int state) override {
        presenceChanges.append(QStringLiteral("%1 %2").arg(userId).arg(state));
        if (closeOnPresenceChange)
            close();
    }
    bool GetTfowReceivePath(_tagTFOWReceivePath& record) override {
        calls.append(QStringLiteral("GetTfowReceivePath %1 %2 %3 %4")
                         .arg(record.strSenderId)
                         .arg(record.nFileNumber)
                         .arg(record.nSequenceIndex)
                         .arg(record.nTransferId));
        if (!m_factory.acceptFiles)
            return false;
        record.strFolder = QStringLiteral("/save/here");
        record.strFileName = QStringLiteral("report (1).txt");
        record.nFileSize = 4096;
        record.bReplaceExisting = true;
        return true;
    }
    void RequestVideoChat() override { calls.append(QStringLiteral("RequestVideoChat")); }
    void RequestVoiceChat() override { calls.append(QStringLiteral("RequestVoiceChat")); }
    void RequestRemoteControl() override { calls.append(QStringLiteral("RequestRemoteControl")); }

    void ReceiveChatMessage(const QString& a, const QString& b, const QString& sender,
                            int flags) override {
        events.append(
            QStringLiteral("ReceiveChatMessage %1|%2|%3|%4").arg(a, b, sender).arg(flags));
    }
    void ReceiveAbsenceMessage(const QString& fontInfo, const QString& text,
                               const QString& sender) override {
        events.append(QStringLiteral("ReceiveAbsenceMessage %1|%2|%3").arg(fontInfo, text, sender));
    }
    void UserJoined(const QString& text, const QString& sender) override {
        events.append("UserJoined " + text + " from " + sender);
    }
    void AddParticipants(const QString& text, const QString& sender) override {
        events.append("AddParticipants " + text + " from " + sender);
    }
    void UserLeft(const QString& userId) override { events.append("UserLeft " + userId); }
    void OnUserTyping(const QString& userId, int flags) override {
        events.append(QStringLiteral("OnUserTyping %1|%2").arg(userId).arg(flags));
    }
    void OnVideoChatRequested(const QString& sender) override {
        events.append("OnVideoChatRequested " + sender);
    }
    void OnVoiceChatRequested(const QString& sender) override {
        events.append("OnVoiceChatRequested " + sender);
    }
    void StopVideoChat(const QString& sender, const QString& reason) override {
        events.append("StopVideoChat " + sender + "|" + reason);
    }
    void StopVoiceChat(const QString& sender, const QString& reason) override {
        events.append("StopVoiceChat " + sender + "|" + reason);
    }
    void StartVideoChat(const QString& sender, const QString& text) override {
        events.append("StartVideoChat " + sender + "|" + text);
    }
    void StartVoiceChat(const QString& sender, const QString& text) override {
        events.append("StartVoiceChat " + sender + "|" + text);
    }
    void OnRemoteControlRequested(const QString& sender) override {
        events.append("OnRemoteControlRequested " + sender);
    }
    void OnRemoteControlAccepted(const QString& sender) override {
        events.append("OnRemoteControlAccepted " + sender);
    }
    void OnRemoteControlRefused(const QString& sender, int number, const QString& text) override {
        events.append(
            QStringLiteral("OnRemoteControlRefused %1|%2|%3").arg(sender).arg(number).arg(text));
    }
    void OnFileTransferOffered(const QString& sender,
                               const std::vector<WhisperOfferedFile>& files) override {
        QStringList parts;
        for (const WhisperOfferedFile& file : files)
            parts.append(QStringLiteral("%1:%2:%3:%4")
                             .arg(file.number)
                             .arg(file.fileName)
                             .arg(file.size)
                             .arg(file.sequence));
        events.append("OnFileTransferOffered " + sender + "|" + parts.join(u','));
    }
    void OnFileTransferAccepted(const QString& sender, int number, int sequence) override {
        events.append(QStringLiteral("OnFileTransferAccepted %1|%2|%3")
                          .arg(sender)
                          .arg(number)
                          .arg(sequence));
    }
    void OnTfowTransferResult(const QString& sender, int first, int second, int third,
                              const QString& text) override {
        events.append(QStringLiteral("OnTfowTransferResult %1|%2|%3|%4|%5")
                          .arg(sender)
                          .arg(first)
                          .arg(second)
                          .arg(third)
                          .arg(text));
    }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message == platform::WM_CLOSE)
            close();
        return 0;
    }

    QStringList calls;
    QStringList events;
    QStringList presenceChanges;
    int alpha = -1;
    int closes = 0;
    CMainView* mainView = nullptr;
    platform::WindowHandle popupId;
    // Another chat this one closes while it closes (a chat that takes its
    // companions with it).
    platform::WindowHandle closesAlso;
    // A chat that ends when one of its people changes presence.
    bool closeOnPresenceChange = false;
    // A chat that will not close (its user answered No).
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        if (refuseClose) {
            event->ignore();
            return;
        }
        if (mainView)
            mainView->RemoveWhisperView(this);
        if (closesAlso)
            platform::sendMessage(std::exchange(closesAlso, {}), platform::WM_CLOSE, 0, 0);
        event->accept();
    }

private:
    RecordingWhisperFrameFactory& m_factory;
    QStringList m_participants;
    QString m_key;
    platform::WindowRegistration m_registration;
};

inline std::unique_ptr<WhisperFrame> RecordingWhisperFrameFactory::CreateFrame(
    const QStringList& participants, bool hidden) {
    auto frame = std::make_unique<RecordingWhisperFrame>(*this, participants);
    made.push_back(Made{participants, hidden, frame.get()});
    return frame;
}
